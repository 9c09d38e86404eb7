/*
 * Ties a rigid body to another body, or to the fixed world, with a Bullet cone-twist constraint.
 * Setters store checked values and call Changed, which disables and enables a wanted joint again,
 * because AddJoint reads the settings only while it builds the constraint. AddJoint gives up
 * quietly while a body it needs is not in the world; RemoveJoint undoes the links it made in both
 * bodies.
 */
#include "engine/physics/character_joint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

CharacterJoint::CharacterJoint() : impl_(std::make_unique<detail::JointImpl>()) { impl_->owner = this; }

CharacterJoint::~CharacterJoint() {
  // The physics world has to let go of impl_ before it is freed along with this joint.
  if (impl_->world) impl_->world->JointDestroyed(*impl_);
}

void CharacterJoint::Changed() {
  if (!impl_->world || !impl_->wanted) return;
  impl_->world->JointDisabled(*impl_);
  impl_->world->JointEnabled(*impl_);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  // Remembers that a partner was chosen, so AddJoint can tell a partner that is gone from a joint
  // meant to hang on the world.
  connectedSet_ = body != nullptr;
  Changed();
}

void CharacterJoint::SetAnchor(Vector3 anchor) {
  if (!Finite(anchor)) return;
  anchor_ = anchor;
  Changed();
}

void CharacterJoint::SetAxis(Vector3 axis) {
  // An axis shorter than about 1e-6 has no usable direction to normalise.
  if (!Finite(axis) || axis.sqrMagnitude() < 1e-12f) return;
  axis_ = axis;
  Changed();
}

void CharacterJoint::SetSwingAxis(Vector3 axis) {
  if (!Finite(axis) || axis.sqrMagnitude() < 1e-12f) return;
  swingAxis_ = axis;
  Changed();
}

void CharacterJoint::SetLowTwistLimit(float degrees) {
  if (!std::isfinite(degrees)) return;
  lowTwistLimit_ = std::clamp(degrees, -180.0f, 180.0f);
  Changed();
}

void CharacterJoint::SetHighTwistLimit(float degrees) {
  if (!std::isfinite(degrees)) return;
  highTwistLimit_ = std::clamp(degrees, -180.0f, 180.0f);
  Changed();
}

void CharacterJoint::SetSwing1Limit(float degrees) {
  if (!std::isfinite(degrees)) return;
  swing1Limit_ = std::clamp(degrees, 0.0f, 177.0f);
  Changed();
}

void CharacterJoint::SetSwing2Limit(float degrees) {
  if (!std::isfinite(degrees)) return;
  swing2Limit_ = std::clamp(degrees, 0.0f, 177.0f);
  Changed();
}

void CharacterJoint::SetEnableCollision(bool enable) {
  if (enable == enableCollision_) return;
  enableCollision_ = enable;
  Changed();
}

void CharacterJoint::OnEnable() {
  if (!impl_->world) impl_->world = detail::WorldOf(gameObject());
  impl_->world->JointEnabled(*impl_);
}

void CharacterJoint::OnDisable() {
  if (impl_->world) impl_->world->JointDisabled(*impl_);
}

namespace detail {

void PhysicsWorld::AddJoint(JointImpl& j) {
  CharacterJoint& joint = *j.owner;
  Rigidbody* own = joint.GetComponent<Rigidbody>();
  Rigidbody* other = joint.connectedBody();
  if (!own || !own->impl_->inWorld) return;  // waits until the body is in the world
  if (joint.connectedSet_ && !other) return;  // its partner is gone for good
  if (other == own) return;
  BodyImpl* a = own->impl_.get();
  BodyImpl* b = other ? other->impl_.get() : nullptr;
  if (b && !b->inWorld) return;

  const Transform& t = own->transform();
  btVector3 x = ToBt(t.TransformDirection(joint.axis().normalized())).safeNormalize();
  btVector3 swing = ToBt(t.TransformDirection(joint.swingAxis()));
  // Removes the part of the swing axis that lies along x: with x = (1, 0, 0), a swing axis of (1,
  // 1, 0) leaves y = (0, 1, 0).
  btVector3 y = swing - x * x.dot(swing);
  // A swing axis parallel to x leaves nothing, so any perpendicular will do. The 0.9 test picks a
  // helper axis that is not itself nearly parallel to x.
  if (y.length2() < btScalar(1e-8)) y = x.cross(btFabs(x.x()) < btScalar(0.9) ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
  y.normalize();
  btVector3 z = x.cross(y);
  // The constructor takes rows, so this order puts the three axes in the columns.
  btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  btTransform frame(basis, ToBt(t.TransformPoint(joint.anchor())));
  btRigidBody& bodyA = *a->body;
  btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
  btTransform frameA = bodyA.getWorldTransform().inverseTimes(frame);
  // Both frames come from one world frame, which makes the current pose the joint's rest pose. The
  // fixed body sits at the origin, so there the world frame is used as it is.
  btTransform frameB = b ? bodyB.getWorldTransform().inverseTimes(frame) : frame;
  auto cone = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
  // The constraint has a single twist span for both directions: limits of -20 and 70 give 70
  // degrees each way.
  btScalar twist = std::max(std::fabs(joint.lowTwistLimit()), std::fabs(joint.highTwistLimit())) * SIMD_RADS_PER_DEG;
  // Bullet's first span turns about the frame's z axis, its second about y (the swing axis).
  cone->setLimit(joint.swing2Limit() * SIMD_RADS_PER_DEG, joint.swing1Limit() * SIMD_RADS_PER_DEG, twist);
  world_->addConstraint(cone.get(), !joint.enableCollision());
  j.constraint = std::move(cone);
  j.a = a;
  j.b = b;
  a->joints.push_back(&j);
  if (b) b->joints.push_back(&j);
  // Sleeping bodies would not respond to the new constraint.
  bodyA.activate(true);
  if (b) bodyB.activate(true);
}

void PhysicsWorld::RemoveJoint(JointImpl& j) {
  if (!j.constraint) return;
  // Bullet's world holds only a raw pointer, so the constraint leaves it before reset() frees the
  // object.
  world_->removeConstraint(j.constraint.get());
  for (BodyImpl* body : {j.a, j.b}) {
    if (!body) continue;
    auto it = std::find(body->joints.begin(), body->joints.end(), &j);
    if (it != body->joints.end()) body->joints.erase(it);
  }
  j.constraint.reset();
  j.a = j.b = nullptr;
}

}  // namespace detail

}  // namespace engine
