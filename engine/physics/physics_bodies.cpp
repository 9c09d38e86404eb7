// Rigid bodies in the Bullet world: their mode, compound shape, joining and leaving.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_geometry.h"

namespace engine::detail {

// Applies a changed setting to a body in the world. The body is taken out while its flags and mass
// change, because Bullet decides how to treat a body when it is added. A body outside the world
// needs nothing: AddBody sets its mode up when it joins.
void PhysicsWorld::BodyModeChanged(BodyImpl& b) {
  if (!b.inWorld) return;
  // Read before SetupBodyMode overwrites it with the new mode.
  bool wasKinematic = b.kinematicInWorld;
  world_->removeRigidBody(b.body.get());
  SetupBodyMode(b);
  if (wasKinematic && !b.kinematicInWorld) {
    // A body let go starts from where it is with the velocity it was given, not with the
    // velocity of its last kinematic move.
    b.body->setLinearVelocity(ToBt(b.velocity) * b.body->getLinearFactor());
    b.body->setAngularVelocity(ToBt(b.angularVelocity) * b.body->getAngularFactor());
    // Cleared once handed over, so a later release does not apply them a second time.
    b.velocity = b.angularVelocity = Vector3::zero();
  }
  world_->addRigidBody(b.body.get(), kMovingGroup, kQueryGroup | kStaticGroup | kMovingGroup);
}

void PhysicsWorld::BodyDestroyed(BodyImpl& b) {
  BodyDisabled(b);
  // The queue holds plain pointers, so a body about to go must not stay in it.
  if (b.queued) EraseValue(pendingBodies_, &b), b.queued = false;
  // Its colliders fall back to another body or become static.
  std::vector<ColliderImpl*> riders = b.solids;
  riders.insert(riders.end(), b.triggers.begin(), b.triggers.end());
  for (auto* c : riders) {
    Unplace(*c);
    if (c->wanted) Queue(*c);
  }
  // Works on a copy, since RemoveJoint may shorten b.joints during the loop. Unlike in RemoveBody,
  // the joints are not queued to be made again.
  for (auto* j : std::vector<JointImpl*>(b.joints)) RemoveJoint(*j);
}

// Copies the component's settings to the Bullet body. It reads the compound and sweepThreshold, so
// both must be up to date, which is why RebuildBody calls it after filling them.
void PhysicsWorld::SetupBodyMode(BodyImpl& b) {
  btRigidBody& body = *b.body;
  const Rigidbody& rb = *b.owner;
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rb.isKinematic()) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // Must follow setMassProps, which raises the static flag for a mass of 0; writing back the
    // flags read earlier leaves the body kinematic only.
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setCcdMotionThreshold(0);
  } else {
    btScalar mass = rb.mass();
    btVector3 inertia(0, 0, 0);
    // A body without solid colliders gets a tenth of its mass as inertia about each axis, 1 for a
    // mass of 10. Bullet takes an inertia of 0 as a body that cannot be turned.
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    else inertia.setValue(mass * btScalar(0.1), mass * btScalar(0.1), mass * btScalar(0.1));
    body.setMassProps(mass, inertia);
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    // Forced, because setActivationState would not move a body out of DISABLE_DEACTIVATION, the
    // state it has after being kinematic.
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
    bool continuous = rb.collisionDetectionMode() == CollisionDetectionMode::Continuous && b.sweepThreshold > 0;
    // Bullet sweeps only motion longer than the threshold in a step, and 0 turns sweeping off. The
    // swept sphere is a little smaller than the threshold: 0.5 gives a radius of 0.45.
    body.setCcdMotionThreshold(continuous ? b.sweepThreshold : 0);
    body.setCcdSweptSphereRadius(continuous ? b.sweepThreshold * btScalar(0.9) : 0);
  }
  if (rb.useGravity()) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(gravity_));
  } else {
    // Without this flag Bullet would give the body the world's gravity again when it is added.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  // Bullet keeps (1 - damping)^dt of the velocity over a step, so this makes it decay as exp(-drag
  // * dt). A drag of 1 gives a damping of about 0.63 and leaves about 37% after one second; a drag
  // of 0 gives none.
  body.setDamping(1 - std::exp(-rb.drag()), 1 - std::exp(-rb.angularDrag()));
  RigidbodyConstraints k = rb.constraints();
  auto free = [&](RigidbodyConstraints flag) { return HasConstraint(k, flag) ? btScalar(0) : btScalar(1); };
  body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                 free(RigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                  free(RigidbodyConstraints::FreezeRotationZ)));
  b.kinematicInWorld = rb.isKinematic();
}

// Builds a new compound from the body's solids and swaps it in, creating the Bullet body the first
// time. Only a body already in the world is added back and given a new sensor here; otherwise
// AddBody does both.
void PhysicsWorld::RebuildBody(BodyImpl& b) {
  bool was = b.inWorld;
  if (was) world_->removeRigidBody(b.body.get());
  btTransform pose = TransformPose(b.owner->transform());
  // A body being simulated keeps Bullet's pose, so a rebuild does not jump it to what its
  // transform shows.
  if (was) pose = b.body->getWorldTransform();
  auto compound = std::make_unique<btCompoundShape>(false, int(b.solids.size()));
  b.sweepThreshold = 0;
  b.boundRadius = 0;
  for (size_t i = 0; i < b.solids.size(); ++i) {
    ColliderImpl& c = *b.solids[i];
    if (c.shapeDirty || c.owner->transform().lossyScale() != c.lastScale) BuildShape(c);
    // The child index must equal the place in `solids`: contacts find their collider by it.
    c.child = int(i);
    // Both poses come from the transforms, not from the simulated body, so the offset between them
    // is consistent.
    c.local = TransformPose(b.owner->transform()).inverseTimes(ColliderPose(c));
    c.link = ObjectLink{};
    compound->addChildShape(c.local, c.shape.get());
    float inner = c.innerRadius;
    // The first solid sets the value, as the starting 0 would win every minimum. Inner radii of
    // 0.5 and 0.2 give 0.2.
    b.sweepThreshold = i == 0 ? inner : std::min(b.sweepThreshold, inner);
    // Farthest reach from the body's origin: a child 2 units away with an outer radius of 0.5
    // gives 2.5.
    b.boundRadius = std::max(b.boundRadius, float(c.local.getOrigin().length()) + OuterRadius(c.desc));
  }
  if (!b.body) {
    // Mass 0 is only a start, as SetupBodyMode sets the real one; there is no motion state, so
    // poses are written to the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, compound.get());
    b.body = std::make_unique<btRigidBody>(info);
  }
  b.body->setCollisionShape(compound.get());
  b.compound.swap(compound);  // the old compound goes now that nothing points at it
  b.link.body = &b;
  b.link.compound = true;
  b.link.layer = b.owner->gameObject().layer();
  b.body->setUserPointer(&b.link);
  b.body->setWorldTransform(pose);
  RefreshChildPoses(b);
  SetupBodyMode(b);
  b.shapeDirty = false;
  if (was) {
    world_->addRigidBody(b.body.get(), kMovingGroup, kQueryGroup | kStaticGroup | kMovingGroup);
    if (!b.owner->isKinematic()) b.body->activate(true);
    // The sensor was made from the old compound, which the local pointer keeps alive until this
    // function returns, so it is replaced before then.
    RemoveSensor(b.sensor);
    b.sensor = AddSensor(b.link, *b.compound, pose, kSensorMovingSolid);
  }
}

void PhysicsWorld::AddBody(BodyImpl& b) {
  // Colliders below that now belong to this body move over to it.
  for (Collider* collider : b.owner->GetComponentsInChildren<Collider>()) {
    ColliderImpl& c = *collider->impl_;
    if (c.wanted && (c.body != &b || c.placement == Placement::None) && FindBody(c) == &b) Place(c);
  }
  const Transform& t = b.owner->transform();
  btTransform pose = TransformPose(t);
  b.shapeDirty = true;
  // inWorld is still false, so this takes the pose from the transform and leaves adding the body
  // and its sensor to the lines below.
  RebuildBody(b);
  b.body->setWorldTransform(pose);
  // Bullet works out a kinematic body's velocity from this pose, so a stale one would make joining
  // look like a fast move.
  b.body->setInterpolationWorldTransform(pose);
  b.prevPosition = b.currPosition = b.syncedPosition = t.position();
  b.prevRotation = b.currRotation = b.syncedRotation = t.rotation();
  b.syncedScale = t.lossyScale();
  // Restores the velocity RemoveBody saved. A kinematic body keeps it stored until BodyModeChanged
  // releases it.
  if (!b.owner->isKinematic()) {
    b.body->setLinearVelocity(ToBt(b.velocity));
    b.body->setAngularVelocity(ToBt(b.angularVelocity));
  }
  b.body->setInterpolationLinearVelocity(b.body->getLinearVelocity());
  b.body->setInterpolationAngularVelocity(b.body->getAngularVelocity());
  world_->addRigidBody(b.body.get(), kMovingGroup, kQueryGroup | kStaticGroup | kMovingGroup);
  b.sensor = AddSensor(b.link, *b.compound, pose, kSensorMovingSolid);
  b.sensorPosition = b.currPosition;
  b.sensorRotation = b.currRotation;
  NoteAddition();
  b.inWorld = true;
  b.teleport = true;
  b.slot = int(bodies_.size());
  bodies_.push_back(&b);
  RefreshChildPoses(b);
  // Triggers are not part of the compound, so each gets a sensor of its own, placed relative to
  // the body.
  for (auto* c : b.triggers) {
    c->local = pose.inverseTimes(ColliderPose(*c));
    c->pose = pose * c->local;
    c->object->setWorldTransform(c->pose);
    c->sensor = AddSensor(c->link, *c->shape, c->pose, kSensorMovingTrigger);
  }
}

void PhysicsWorld::RemoveBody(BodyImpl& b, bool endContacts) {
  if (!b.inWorld) return;
  // Saved before removal so that AddBody can give them back.
  b.velocity = FromBt(b.body->getLinearVelocity());
  b.angularVelocity = FromBt(b.body->getAngularVelocity());
  for (auto* j : std::vector<JointImpl*>(b.joints)) {
    RemoveJoint(*j);
    if (j->wanted) Queue(*j);
  }
  world_->removeRigidBody(b.body.get());
  RemoveSensor(b.sensor);
  for (auto* c : b.triggers) RemoveSensor(c->sensor);
  // The last body fills the gap, so removal needs no shifting: taking slot 1 out of 0 to 3 moves
  // body 3 to slot 1. If `b` is itself the last, this writes its own slot back, so the -1 has to
  // come afterwards.
  BodyImpl* last = bodies_.back();
  bodies_[size_t(b.slot)] = last;
  last->slot = b.slot;
  bodies_.pop_back();
  b.slot = -1;
  b.inWorld = false;
  // Handlers of the exits run last, when the body is consistent again.
  std::vector<ContactEvent> exits;
  for (auto* c : b.solids) {
    if (endContacts) CollectEnds(*c, exits);
    if (c->wanted) Queue(*c);  // they find their place again (a static one if the body stays away)
  }
  for (auto* c : b.triggers) {
    if (endContacts) CollectEnds(*c, exits);
    if (c->wanted) Queue(*c);
  }
  if (!exits.empty()) Dispatch(exits, 0);
}

}  // namespace engine::detail
