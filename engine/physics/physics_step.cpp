// The phases of one physics step: sync in, sweep kinematic moves, simulate, write back.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_geometry.h"

namespace engine::detail {

namespace {

// The centre offset turns with the object: at position (5,0,0), turned 180 degrees about z, a
// centre of (0,1,0) lands at (5,-1,0). No scale is applied here.
btTransform ColliderPoseNow(const ColliderImpl& c, Vector3 position, Quaternion rotation) {
  return Pose(position + rotation * c.desc.center, rotation);
}

// Closest solid hit of a kinematic collider's sweep. Other kinematic bodies are left to the
// relative sweep; pairs already touching before the move are not hits.
struct KinematicSweep : btCollisionWorld::ConvexResultCallback {
  KinematicSweep(PhysicsWorld& w, const BodyImpl& b, const ColliderImpl& c, const PairTable& p)
      : world(w), mover(b), collider(c), pairs(p) {
    // The override of needsCollision below does not consult this group and mask, so it alone
    // decides which proxies a world sweep tests.
    m_collisionFilterGroup = kQueryGroup;
    m_collisionFilterMask = -1;
  }
  // Bullet asks this in convexSweepTest but not in objectQuerySingle. That is why
  // SweepAgainstKinematics can use this same callback on kinematic bodies, and why it must check
  // layers itself.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectLink* link = LinkOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!link || link->trigger || link->body == &mover) return false;
    if (link->body && link->body->kinematicInWorld) return false;
    return world.LayersCollide(mover.link.layer, link->layer);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const ObjectLink* link = LinkOf(r.m_hitCollisionObject);
    ColliderImpl* other = link->collider;
    if (link->compound) {
      // For a compound Bullet reports the child number as the triangle index. The body's solids
      // must stand in the same order as the compound's children, or the hit would go to the wrong
      // collider.
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      const auto& solids = link->body->solids;
      other = child >= 0 && child < int(solids.size()) ? solids[size_t(child)] : nullptr;
    }
    // Returning the old fraction turns the hit down without shortening the sweep, so an ignored
    // collider in front does not hide one behind it.
    if (!other || world.Ignored(collider, *other)) return m_closestHitFraction;
    if (pairs.Find(PairKey(collider.id, other->id))) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hit = other;
    // The normal may arrive in the hit object's axes and is then turned to world axes. The hit
    // point is already in world space, despite Bullet's name for it.
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
  PhysicsWorld& world;
  const BodyImpl& mover;
  const ColliderImpl& collider;
  const PairTable& pairs;
  ColliderImpl* hit = nullptr;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
};

// The same for a sphere (a disc), tested exactly against each candidate the broadphase finds
// along the way.
struct SphereMoverSweep : btBroadphaseRayCallback {
  SphereMoverSweep(PhysicsWorld& w, const BodyImpl& b, const ColliderImpl& c, const PairTable& p, btVector3 start,
                   btVector3 end)
      : world(w), mover(b), collider(c), pairs(p), from(start), radius(c.desc.radius) {
    btVector3 path = end - start;
    length = path.length();
    // Start and end must differ for this division; SweepAgainstWorld leaves out near-zero paths
    // before it builds the sweep.
    direction = path / length;
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The broadphase walk keeps the full path length. Only best shrinks as hits are found, and it
    // limits the exact tests.
    m_lambda_max = length;
    best = length;
  }
  bool process(const btBroadphaseProxy* proxy) override {
    const ObjectLink* link = LinkOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    // These three tests mirror KinematicSweep::needsCollision, so spheres and other shapes meet
    // the same set of obstacles; a change to one belongs in both.
    if (!link || link->trigger || link->body == &mover) return true;
    if (link->body && link->body->kinematicInWorld) return true;
    if (!world.LayersCollide(mover.link.layer, link->layer)) return true;
    auto test = [&](ColliderImpl& other) {
      if (world.Ignored(collider, other) || pairs.Find(PairKey(collider.id, other.id))) return;
      btScalar t;
      btVector3 n;
      // Reads the stored pose of the other collider, where the queries ask WorldPose, so those
      // poses must be current before the sweep.
      PlacedShape shape{&other.desc, other.shape.get(), other.pose};
      // The first hit may lie right at the end of the path; after that only a strictly nearer one
      // replaces it.
      if (SphereSweep(shape, from, radius, direction, best, t, n) && (!hit || t < best)) best = t, hit = &other, normal = n;
    };
    if (link->compound) {
      for (ColliderImpl* c : link->body->solids) test(*c);
    } else {
      test(*link->collider);
    }
    return true;
  }
  PhysicsWorld& world;
  const BodyImpl& mover;
  const ColliderImpl& collider;
  const PairTable& pairs;
  btVector3 from, direction{0, 0, 0};
  btScalar radius, length = 0, best = 0;
  ColliderImpl* hit = nullptr;
  btVector3 normal{0, 0, 0};
};

bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) { return p == p2 && q == q2; }

}  // namespace

// The order matters: SyncBodies sets the targets and displacements that SweepKinematics reads, and
// the sweep runs before the simulation moves the dynamic bodies. Results reach the transforms
// before contacts are gathered, and Dispatch comes last, so its receivers find the transforms as
// the step left them.
void PhysicsWorld::Step(float seconds) {
  if (busy()) {
    Log::Warning("Physics step refused: the physics world is already stepping or delivering contacts");
    return;
  }
  // Written as a negated comparison so that NaN is refused along with zero and negative times; the
  // second test refuses infinity.
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  stepping_ = true;
  Flush();
  SyncStatics();
  SyncBodies(seconds);
  SweepKinematics();
  // Zero substeps puts Bullet in variable step mode: it simulates one step of exactly this length
  // and keeps no remainder for the next call.
  world_->stepSimulation(seconds, 0, seconds);
  WriteBack();
  UpdateBodySensors();
  GatherContacts();
  ++steps_;
  MaintainBroadphase();
  stepping_ = false;
  Dispatch(events_, 0);
}

// Brings transform changes and queued moves into the physics world between steps, so queries see
// them. Dynamic bodies are finished here, while kinematic ones keep their move pending for
// SyncBody.
void PhysicsWorld::SyncTransforms() {
  if (busy()) return;
  Flush();
  SyncStatics();
  for (auto* b : bodies_) {
    const Transform& t = b->owner->transform();
    if (!b->hasMove && !b->hasTurn && SamePose(t.position(), t.rotation(), b->syncedPosition, b->syncedRotation)) continue;
    Vector3 position = b->hasMove ? b->movePosition : t.position();
    Quaternion rotation = b->hasTurn ? b->moveRotation : t.rotation();
    btTransform pose = Pose(position, rotation);
    if (b->owner->isKinematic()) {
      // The move itself (and its sweep) still happens in the step; queries see the new place.
      if (!b->hasPendingFrom) b->pendingFrom = b->body->getWorldTransform();
      // The start is recorded once, however often this runs before the step. If a body goes from x
      // = 0 to 1, is synced, goes on to 3 and is synced again, the start stays 0 and the step sees
      // a displacement of 3.
      b->hasPendingFrom = true;
      b->body->setWorldTransform(pose);
    } else {
      b->body->setWorldTransform(pose);
      // Both Bullet transforms are set, so the jump is not blended from the old place.
      b->body->setInterpolationWorldTransform(pose);
      b->body->activate(true);
      b->syncedPosition = t.position();
      b->syncedRotation = t.rotation();
      // The request is used up here; left set, it would be applied again in SyncBody.
      b->hasMove = b->hasTurn = false;
      b->prevPosition = b->currPosition = position;
      b->prevRotation = b->currRotation = rotation;
    }
    // Queries may walk either tree, so both the Bullet box and the sensors are brought to the new
    // pose.
    world_->updateSingleAabb(b->body.get());
    PlaceTriggers(*b, pose);
    MoveBodySensors(*b);
  }
}

void PhysicsWorld::MoveBodySensors(BodyImpl& b) {
  RefreshChildPoses(b);
  // Boxes fattened by two steps of motion (and a little of their size, for large slow volumes):
  // the broadphase is updated only when a body leaves that. (Fatter boxes would re-pair less
  // often, but the pairs they make earlier come in another order, and so do trigger enters.)
  btScalar travel = btScalar((b.currPosition - b.prevPosition).magnitude() * 2);
  // A body that moved 0.5 in the last step has a travel of 1; with a size of 4, whose share is
  // 0.2, the margin is 1. A still body of size 0.4 has a share of 0.02, which is raised to 0.05.
  // Null stands for the body's whole compound.
  auto margin = [&](const ColliderImpl* c) {
    btScalar size = c ? btScalar(OuterRadius(c->desc)) : btScalar(b.boundRadius);
    return btClamped(btMax(travel, size * btScalar(0.05)), btScalar(0.05), btScalar(2));
  };
  MoveSensor(b.sensor, *b.compound, b.body->getWorldTransform(), margin(nullptr));
  for (ColliderImpl* c : b.triggers) MoveSensor(c->sensor, *c->shape, c->pose, margin(c));
  // Remembers the pose the sensors were placed for, which lets UpdateBodySensors pass over bodies
  // that have not moved since.
  b.sensorPosition = b.currPosition;
  b.sensorRotation = b.currRotation;
}

void PhysicsWorld::UpdateBodySensors() {
  for (BodyImpl* b : bodies_) {
    if (b->currPosition != b->sensorPosition || b->currRotation != b->sensorRotation) MoveBodySensors(*b);
  }
  // Pairs are worked out once, after the sensors have moved, and before GatherContacts runs in the
  // same step.
  sensors_->calculateOverlappingPairs(dispatcher_.get());
}

// Jumps a body to its transform without a sweep. The flag stays set until SyncBody, which then
// treats the change as no movement. A body not in the world gets only the flag.
void PhysicsWorld::TeleportBody(BodyImpl& b) {
  b.teleport = true;
  if (!b.inWorld) return;
  const Transform& t = b.owner->transform();
  btTransform pose = Pose(t.position(), t.rotation());
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  // A start kept from an earlier SyncTransforms belongs to the path before the jump and must not
  // be used as the start of a move.
  b.hasPendingFrom = false;
  b.prevPosition = b.currPosition = b.syncedPosition = t.position();
  b.prevRotation = b.currRotation = b.syncedRotation = t.rotation();
  if (!b.owner->isKinematic()) b.body->activate(true);
  world_->updateSingleAabb(b.body.get());
  PlaceTriggers(b, pose);
  MoveBodySensors(b);
}

// Colliders that need placing again are collected first and handled after both loops, so that
// Place does not run while either list is being walked.
void PhysicsWorld::SyncStatics() {
  std::vector<ColliderImpl*> replace;
  // A static whose object changed layer is placed again. Layers change rarely: the objects are
  // looked at only after some SetLayer in the host world.
  const bool layersMoved = !host_ || host_->layerChanges() != staticLayerChangesSeen_;
  if (layersMoved) {
    if (host_) staticLayerChangesSeen_ = host_->layerChanges();
    for (ColliderImpl* c : statics_) {
      if (c->owner->gameObject().layer() != c->link.layer) replace.push_back(c);
    }
  }
  // Most statics never move. Unless some watched transform changed since the last look (the
  // count is taken before the look, so a change during it is seen next time), none did; else
  // each transform's version says whether it changed, without reading the pose.
  const std::uint32_t moves = Transform::watchedChanges();
  // The first call looks whatever the counter says, since there is no earlier count to compare
  // with.
  const bool look = !staticsRead_ || moves != staticMovesSeen_;
  staticMovesSeen_ = moves;
  staticsRead_ = true;
  for (size_t i = 0; look && i < staticWatch_.size(); ++i) {
    // Entry i of the watch list belongs to entry i of statics_; the two must keep the same order
    // and length.
    StaticWatch& watch = staticWatch_[i];
    const std::uint32_t version = watch.transform->worldVersion();
    if (version == watch.version) continue;
    watch.version = version;
    ColliderImpl* c = statics_[i];
    // One already listed for its layer is placed afresh below, so moving it here would be wasted
    // and listing it again would place it twice.
    if (std::find(replace.begin(), replace.end(), c) != replace.end()) continue;
    const Transform& t = *watch.transform;
    c->lastVersion = version;
    Vector3 position = t.position();
    Quaternion rotation = t.rotation();
    if (position == c->lastPosition && rotation == c->lastRotation) continue;
    if (t.lossyScale() != c->lastScale) {
      replace.push_back(c);
      continue;
    }
    c->lastPosition = position;
    c->lastRotation = rotation;
    SetPose(*c, ColliderPoseNow(*c, position, rotation));
    c->object->setWorldTransform(c->pose);
    // An object without a broadphase handle has no box in Bullet's tree to update.
    if (c->object->getBroadphaseHandle()) world_->updateSingleAabb(c->object.get());
    // Static sensors get no extra margin, unlike those of bodies, which are fattened for their
    // motion.
    MoveSensor(c->sensor, *c->shape, c->pose, 0);
  }
  for (ColliderImpl* c : replace) {
    c->shapeDirty = true;
    Place(*c);
  }
}

void PhysicsWorld::SyncBodies(float seconds) {
  for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i], seconds);
}

// Triggers have collision objects of their own and do not travel with the body's compound, so each
// must be carried along whenever the body's pose changes.
void PhysicsWorld::PlaceTriggers(BodyImpl& b, const btTransform& pose) {
  for (ColliderImpl* c : b.triggers) {
    SetPose(*c, pose * c->local);
    c->object->setWorldTransform(c->pose);
  }
}

// Takes one body's outside changes into the step. A kinematic body gets a target and a
// displacement for the sweeps; a dynamic one is jumped if it was moved from outside, then has its
// gathered pushes turned into velocity.
void PhysicsWorld::SyncBody(BodyImpl& b, float seconds) {
  const Transform& t = b.owner->transform();
  Vector3 position = t.position();
  Quaternion rotation = t.rotation();
  int layer = b.owner->gameObject().layer();
  bool rescaled = t.lossyScale() != b.syncedScale;
  if (rescaled || layer != b.link.layer) {
    b.syncedScale = t.lossyScale();
    RebuildBody(b);
    // Loops over a copy, so Place may change the body's trigger list meanwhile.
    for (ColliderImpl* c : std::vector<ColliderImpl*>(b.triggers)) {
      if (rescaled || c->owner->gameObject().layer() != c->link.layer) c->shapeDirty = true, Place(*c);
    }
  }
  // Taken after the possible rebuild, so that it refers to the Bullet body in use from here on.
  btRigidBody& body = *b.body;
  b.moved = b.sweeping = b.driven = false;
  if (b.owner->isKinematic()) {
    b.driven = b.hasMove || b.hasTurn;
    // SyncTransforms may already have put the Bullet body at its new place; the saved start then
    // holds where the move really began.
    btTransform from = b.hasPendingFrom ? b.pendingFrom : body.getWorldTransform();
    b.hasPendingFrom = false;
    Vector3 targetPosition = b.hasMove ? b.movePosition : position;
    Quaternion targetRotation = b.hasTurn ? b.moveRotation : rotation;
    btTransform to = Pose(targetPosition, targetRotation);
    body.setWorldTransform(to);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms.
    // Closing it keeps a teleport from striking its neighbours with a huge speed.
    if (b.teleport) body.setInterpolationWorldTransform(to);
    b.prevPosition = b.teleport ? targetPosition : b.currPosition;
    b.prevRotation = b.teleport ? targetRotation : b.currRotation;
    b.currPosition = targetPosition;
    b.currRotation = targetRotation;
    b.displacement = to.getOrigin() - from.getOrigin();
    // The displacement is computed for a teleport as well, so later code must check moved before
    // using it.
    b.moved = !b.teleport && !b.displacement.fuzzyZero();
    // Shorter moves are left to the ordinary contact tests. With a threshold of 0.25 a move of 0.2
    // is moved but not sweeping, yet it still goes through SweepAgainstKinematics, where a body
    // coming the other way by 0.2 makes the relative move 0.4.
    b.sweeping = b.moved && !b.solids.empty() && b.displacement.length() > b.sweepThreshold;
    b.sweepFrom = from;
    PlaceTriggers(b, to);
  } else {
    // For a dynamic body an outside change is a jump: it is not swept, the velocity is kept, and
    // equal previous and current poses leave nothing to blend.
    if (b.teleport || b.hasMove || b.hasTurn || !SamePose(position, rotation, b.syncedPosition, b.syncedRotation)) {
      Vector3 targetPosition = b.hasMove ? b.movePosition : position;
      Quaternion targetRotation = b.hasTurn ? b.moveRotation : rotation;
      btTransform to = Pose(targetPosition, targetRotation);
      body.setWorldTransform(to);
      body.setInterpolationWorldTransform(to);
      body.activate(true);
      b.prevPosition = b.currPosition = targetPosition;
      b.prevRotation = b.currRotation = targetRotation;
    }
    // Rates are multiplied by the step time and direct changes are not: an acceleration of 10 over
    // 0.02 seconds adds 0.2, while a velocity change of 3 adds 3.
    btVector3 linear = ToBt(b.deltaVelocity + b.impulse + (b.force + b.acceleration) * seconds);
    // Torques pass through the world-space inverse inertia, so the same torque turns a body
    // differently about different axes; direct angular changes skip it.
    btVector3 turning = ToBt(b.deltaAngular + b.angularAcceleration * seconds) +
                        body.getInvInertiaTensorWorld() * ToBt(b.torqueImpulse + b.torque * seconds);
    // With nothing to add the body is not activated, so a sleeping one can stay asleep. The
    // factors below hold back motion on locked axes.
    if (!linear.fuzzyZero() || !turning.fuzzyZero()) {
      body.setLinearVelocity(body.getLinearVelocity() + linear * body.getLinearFactor());
      body.setAngularVelocity(body.getAngularVelocity() + turning * body.getAngularFactor());
      body.activate(true);
    }
    PlaceTriggers(b, body.getWorldTransform());
  }
  // Cleared for kinematic bodies too, so pushes given to one are dropped instead of building up
  // until it turns dynamic.
  b.force = b.impulse = b.deltaVelocity = b.acceleration = Vector3::zero();
  b.torque = b.torqueImpulse = b.deltaAngular = b.angularAcceleration = Vector3::zero();
  // Comes last because both branches read these flags; driven keeps for WriteBack the fact that a
  // move was requested.
  b.hasMove = b.hasTurn = b.teleport = false;
}

// Lists the kinematic bodies with their end positions first, then sweeps each moved body against
// the world and against that list. Bodies that stand still stay in the list, because others can
// run into them.
void PhysicsWorld::SweepKinematics() {
  sweepHits_.clear();
  kinematics_.clear();
  for (size_t j = 0; j < bodies_.size(); ++j) {
    BodyImpl& o = *bodies_[j];
    if (!o.kinematicInWorld || o.solids.empty()) continue;
    // A teleported body still has a displacement stored from SyncBody, so zero is entered unless
    // it really moved.
    kinematics_.push_back({&o, o.body->getWorldTransform().getOrigin(), o.moved ? o.displacement : btVector3(0, 0, 0),
                           btScalar(o.boundRadius), btScalar(o.sweepThreshold),
                           o.moved ? o.displacement.length() : btScalar(0), int(j), o.link.layer, o.moved});
  }
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyImpl& b = *bodies_[i];
    if (!b.moved) continue;
    if (b.sweeping) SweepAgainstWorld(b);
    SweepAgainstKinematics(b, int(i));
  }
}

void PhysicsWorld::SweepAgainstWorld(BodyImpl& b) {
  const btTransform& to = b.body->getWorldTransform();
  // The end rotation is used for the whole path, so turning during the move is not swept.
  btTransform from(to.getBasis(), b.sweepFrom.getOrigin());  // the sweep is a straight slide
  for (ColliderImpl* c : b.solids) {
    if (c->desc.kind == ShapeKind::Sphere) {
      btVector3 start = (from * c->local).getOrigin(), end = (to * c->local).getOrigin();
      // Nearly equal end points would make the sphere sweep divide by a length close to zero.
      if ((end - start).length2() <= SIMD_EPSILON) continue;
      SphereMoverSweep sweep(*this, b, *c, pairs_, start, end);
      btVector3 reach(sweep.radius, sweep.radius, sweep.radius);
      broadphase_->rayTest(start, end, sweep, -reach, reach);
      if (sweep.hit) {
        // The centre at first contact, stepped back along the normal by the radius, gives the
        // touching point: a centre at x = 4 with radius 0.5 and a normal of (-1,0,0) touches at x
        // = 4.5.
        btVector3 center = start + sweep.direction * sweep.best;
        sweepHits_.push_back({c, sweep.hit, center - sweep.normal * sweep.radius, sweep.normal});
      }
      continue;
    }
    // A new sweep for each solid means that each one reports its own nearest obstacle, at most
    // one.
    KinematicSweep sweep(*this, b, *c, pairs_);
    world_->convexSweepTest(c->shape.get(), from * c->local, to * c->local, sweep);
    if (!sweep.hit) continue;
    btVector3 normal = sweep.normal.safeNormalize();
    if (normal.dot(b.displacement) > 0) normal = -normal;  // always against the motion
    sweepHits_.push_back({c, sweep.hit, sweep.point, normal});
  }
}

// Tests a moved body against other kinematic bodies by their relative motion, so that two bodies
// passing through each other within one step are still found.
void PhysicsWorld::SweepAgainstKinematics(BodyImpl& b, int index) {
  const btTransform& to = b.body->getWorldTransform();
  const btScalar travel = b.displacement.length();
  for (const KinematicEntry& k : kinematics_) {
    if (k.index == index) continue;
    // If bodies 2 and 5 both moved, the pair is handled at 2 and skipped at 5; if only 5 moved, it
    // is handled at 5. This keeps a pair from being reported twice.
    if (k.moved && k.index < index) continue;  // that pair was swept from the other side
    // Cheaper first: bodies further apart than both moves and both bounds cannot have met.
    const btScalar apart = b.boundRadius + k.boundRadius + travel + k.travel;
    // Both origins are end positions, hence both travels in the sum. With bounds of 1 and 1 and
    // travels of 3 and 2 the limit is 7, so origins 8 apart are skipped.
    if ((to.getOrigin() - k.origin).length2() > apart * apart) continue;
    if (!LayersCollide(b.link.layer, k.layer)) continue;
    // Seen from the other body, this one moves by the difference while the other rests at its end
    // pose. If b goes from 0 to 3 and the other from 4 to 2, the relative move is 5 and b's path
    // runs from -2 to 3, crossing 2.
    btVector3 relative = b.displacement - k.displacement;
    btScalar length = relative.length();
    // With thresholds that are not negative, this also keeps a zero length away from the division
    // below.
    if (length <= std::min(btScalar(b.sweepThreshold), k.sweepThreshold)) continue;  // discrete tests catch it
    // Cheap reject: the segment swept by b's bounding sphere, seen from o, against o's.
    btVector3 start = to.getOrigin() - relative;
    btVector3 toOther = k.origin - start;
    // The closest point of the path to the other origin, held within the segment. In the example
    // above it is 4 * 5 / 25 = 0.8, which is x = 2, right at the other body.
    btScalar along = btClamped(toOther.dot(relative) / (length * length), btScalar(0), btScalar(1));
    btScalar reach = b.boundRadius + k.boundRadius;
    if ((start + relative * along - k.origin).length2() > reach * reach) continue;
    BodyImpl& o = *k.body;
    const btTransform& other = o.body->getWorldTransform();
    for (ColliderImpl* c : b.solids) {
      btTransform end = to * c->local;
      btTransform begin(end.getBasis(), end.getOrigin() - relative);
      KinematicSweep sweep(*this, b, *c, pairs_);
      // The other body's compound is tested as a whole, and addSingleResult finds out which solid
      // was struck.
      btCollisionWorld::objectQuerySingle(c->shape.get(), begin, end, o.body.get(), o.compound.get(), other, sweep, 0);
      if (!sweep.hit) continue;
      btVector3 normal = sweep.normal.safeNormalize();
      // The normal must oppose the relative motion and not b's own: when b moves by 1 and the
      // other catches up with 3, the relative move is -2.
      if (normal.dot(relative) > 0) normal = -normal;
      sweepHits_.push_back({c, sweep.hit, sweep.point, normal});
    }
  }
}

// Copies the results to the transforms and records the poses that the next sync compares against.
// Transforms that differ from those records later count as moved from outside.
void PhysicsWorld::WriteBack() {
  writeOrder_.clear();
  for (BodyImpl* b : bodies_) {
    int depth = 0;
    // Ancestors without a body count too, so the depth is the true level in the hierarchy.
    for (GameObject* p = b->owner->gameObject().parent(); p; p = p->parent()) ++depth;
    b->depth = depth;
    writeOrder_.push_back(b);
  }
  // Parents first: a child's world pose, written or carried, is not moved again by its parent's write.
  std::stable_sort(writeOrder_.begin(), writeOrder_.end(), [](BodyImpl* x, BodyImpl* y) { return x->depth < y->depth; });
  for (BodyImpl* b : writeOrder_) {
    Transform& t = b->owner->transform();
    if (b->owner->isKinematic()) {
      // A move by MovePosition / MoveRotation lands on the transform. A transform-driven body
      // keeps its transform, which a parent written above may have carried on: that is where it
      // is now, and the next step sweeps it there.
      if (b->driven) {
        if (t.position() != b->currPosition || t.rotation() != b->currRotation) {
          t.SetPositionAndRotation(b->currPosition, b->currRotation);
        }
        // Read back from the transform instead of copied, because passing through a parent's space
        // can change the last digits, which would later look like an outside move.
        b->syncedPosition = t.position();
        b->syncedRotation = t.rotation();
      } else {
        // Where the Bullet body stands, so SyncTransforms sees a carried move before the next step.
        b->syncedPosition = b->currPosition;
        b->syncedRotation = b->currRotation;
      }
      continue;
    }
    // Written for sleeping bodies as well, so a child carried along by its parent's write returns
    // to its own simulated pose.
    const btTransform& pose = b->body->getWorldTransform();
    b->prevPosition = b->currPosition;
    b->prevRotation = b->currRotation;
    b->currPosition = FromBt(pose.getOrigin());
    // Normalised so that small rounding errors do not reach the transform as a rotation that is no
    // longer of unit length.
    b->currRotation = FromBt(pose.getRotation()).normalized();
    t.SetPositionAndRotation(b->currPosition, b->currRotation);
    // Copying the written pose here could make a rounded transform look moved at the next sync,
    // which would jump and wake the body each step.
    b->syncedPosition = t.position();
    b->syncedRotation = t.rotation();
    // SyncBody placed the triggers before the simulation, so they are carried on to where the body
    // ended.
    PlaceTriggers(*b, pose);
  }
}

}  // namespace engine::detail
