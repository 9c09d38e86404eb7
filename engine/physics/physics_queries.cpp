// Ray casts, sphere casts and overlap tests against the world.

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_geometry.h"

namespace engine::detail {

namespace {

// Caps the query length, so that an infinite distance does not make the end point infinite, or NaN
// on axes where the direction is 0.
constexpr btScalar kLongestQuery = btScalar(1e5);

// Filtering happens at two levels: Admits judges a whole broadphase proxy, then ForAdmitted checks
// the layer of each solid inside a compound.
struct QueryFilter {
  LayerMask mask;
  bool triggers;
  bool Admits(const ObjectLink* link) const {
    if (!link) return false;
    if (link->trigger && !triggers) return false;
    // A compound passes whatever the mask says, because its solids may sit on different layers and
    // one link cannot speak for them.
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
  // The fraction runs over the query's clamped length, so MakeHit has to be given that same length
  // to get the distance back.
  ColliderImpl* collider;
  btScalar fraction;
  btVector3 normal, point;
};

// Candidate colliders of a query's proxies that pass its layer mask and trigger choice.
template <class Fn>
void ForAdmitted(const QueryFilter& filter, const ObjectLink* link, Fn&& fn) {
  if (!filter.Admits(link)) return;
  if (link->compound) {
    // The solids are handed over without comparing their own bounds with the query, so fn must do
    // its own exact test.
    for (ColliderImpl* c : link->body->solids)
      if (filter.mask.Contains(c->owner->gameObject().layer())) fn(*c);
  } else {
    fn(*link->collider);
  }
}

// Fills in what Bullet's tree walk reads from a ray callback. From (0,0,0) to (3,0,-4) the unit
// direction is (0.6, 0, -0.8), giving inverses of about 1.67, BT_LARGE_FLOAT and -1.25, signs 0,
// 0, 1 and a lambda_max of 5.
void SetUpRay(btBroadphaseRayCallback& callback, const btVector3& from, const btVector3& to) {
  btVector3 direction = (to - from).normalized();
  for (int i = 0; i < 3; ++i) {
    callback.m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
    callback.m_signs[i] = callback.m_rayDirectionInverse[i] < 0;
  }
  // A unit direction dotted with the whole segment is the segment's length, which stops the walk
  // at the end point.
  callback.m_lambda_max = direction.dot(to - from);
}

// Ray hits, nearest only or all, tested exactly against each candidate's shapes (Bullet's own
// convex ray test is approximate). Colliders that contain the origin are passed through.
struct RayCollector : btBroadphaseRayCallback {
  RayCollector(const PhysicsWorld& w, QueryFilter f, btVector3 from, btVector3 dir, btScalar max, bool all)
      : world(w), filter(f), origin(from), direction(dir), length(max), collectAll(all) {
    SetUpRay(*this, from, from + dir * max);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // The two trees store different client data in their proxies. The filter's triggers flag must
    // therefore equal the one given to QueryTree, or the pointer would be read as the wrong type.
    const ObjectLink* link = filter.triggers ? SensorLink(proxy) : LinkOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    ForAdmitted(filter, link, [&](ColliderImpl& c) {
      PlacedShape placed{&c.desc, c.shape.get(), world.WorldPose(c)};
      btScalar distance;
      btVector3 normal;
      if (!RayEnter(placed, origin, direction, length, distance, normal)) return;
      Hit hit{&c, distance / length, normal, origin + direction * distance};
      // With no collider stored yet the first hit is taken even at fraction 1. Later ones must be
      // strictly nearer, so on a tie the first one visited stays.
      if (collectAll) hits.push_back(hit);
      else if (!closest.collider || hit.fraction < closest.fraction) closest = hit;
    });
    return true;
  }
  const PhysicsWorld& world;
  QueryFilter filter;
  btVector3 origin, direction;
  btScalar length;
  bool collectAll;
  Hit closest{nullptr, 1, {0, 0, 0}, {0, 0, 0}};
  std::vector<Hit> hits;
};

// A sphere swept along a ray; colliders it already touches at the start are passed through.
struct SphereCollector : btBroadphaseRayCallback {
  // The swept Bullet shape keeps a radius of at least 1e-4 even for a zero radius, while the start
  // overlap test uses the radius as given.
  SphereCollector(const PhysicsWorld& w, QueryFilter f, btVector3 start, btVector3 end, btScalar r)
      : world(w), filter(f), from(start), to(end), radius(r), sphere(std::max(r, btScalar(1e-4))) {
    SetUpRay(*this, start, end);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    const ObjectLink* link = filter.triggers ? SensorLink(proxy) : LinkOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    ForAdmitted(filter, link, [&](ColliderImpl& c) {
      PlacedShape placed{&c.desc, c.shape.get(), world.WorldPose(c)};
      // Without this test a collider touching the start would be reported at or near fraction 0
      // and hide what lies further along the path.
      if (OverlapsSphere(placed, from, radius)) return;
      // A fresh result for each candidate starts at fraction 1, so the comparison with the closest
      // hit so far is made below and not by Bullet.
      btCollisionWorld::ClosestConvexResultCallback result(from, to);
      // A child collider borrows its body's collision object. The shape and pose passed on are
      // still its own, so a hit belongs to this collider and needs no child index lookup.
      btCollisionObject* object = c.placement == Placement::Child ? c.body->body.get() : c.object.get();
      btCollisionWorld::objectQuerySingle(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                          btTransform(btQuaternion::getIdentity(), to), object, c.shape.get(),
                                          placed.pose, result, 0);
      if (!result.hasHit()) return;
      if (!closest.collider || result.m_closestHitFraction < closest.fraction)
        closest = {&c, result.m_closestHitFraction, result.m_hitNormalWorld.normalized(), result.m_hitPointWorld};
    });
    return true;
  }
  const PhysicsWorld& world;
  QueryFilter filter;
  btVector3 from, to;
  btScalar radius;
  btSphereShape sphere;
  Hit closest{nullptr, 1, {0, 0, 0}, {0, 0, 0}};
};

// Fraction 0.25 of a length of 40 becomes a distance of 10. The transform is the attached
// rigidbody's when there is one, otherwise the collider's own.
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

// Tells whether a query needs the tree with triggers at all. With triggers on layers 3 and 5 the
// bits are 40, so a mask of 16 (layer 4) gives false. Without a host there is no change counter to
// rely on, and the answer stays true.
bool PhysicsWorld::MayHitTriggers(LayerMask mask) {
  if (!host_) return true;
  if (host_->layerChanges() != layerChangesSeen_) {
    // Some object changed layer: take the triggers' layers afresh from their objects.
    layerChangesSeen_ = host_->layerChanges();
    // Starting from zero drops the bits of layers that no trigger is on any more.
    triggerLayers_ = 0;
    for (const ColliderImpl* c : statics_)
      if (c->link.trigger) triggerLayers_ |= 1u << c->owner->gameObject().layer();
    for (const BodyImpl* b : bodies_)
      for (const ColliderImpl* c : b->triggers) triggerLayers_ |= 1u << c->owner->gameObject().layer();
  }
  return (mask.value & triggerLayers_) != 0;
}

btBroadphaseInterface& PhysicsWorld::QueryTree(bool triggers) const {
  // Bullet's own tree holds the solid colliders only, without the large trigger volumes.
  return triggers ? static_cast<btBroadphaseInterface&>(*sensors_) : *broadphase_;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, bool triggers,
                           RaycastHit* hit) {
  Flush();
  btScalar length = std::min(btScalar(maxDistance), kLongestQuery);
  btVector3 from = ToBt(origin), unit = ToBt(direction.normalized()), to = from + unit * length;
  // A query that cannot meet a trigger drops to the solid tree. The narrowed flag goes to both the
  // filter and QueryTree, which must agree.
  triggers = triggers && MayHitTriggers(mask);
  RayCollector collector(*this, {mask, triggers}, from, unit, length, false);
  QueryTree(triggers).rayTest(from, to, collector);
  if (!collector.closest.collider) return false;
  // A caller that only wants a yes or no may pass null here.
  if (hit) *hit = MakeHit(collector.closest, length);
  return true;
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, bool triggers,
                             std::vector<RaycastHit>& out) {
  Flush();
  btScalar length = std::min(btScalar(maxDistance), kLongestQuery);
  btVector3 from = ToBt(origin), unit = ToBt(direction.normalized()), to = from + unit * length;
  triggers = triggers && MayHitTriggers(mask);
  RayCollector collector(*this, {mask, triggers}, from, unit, length, true);
  QueryTree(triggers).rayTest(from, to, collector);
  // The tree visits candidates in no useful order, so the hits are sorted nearest first; those at
  // equal fractions have no fixed order.
  std::sort(collector.hits.begin(), collector.hits.end(), [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
  for (const Hit& hit : collector.hits) out.push_back(MakeHit(hit, length));
  // Counts this call's hits only: out is appended to and may already hold earlier entries.
  return int(collector.hits.size());
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                              bool triggers, RaycastHit* hit) {
  Flush();
  btScalar length = std::min(btScalar(maxDistance), kLongestQuery);
  btVector3 from = ToBt(origin), to = from + ToBt(direction.normalized()) * length;
  triggers = triggers && MayHitTriggers(mask);
  SphereCollector collector(*this, {mask, triggers}, from, to, btScalar(radius));
  btVector3 extent(radius, radius, radius);
  // The extents widen the ray to the sphere's bounding box, so the walk also finds colliders that
  // the centre line misses.
  QueryTree(triggers).rayTest(from, to, collector, -extent, extent);
  if (!collector.closest.collider) return false;
  if (hit) *hit = MakeHit(collector.closest, length);
  return true;
}

// Walks the sensor tree even when triggers are not wanted; the filter then turns them away.
// Results are added to whatever out already holds.
void PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask, bool triggers, std::vector<Collider*>& out) {
  Flush();
  struct Visitor : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      ForAdmitted(filter, SensorLink(proxy), [&](ColliderImpl& c) {
        PlacedShape placed{&c.desc, c.shape.get(), world->WorldPose(c)};
        // The box test lets through more than the sphere reaches, such as colliders near the box's
        // corners, so the exact test decides.
        if (OverlapsSphere(placed, center, radius)) found->push_back(c.owner);
      });
      return true;
    }
    const PhysicsWorld* world;
    QueryFilter filter;
    btVector3 center;
    btScalar radius;
    std::vector<Collider*>* found;
  } visitor;
  visitor.world = this;
  visitor.filter = {mask, triggers};
  visitor.center = ToBt(center);
  visitor.radius = radius;
  visitor.found = &out;
  btVector3 extent(radius, radius, radius);
  sensors_->aabbTest(visitor.center - extent, visitor.center + extent, visitor);  // (sensor proxies only)
}

}  // namespace engine::detail
