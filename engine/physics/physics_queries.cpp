// Ray casts, sphere casts and overlap tests against the world.

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_geometry.h"

namespace engine::detail {

namespace {

constexpr btScalar kLongestQuery = btScalar(1e5);

struct QueryFilter {
  LayerMask mask;
  bool triggers;
  bool Admits(const ObjectLink* link) const {
    if (!link) return false;
    if (link->trigger && !triggers) return false;
    return link->compound || mask.Contains(link->collider->owner->gameObject().layer());
  }
  ColliderImpl* Resolve(const ObjectLink* link, const btCollisionWorld::LocalShapeInfo* info) const {
    ColliderImpl* c = link->collider;
    if (link->compound) {
      int child = info ? info->m_triangleIndex : 0;
      const auto& solids = link->body->solids;
      c = child >= 0 && child < int(solids.size()) ? solids[size_t(child)] : nullptr;
      if (c && !mask.Contains(c->owner->gameObject().layer())) c = nullptr;
    }
    return c;
  }
};

struct Hit {
  ColliderImpl* collider;
  btScalar fraction;
  btVector3 normal, point;
};

// Ray hits, nearest only or all, tested exactly against each candidate's shapes while the
// broadphase walks the ray (Bullet's own convex ray test is approximate). Colliders that contain
// the origin are passed through.
struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const PhysicsWorld& w, QueryFilter f, btVector3 from, btVector3 dir, btScalar max, bool all)
      : world(w), filter(f), origin(from), direction(dir), length(max), collectAll(all) {
    m_collisionFilterGroup = kQueryGroup;
    m_collisionFilterMask = -1;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectLink* link = LinkOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!filter.Admits(link)) return false;
    if (link->compound) {
      for (ColliderImpl* c : link->body->solids)
        if (filter.mask.Contains(c->owner->gameObject().layer())) Test(*c);
    } else {
      Test(*link->collider);
    }
    return false;  // already answered
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return m_closestHitFraction; }
  void Test(ColliderImpl& c) const {
    PlacedShape placed{&c.spec, c.shape.get(), world.WorldPose(c)};
    btScalar distance;
    btVector3 normal;
    if (!RayEnter(placed, origin, direction, length, distance, normal)) return;
    Hit hit{&c, distance / length, normal, origin + direction * distance};
    if (collectAll) hits.push_back(hit);
    else if (!closest.collider || hit.fraction < closest.fraction) closest = hit;
  }
  const PhysicsWorld& world;
  QueryFilter filter;
  btVector3 origin, direction;
  btScalar length;
  bool collectAll;
  mutable Hit closest{nullptr, 1, {0, 0, 0}, {0, 0, 0}};
  mutable std::vector<Hit> hits;
};

struct SphereCollector : btCollisionWorld::ConvexResultCallback {
  SphereCollector(const PhysicsWorld& w, QueryFilter f, btVector3 start, btScalar r)
      : world(w), filter(f), origin(start), radius(r) {
    m_collisionFilterGroup = kQueryGroup;
    m_collisionFilterMask = -1;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Admits(LinkOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    ColliderImpl* c = filter.Resolve(LinkOf(r.m_hitCollisionObject), r.m_localShapeInfo);
    if (!c) return m_closestHitFraction;
    PlacedShape placed{&c->spec, c->shape.get(), world.WorldPose(*c)};
    if (OverlapsSphere(placed, origin, radius)) return m_closestHitFraction;  // already touching at the start
    btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_closestHitFraction = r.m_hitFraction;
    closest = {c, r.m_hitFraction, normal.safeNormalize(), r.m_hitPointLocal};
    return r.m_hitFraction;
  }
  const PhysicsWorld& world;
  QueryFilter filter;
  btVector3 origin;
  btScalar radius;
  Hit closest{nullptr, 1, {0, 0, 0}, {0, 0, 0}};
};

RaycastHit MakeHit(const Hit& hit, btScalar length) {
  RaycastHit out;
  out.point = FromBt(hit.point);
  out.normal = FromBt(hit.normal);
  out.distance = float(hit.fraction * length);
  out.collider = hit.collider->owner;
  out.rigidbody = out.collider->attachedRigidbody();
  out.transform = out.rigidbody ? &out.rigidbody->transform() : &out.collider->transform();
  return out;
}

}  // namespace

btTransform PhysicsWorld::WorldPose(const ColliderImpl& c) const {
  switch (c.placement) {
    case Placement::Static:
    case Placement::Trigger:
      return c.object->getWorldTransform();
    case Placement::Child:
      return c.body->body->getWorldTransform() * c.local;
    case Placement::None:
      break;
  }
  return btTransform::getIdentity();
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, bool triggers,
                           RaycastHit* hit) {
  Flush();
  btScalar length = std::min(btScalar(maxDistance), kLongestQuery);
  btVector3 from = ToBt(origin), unit = ToBt(direction.normalized()), to = from + unit * length;
  RayCollector collector(*this, {mask, triggers}, from, unit, length, false);
  world_->rayTest(from, to, collector);
  if (!collector.closest.collider) return false;
  if (hit) *hit = MakeHit(collector.closest, length);
  return true;
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, bool triggers,
                             std::vector<RaycastHit>& out) {
  Flush();
  btScalar length = std::min(btScalar(maxDistance), kLongestQuery);
  btVector3 from = ToBt(origin), unit = ToBt(direction.normalized()), to = from + unit * length;
  RayCollector collector(*this, {mask, triggers}, from, unit, length, true);
  world_->rayTest(from, to, collector);
  std::sort(collector.hits.begin(), collector.hits.end(), [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
  for (const Hit& hit : collector.hits) out.push_back(MakeHit(hit, length));
  return int(collector.hits.size());
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                              bool triggers, RaycastHit* hit) {
  Flush();
  btScalar length = std::min(btScalar(maxDistance), kLongestQuery);
  btVector3 from = ToBt(origin), to = from + ToBt(direction.normalized()) * length;
  btSphereShape sphere(std::max(btScalar(radius), btScalar(1e-4)));
  SphereCollector collector(*this, {mask, triggers}, from, btScalar(radius));
  world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), collector);
  if (!collector.closest.collider) return false;
  if (hit) *hit = MakeHit(collector.closest, length);
  return true;
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask, bool triggers, std::vector<Collider*>& out) {
  Flush();
  struct Visitor : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      const ObjectLink* link = LinkOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (!filter.Admits(link)) return true;
      auto visit = [&](ColliderImpl* c) {
        if (!mask.Contains(c->owner->gameObject().layer())) return;
        PlacedShape placed{&c->spec, c->shape.get(), world->WorldPose(*c)};
        if (OverlapsSphere(placed, center, radius)) found->push_back(c->owner);
      };
      if (link->compound) {
        for (ColliderImpl* c : link->body->solids) visit(c);
      } else {
        visit(link->collider);
      }
      return true;
    }
    const PhysicsWorld* world;
    QueryFilter filter;
    LayerMask mask;
    btVector3 center;
    btScalar radius;
    std::vector<Collider*>* found;
  } visitor;
  visitor.world = this;
  visitor.filter = {mask, triggers};
  visitor.mask = mask;
  visitor.center = ToBt(center);
  visitor.radius = radius;
  visitor.found = &out;
  btVector3 extent(radius, radius, radius);
  broadphase_->aabbTest(visitor.center - extent, visitor.center + extent, visitor);
}

}  // namespace engine::detail
