#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_geometry.h"

namespace engine::detail {

namespace {

std::uint32_t NextColliderId() {
  static std::uint32_t next = 0;
  return ++next;  // 0 stays free: it marks empty slots of the pair table
}

// Pairs made by the broadphase: never two colliders of one body, never two layers that ignore
// each other.
struct PairFilter : btOverlapFilterCallback {
  explicit PairFilter(const PhysicsWorld& w) : world(&w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const ObjectLink* l0 = LinkOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ObjectLink* l1 = LinkOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!l0 || !l1) return true;
    if (l0->body && l0->body == l1->body) return false;
    return world->LayersCollide(l0->layer, l1->layer);
  }
  const PhysicsWorld* world;
};

// The sensor broadphase: the same rules, with links straight on the proxies.
struct SensorFilter : btOverlapFilterCallback {
  explicit SensorFilter(const PhysicsWorld& w) : world(&w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const ObjectLink* l0 = SensorLink(p0);
    const ObjectLink* l1 = SensorLink(p1);
    if (l0->body && l0->body == l1->body) return false;
    return world->LayersCollide(l0->layer, l1->layer);
  }
  const PhysicsWorld* world;
};

int SensorMask(int group) {
  switch (group) {
    case kSensorStaticSolid: return kSensorMovingTrigger;
    case kSensorMovingSolid: return kSensorStaticTrigger | kSensorMovingTrigger;
    case kSensorStaticTrigger: return kSensorMovingSolid | kSensorMovingTrigger;
    default: return kSensorStaticSolid | kSensorMovingSolid | kSensorStaticTrigger | kSensorMovingTrigger;
  }
}

// Triggers get their own exact overlap pass after the step; ignored pairs get no narrowphase.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const ObjectLink* l0 = LinkOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
  const ObjectLink* l1 = LinkOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
  if (l0 && l1) {
    if (l0->trigger || l1->trigger) return;
    const ColliderImpl* c0 = l0->collider;
    const ColliderImpl* c1 = l1->collider;
    if (c0 && c1 && c0->ignoreCount && c1->ignoreCount && c0->world->Ignored(*c0, *c1)) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Ignored pairs inside compound shapes (colliders of bodies).
bool ChildPairCallback(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const ColliderImpl*>(s0->getUserPointer());
  auto* c1 = static_cast<const ColliderImpl*>(s1->getUserPointer());
  if (!c0 || !c1 || !c0->ignoreCount || !c1->ignoreCount) return true;
  return !c0->world->Ignored(*c0, *c1);
}



}  // namespace

btBroadphasePair* SensorPairCache::addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
  const int before = btHashedOverlappingPairCache::getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
  if (btHashedOverlappingPairCache::getNumOverlappingPairs() > before) memory.emplace_back();  // new: tested when first seen
  return pair;
}

// The overlaps a dropped pair held are judged again (SensorPairGone), and its record goes the
// way the pair goes: the last record takes its place.
void* SensorPairCache::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) {
  const btBroadphasePair* pair = findPair(p0, p1);
  if (!pair) return nullptr;
  const std::size_t index = std::size_t(pair - getOverlappingPairArrayPtr());
  world_->SensorPairGone(p0, p1);
  void* data = btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
  if (index + 1 < memory.size()) memory[index] = memory.back();
  memory.pop_back();
  return data;
}

ColliderImpl::ColliderImpl(Collider& collider) : id(NextColliderId()), owner(&collider) {
  pose.setIdentity();
  local.setIdentity();
}

BodyImpl::BodyImpl(Rigidbody& rb) : owner(&rb) {
  sweepFrom.setIdentity();
  travelledFrom.setIdentity();
}

btTransform TransformPose(const Transform& t) { return Pose(t.position(), t.rotation()); }

btTransform ColliderPose(const ColliderImpl& c) {
  const Transform& t = c.owner->transform();
  Quaternion rotation = t.rotation();
  return Pose(t.position() + rotation * c.desc.center, rotation);
}

PhysicsWorld* WorldOf(GameObject& object) {
  PhysicsWorld& physics = object.world().GetOrAddSystem<PhysicsSystem>().impl();
  physics.SetHost(object.world());
  return &physics;
}

PhysicsWorld::PhysicsWorld() {
  // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms (about 4.4 MB,
  // all written at construction). A level uses a few hundred at most; when a pool runs out,
  // Bullet takes further ones from the heap, so a bigger scene only costs an allocation per pair.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(&NearCallback);
  auto broadphase = std::make_unique<btDbvtBroadphase>();
  // Fattens a moving proxy's box ahead of its motion (by this fraction of its size), so a large
  // slow volume (a sight sphere) is not re-paired against the level at every step.
  broadphase->setVelocityPrediction(kBroadphasePrediction);
  broadphase_ = std::move(broadphase);
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  world_->setForceUpdateAllAabbs(false);  // static colliders update their bounds when they move
  filter_ = std::make_unique<PairFilter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  sensorPairs_ = std::make_unique<SensorPairCache>(*this);
  sensors_ = std::make_unique<btDbvtBroadphase>(sensorPairs_.get());
  sensors_->setVelocityPrediction(kBroadphasePrediction);
  sensorFilter_ = std::make_unique<SensorFilter>(*this);
  sensorPairs_->setOverlapFilterCallback(sensorFilter_.get());
  gCompoundChildShapePairCallback = &ChildPairCallback;
  gCompoundCompoundChildShapePairCallback = &ChildPairCallback;
  std::fill(std::begin(layerMasks_), std::end(layerMasks_), 0xFFFFFFFFu);
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave first; whatever is still here is detached, not freed.
  for (int i = world_->getNumConstraints() - 1; i >= 0; --i) world_->removeConstraint(world_->getConstraint(i));
  auto& objects = world_->getCollisionObjectArray();
  for (int i = objects.size() - 1; i >= 0; --i) world_->removeCollisionObject(objects[i]);
  for (auto* c : statics_) {
    RemoveSensor(c->sensor);
    c->placement = Placement::None;
    c->world = nullptr;
  }
  for (auto* b : bodies_) {
    RemoveSensor(b->sensor);
    b->inWorld = false;
    b->world = nullptr;
    for (auto* c : b->solids) c->world = nullptr;
    for (auto* c : b->triggers) RemoveSensor(c->sensor), c->world = nullptr;
  }
  for (auto* c : pendingColliders_) c->world = nullptr, c->queued = false;
  for (auto* b : pendingBodies_) b->world = nullptr, b->queued = false;
  for (auto* j : pendingJoints_) j->world = nullptr, j->queued = false;
}

int PhysicsWorld::colliderCount() const {
  int count = int(statics_.size());
  for (auto* b : bodies_) count += int(b->solids.size() + b->triggers.size());
  return count;
}

void PhysicsWorld::Recheck(ColliderImpl& c) {
  if (recheckStep_ != steps_) rechecked_.clear();
  if (c.recheckAt != std::uint32_t(steps_) || recheckStep_ != steps_) rechecked_.push_back(c.id);
  c.recheckAt = std::uint32_t(steps_);
  recheckStep_ = steps_;  // every sensor pair is tested in this step
}

bool PhysicsWorld::Ignored(const ColliderImpl& a, const ColliderImpl& b) const {
  if (!a.ignoreCount || !b.ignoreCount) return false;
  return ignored_.count(PairKey(a.id, b.id)) > 0;
}

void PhysicsWorld::IgnorePair(ColliderImpl& a, ColliderImpl& b, bool ignore) {
  if (&a == &b) return;
  std::uint64_t key = PairKey(a.id, b.id);
  if (!ignore) {
    if (ignored_.erase(key)) --a.ignoreCount, --b.ignoreCount, Recheck(a), Recheck(b);
    return;
  }
  if (!ignored_.insert(key).second) return;
  ++a.ignoreCount;
  ++b.ignoreCount;
  Recheck(a);  // a trigger overlap between them ends
  Recheck(b);
  // Contacts Bullet already holds for the pair would keep pushing: drop them.
  auto objectOf = [](ColliderImpl& c) -> btCollisionObject* {
    if (c.placement == Placement::Child) return c.body->inWorld ? c.body->body.get() : nullptr;
    return c.placement == Placement::None ? nullptr : c.object.get();
  };
  ClearManifolds(objectOf(a), objectOf(b));
}

void PhysicsWorld::ClearManifolds(btCollisionObject* a, btCollisionObject* b) {
  if (!a || !b || !a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return;
  btBroadphasePair* pair = world_->getPairCache()->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle());
  if (!pair || !pair->m_algorithm) return;
  manifoldScratch_.resize(0);
  pair->m_algorithm->getAllContactManifolds(manifoldScratch_);
  for (int i = 0; i < manifoldScratch_.size(); ++i) manifoldScratch_[i]->clearManifold();
}

void PhysicsWorld::IgnoreLayers(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  bool collide = !ignore;
  if (LayersCollide(a, b) == collide) return;
  if (collide) {
    layerMasks_[a] |= 1u << b;
    layerMasks_[b] |= 1u << a;
  } else {
    layerMasks_[a] &= ~(1u << b);
    layerMasks_[b] &= ~(1u << a);
  }
  layersChanged_ = true;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) return;
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  for (auto* b : bodies_)
    if (!b->owner->isKinematic()) b->body->activate(true);
}

// ---- component hooks ----

void PhysicsWorld::Queue(ColliderImpl& c) {
  if (!c.queued) c.queued = true, pendingColliders_.push_back(&c);
}
void PhysicsWorld::Queue(BodyImpl& b) {
  if (!b.queued) b.queued = true, pendingBodies_.push_back(&b);
}
void PhysicsWorld::Queue(JointImpl& j) {
  if (!j.queued) j.queued = true, pendingJoints_.push_back(&j);
}

void PhysicsWorld::ColliderEnabled(ColliderImpl& c) {
  c.wanted = true;
  Queue(c);
}

void PhysicsWorld::ColliderDisabled(ColliderImpl& c) {
  c.wanted = false;
  Unplace(c);
  EndContacts(c);
}

void PhysicsWorld::ColliderChanged(ColliderImpl& c) {
  c.shapeDirty = true;
  if (c.wanted) Queue(c);
}

void PhysicsWorld::ColliderDestroyed(ColliderImpl& c) {
  ColliderDisabled(c);
  if (c.queued) EraseValue(pendingColliders_, &c), c.queued = false;
  if (c.ignoreCount > 0) std::erase_if(ignored_, [&](std::uint64_t key) {
      return std::uint32_t(key >> 32) == c.id || std::uint32_t(key) == c.id;
    });
  c.ignoreCount = 0;
}

void PhysicsWorld::BodyEnabled(BodyImpl& b) {
  b.wanted = true;
  Queue(b);
}

void PhysicsWorld::BodyDisabled(BodyImpl& b) {
  b.wanted = false;
  RemoveBody(b, true);
}

void PhysicsWorld::JointEnabled(JointImpl& j) {
  j.wanted = true;
  Queue(j);
}

void PhysicsWorld::JointDisabled(JointImpl& j) {
  j.wanted = false;
  RemoveJoint(j);
}

void PhysicsWorld::JointDestroyed(JointImpl& j) {
  JointDisabled(j);
  if (j.queued) EraseValue(pendingJoints_, &j), j.queued = false;
}

// ---- flushing pending work ----

void PhysicsWorld::Flush() {
  if (layersChanged_) {
    layersChanged_ = false;
    // Re-adding every object makes the broadphase judge every pair again.
    for (auto* c : std::vector<ColliderImpl*>(statics_)) c->shapeDirty = true, Queue(*c);
    for (auto* b : bodies_) {
      b->shapeDirty = true;
      Queue(*b);
      for (auto* c : b->triggers) c->shapeDirty = true, Queue(*c);
    }
  }
  for (int round = 0; round < 8 && (!pendingColliders_.empty() || !pendingBodies_.empty()); ++round) {
    std::vector<ColliderImpl*> colliders;
    colliders.swap(pendingColliders_);
    for (auto* c : colliders) {
      c->queued = false;
      if (c->wanted) Place(*c);
    }
    std::vector<BodyImpl*> bodies;
    bodies.swap(pendingBodies_);
    for (auto* b : bodies) {
      b->queued = false;
      if (b->wanted && !b->inWorld) AddBody(*b);
      else if (b->inWorld && b->shapeDirty) RebuildBody(*b);
    }
  }
  if (!pendingJoints_.empty()) {
    std::vector<JointImpl*> joints;
    joints.swap(pendingJoints_);
    for (auto* j : joints) {
      j->queued = false;
      if (j->wanted && !j->constraint) AddJoint(*j);
      if (j->wanted && !j->constraint) Queue(*j);  // its bodies are not all in the world yet
    }
  }
}

BodyImpl* PhysicsWorld::FindBody(ColliderImpl& c) const {
  for (GameObject* object = &c.owner->gameObject(); object; object = object->parent()) {
    if (auto* rb = object->GetComponent<Rigidbody>(); rb && rb->impl_ && rb->impl_->wanted) return rb->impl_.get();
  }
  return nullptr;
}

void PhysicsWorld::BuildShape(ColliderImpl& c) {
  Vector3 scale = c.owner->transform().lossyScale();
  c.desc = c.owner->Describe(scale);
  c.kind = c.desc.kind;
  c.radius = c.desc.radius;
  c.halfExtents = c.desc.halfExtents;
  c.shape = MakeShape(c.desc);
  c.shape->setUserPointer(&c);
  c.innerRadius = InnerRadius(c.desc);
  c.turnReach = c.kind == ShapeKind::Sphere ? 0 : OuterRadius(c.desc);  // a sphere turns in place
  c.lastScale = scale;
  c.shapeDirty = false;
}

void PhysicsWorld::Place(ColliderImpl& c) {
  BodyImpl* owner = FindBody(c);
  Placement want = !owner ? Placement::Static : (c.owner->isTrigger() ? Placement::Trigger : Placement::Child);
  if (c.placement == want && c.body == owner && !c.shapeDirty) return;
  Unplace(c);
  BuildShape(c);
  const double travel = c.link.travel;  // odometers never go down
  c.link = ObjectLink{};
  c.link.travel = travel;
  c.link.trigger = c.owner->isTrigger();
  c.link.layer = c.owner->gameObject().layer();
  if (c.link.trigger) triggerLayers_ |= 1u << (c.link.layer & 31);
  if (want == Placement::Static) {
    AddStatic(c);
    return;
  }
  c.body = owner;
  c.placement = want;
  SetReceivers(c);
  c.local = TransformPose(owner->owner->transform()).inverseTimes(ColliderPose(c));
  c.pose = ColliderPose(c);
  if (want == Placement::Child) {
    owner->solids.push_back(&c);
    owner->shapeDirty = true;
    Queue(*owner);
    return;
  }
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  c.object->forceActivationState(DISABLE_DEACTIVATION);
  c.link.collider = &c;
  c.link.body = owner;
  c.object->setUserPointer(&c.link);
  owner->triggers.push_back(&c);
  if (owner->inWorld) {
    c.pose = owner->body->getWorldTransform() * c.local;
    c.object->setWorldTransform(c.pose);
    c.sensor = AddSensor(c.link, *c.shape, c.pose, kSensorMovingTrigger);
  }
}

void PhysicsWorld::AddStatic(ColliderImpl& c) {
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *c.object;
  object.setCollisionShape(c.shape.get());
  object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           (c.link.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  Transform& t = c.owner->transform();
  t.Watch();  // before it is read: a change after the read counts
  c.lastPosition = t.position();
  c.lastRotation = t.rotation();
  c.lastVersion = t.worldVersion();
  c.pose = ColliderPose(c);
  object.setWorldTransform(c.pose);
  object.forceActivationState(ISLAND_SLEEPING);  // no bounds update unless it moves
  c.link.collider = &c;
  object.setUserPointer(&c.link);
  if (!c.link.trigger) world_->addCollisionObject(&object, kStaticGroup, kQueryGroup | kMovingGroup);
  c.sensor = AddSensor(c.link, *c.shape, object.getWorldTransform(),
                       c.link.trigger ? kSensorStaticTrigger : kSensorStaticSolid);
  NoteAddition();
  c.placement = Placement::Static;
  SetReceivers(c);
  c.staticSlot = int(statics_.size());
  statics_.push_back(&c);
  staticWatch_.push_back({&t, c.lastVersion});
}

void PhysicsWorld::NoteAddition() {
  // The broadphase tree of resting objects is built by one insertion at a time; after a level
  // is laid out it is rebuilt whole once the new objects have settled into it.
  if (++additions_ >= 64) rebuildTreeAt_ = steps_ + 4;
}

void PhysicsWorld::MaintainBroadphase() {
  if (rebuildTreeAt_ < 0 || steps_ < rebuildTreeAt_) return;
  rebuildTreeAt_ = -1;
  additions_ = 0;
  // Top-down splits down to groups of 32: Bullet's default groups of 128 are joined bottom-up,
  // at a cost that grows with the cube of the group (tens of milliseconds for a level).
  constexpr int kTreeGroup = 32;
  for (btDbvtBroadphase* tree : {static_cast<btDbvtBroadphase*>(broadphase_.get()), sensors_.get()}) {
    for (btDbvt& set : tree->m_sets) set.optimizeTopDown(kTreeGroup);
  }
}

void PhysicsWorld::RemoveObject(btCollisionObject* object) {
  if (object && object->getBroadphaseHandle()) world_->removeCollisionObject(object);
}

btBroadphaseProxy* PhysicsWorld::AddSensor(ObjectLink& link, const btCollisionShape& shape, const btTransform& pose,
                                           int group) {
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  return sensors_->createProxy(lo, hi, shape.getShapeType(), &link, group, SensorMask(group), dispatcher_.get());
}

void PhysicsWorld::RemoveSensor(btBroadphaseProxy*& proxy) {
  if (!proxy) return;
  sensors_->destroyProxy(proxy, dispatcher_.get());
  proxy = nullptr;
}

void PhysicsWorld::MoveSensor(btBroadphaseProxy* proxy, const btCollisionShape& shape, const btTransform& pose,
                              btScalar margin) {
  if (!proxy) return;
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  btVector3 fatLo = proxy->m_aabbMin, fatHi = proxy->m_aabbMax;
  bool inside = lo.x() >= fatLo.x() && lo.y() >= fatLo.y() && lo.z() >= fatLo.z() && hi.x() <= fatHi.x() &&
                hi.y() <= fatHi.y() && hi.z() <= fatHi.z();
  if (inside && margin > 0) {
    // Unchanged box: no pairing work, and the proxy stays among the moving ones (a proxy left
    // alone for two steps moves into the tree of resting ones, which it would spoil).
    sensors_->setAabb(proxy, fatLo, fatHi, dispatcher_.get());
    return;
  }
  btVector3 grow(margin, margin, margin);
  sensors_->setAabb(proxy, lo - grow, hi + grow, dispatcher_.get());
}

void PhysicsWorld::RefreshChildPoses(BodyImpl& b) {
  const btTransform& pose = b.body->getWorldTransform();
  for (ColliderImpl* c : b.solids) c->pose = pose * c->local;
  b.link.travel += TravelBound(b.travelledFrom, pose, b.boundRadius);
  b.travelledFrom = pose;
}

void PhysicsWorld::SetReceivers(ColliderImpl& c) {
  c.receivers[0] = &c.owner->gameObject();
  c.receivers[1] = nullptr;
  if (c.body && &c.body->owner->gameObject() != c.receivers[0]) c.receivers[1] = &c.body->owner->gameObject();
}

void PhysicsWorld::Unplace(ColliderImpl& c) {
  switch (c.placement) {
    case Placement::Static: {
      RemoveObject(c.object.get());
      RemoveSensor(c.sensor);
      ColliderImpl* last = statics_.back();
      statics_[size_t(c.staticSlot)] = last;
      staticWatch_[size_t(c.staticSlot)] = staticWatch_.back();
      last->staticSlot = c.staticSlot;
      statics_.pop_back();
      staticWatch_.pop_back();
      c.staticSlot = -1;
      break;
    }
    case Placement::Trigger:
      RemoveSensor(c.sensor);
      EraseValue(c.body->triggers, &c);
      break;
    case Placement::Child: {
      BodyImpl* body = c.body;
      ConfirmTriggerEntries(c);  // its sensor pairs now go without it in the body's list
      EraseValue(body->solids, &c);
      c.placement = Placement::None;
      // The compound still points at this shape: rebuild it before the shape can go.
      if (body->inWorld) RebuildBody(*body);
      else body->shapeDirty = true;
      break;
    }
    case Placement::None:
      break;
  }
  c.placement = Placement::None;
  c.body = nullptr;
  c.child = -1;
  c.receivers[0] = c.receivers[1] = nullptr;
}

void PhysicsWorld::CollectEnds(ColliderImpl& c, std::vector<ContactEvent>& exits) {
  ForgetInEvents(c.owner);
  if (c.pairCount == 0) return;
  std::vector<std::uint64_t> keys;
  for (const PairEntry& e : pairs_.entries()) {
    if (e.a != c.owner && e.b != c.owner) continue;
    keys.push_back(e.key);
    if (!e.announced) continue;
    ContactEvent exit{};
    exit.kind = e.kind == PairKind::Trigger ? ContactEvent::TriggerExit : ContactEvent::CollisionExit;
    exit.a = e.a;
    exit.b = e.b;
    exit.sides = e.a == c.owner ? 2 : 1;  // the partner hears it, the leaving side does not
    exits.push_back(exit);
  }
  for (std::uint64_t key : keys) {
    PairEntry* e = pairs_.Find(key);
    Collider* partner = e->a == c.owner ? e->b : e->a;
    --partner->impl_->pairCount;
    if (e->kind == PairKind::Trigger) --triggerEntries_;
    pairs_.Erase(key);
  }
  c.pairCount = 0;
}

void PhysicsWorld::EndContacts(ColliderImpl& c) {
  std::vector<ContactEvent> exits;
  CollectEnds(c, exits);
  if (!exits.empty()) Dispatch(exits, 0);
}

}  // namespace engine::detail
