/*
 * Front end of a body whose state lives in its BodyImpl. Settings are stored here and the physics
 * world is told to take them up. Velocity calls reach the Bullet body directly only while it is in
 * the world (for writes, also dynamic), and otherwise use copies kept in BodyImpl. Forces, torques
 * and move targets are only recorded, to wait for the next step. The world pointer is looked up in
 * OnEnable, so calls made earlier just store their values.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::Rigidbody() : impl_(std::make_unique<detail::BodyImpl>(*this)) {}

Rigidbody::~Rigidbody() {
  if (impl_->world) impl_->world->BodyDestroyed(*impl_);
}

void Rigidbody::Changed() {
  if (impl_->world) impl_->world->BodyModeChanged(*impl_);
}

void Rigidbody::SetMass(float mass) {
  if (!std::isfinite(mass)) return;
  // The floor keeps the divisions by mass_ in AddForce finite: SetMass(0) stores 1e-7, so a force
  // of 1 adds 1e7.
  mass_ = std::max(mass, 1e-7f);
  Changed();
}

void Rigidbody::SetDrag(float drag) {
  if (!std::isfinite(drag)) return;
  drag_ = std::max(drag, 0.0f);
  Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!std::isfinite(drag)) return;
  angularDrag_ = std::max(drag, 0.0f);
  Changed();
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  Changed();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  if (mode == detection_) return;
  detection_ = mode;
  Changed();
}

Vector3 Rigidbody::velocity() const {
  if (impl_->inWorld) return detail::FromBt(impl_->body->getLinearVelocity());
  return impl_->velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  if (!Finite(velocity)) return;
  if (impl_->inWorld && !isKinematic_) {
    // The product is per component, so an axis whose factor is 0 gets no velocity: (3, 4, 0) with
    // factor (1, 0, 1) gives (3, 0, 0).
    impl_->body->setLinearVelocity(detail::ToBt(velocity) * impl_->body->getLinearFactor());
    // Setting a velocity does not wake a sleeping Bullet body, so it is woken here.
    impl_->body->activate(true);
  } else {
    impl_->velocity = velocity;  // taken when the body joins the world or turns dynamic
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (impl_->inWorld) return detail::FromBt(impl_->body->getAngularVelocity());
  return impl_->angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
  if (!Finite(velocity)) return;
  if (impl_->inWorld && !isKinematic_) {
    impl_->body->setAngularVelocity(detail::ToBt(velocity) * impl_->body->getAngularFactor());
    impl_->body->activate(true);
  } else {
    impl_->angularVelocity = velocity;
  }
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  // Linear velocity plus spin cross lever: spin (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
  if (!impl_->inWorld) return impl_->velocity + Vector3::Cross(impl_->angularVelocity, worldPoint - position());
  const btRigidBody& body = *impl_->body;
  // Despite its name, the Bullet call takes an offset from the centre of mass in world axes, so
  // the point is not rotated into the body's frame.
  return detail::FromBt(body.getVelocityInLocalPoint(detail::ToBt(worldPoint) - body.getCenterOfMassPosition()));
}

Vector3 Rigidbody::position() const { return impl_->inWorld ? impl_->currPosition : transform().position(); }
Quaternion Rigidbody::rotation() const { return impl_->inWorld ? impl_->currRotation : transform().rotation(); }

void Rigidbody::SetPosition(Vector3 position) {
  if (!Finite(position)) return;
  // The transform is written first because TeleportBody puts the body where its transform is. A
  // waiting MovePosition target is dropped so that it cannot override this position.
  transform().SetPosition(position);
  impl_->hasMove = false;
  if (impl_->world) impl_->world->TeleportBody(*impl_);
}

void Rigidbody::SetRotation(Quaternion rotation) {
  transform().SetRotation(rotation);
  impl_->hasTurn = false;
  if (impl_->world) impl_->world->TeleportBody(*impl_);
}

// Only records the target; a second call before it is taken replaces the first.
void Rigidbody::MovePosition(Vector3 position) {
  if (!Finite(position)) return;
  impl_->hasMove = true;
  impl_->movePosition = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  impl_->hasTurn = true;
  impl_->moveRotation = rotation.normalized();
}

// How far the clock is into the next fixed step: 0.005 accumulated of 0.02 gives 0.25. Without a
// positive step length it returns 1, which selects the latest pose and avoids dividing by zero.
static float StepFraction(const World& world) {
  const Clock& c = world.clock();
  if (c.fixedDeltaTime <= 0) return 1.0f;
  return float(std::clamp(c.fixedAccumulator / c.fixedDeltaTime, 0.0, 1.0));
}

// Blends the poses of the last two steps, so the result trails the simulation by up to one step: x
// going from 1 to 2 at fraction 0.25 gives 1.25.
Vector3 Rigidbody::InterpolatedPosition() const {
  if (!impl_->inWorld) return transform().position();
  return Vector3::Lerp(impl_->prevPosition, impl_->currPosition, StepFraction(world()));
}

Quaternion Rigidbody::InterpolatedRotation() const {
  if (!impl_->inWorld) return transform().rotation();
  return Quaternion::Slerp(impl_->prevRotation, impl_->currRotation, StepFraction(world()));
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic_ || !Finite(force)) return;
  detail::BodyImpl& b = *impl_;
  switch (mode) {
    // Mass is divided out now, so a later SetMass does not alter what is already queued. With mass
    // 2, a force of 10 adds 5.
    case ForceMode::Force: b.force += force / mass_; break;
    case ForceMode::Acceleration: b.acceleration += force; break;
    case ForceMode::Impulse: b.impulse += force / mass_; break;
    case ForceMode::VelocityChange: b.deltaVelocity += force; break;
  }
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (isKinematic_ || !Finite(torque)) return;
  detail::BodyImpl& b = *impl_;
  switch (mode) {
    // Unlike forces in AddForce, torques are stored undivided.
    case ForceMode::Force: b.torque += torque; break;
    case ForceMode::Acceleration: b.angularAcceleration += torque; break;
    case ForceMode::Impulse: b.torqueImpulse += torque; break;
    case ForceMode::VelocityChange: b.deltaAngular += torque; break;
  }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  if (isKinematic_ || !Finite(force) || !Finite(worldPoint)) return;
  AddForce(force, mode);
  // Lever cross force, with the lever taken from position(): offset (0, 1, 0) and force (10, 0, 0)
  // give (0, 0, -10).
  Vector3 turn = Vector3::Cross(worldPoint - position(), force);
  switch (mode) {
    case ForceMode::Force: impl_->torque += turn; break;
    // An acceleration times the lever lacks the mass, so it is multiplied in to make a torque;
    // with mass 2 the turn above becomes (0, 0, -20). VelocityChange does the same to get an
    // impulse.
    case ForceMode::Acceleration: impl_->torque += turn * mass_; break;
    case ForceMode::Impulse: impl_->torqueImpulse += turn; break;
    case ForceMode::VelocityChange: impl_->torqueImpulse += turn * mass_; break;
  }
}

bool Rigidbody::IsSleeping() const {
  return impl_->inWorld && !isKinematic_ && impl_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (!impl_->inWorld || isKinematic_) return;
  // Velocities are cleared first so that the body does not resume its old motion when woken.
  impl_->body->setLinearVelocity(btVector3(0, 0, 0));
  impl_->body->setAngularVelocity(btVector3(0, 0, 0));
  impl_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (impl_->inWorld && !isKinematic_) impl_->body->activate(true);
}

void Rigidbody::OnEnable() {
  if (!impl_->world) impl_->world = detail::WorldOf(gameObject());
  impl_->world->BodyEnabled(*impl_);
}

void Rigidbody::OnDisable() {
  if (impl_->world) impl_->world->BodyDisabled(*impl_);
}

void Rigidbody::OnDestroy() {
  if (impl_->world) impl_->world->BodyDestroyed(*impl_);
}

}  // namespace engine
