#pragma once
// A rigid body: the colliders on its object and below it (down to the next body) move with it.
// Dynamic bodies are moved by the simulation and write their pose back to the transform after
// each step; game code that sets the transform in between teleports the body. Kinematic bodies
// follow their transform, or the target of MovePosition / MoveRotation, and push dynamic bodies
// without being pushed back; a long kinematic move is swept, so it reports the first collider on
// its way instead of passing through it (SetPosition jumps without a sweep). The body's origin
// is its object's position. Contacts: kinematic and dynamic bodies report with everything,
// static colliders (no body) only with bodies.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

namespace detail {
struct BodyImpl;
class PhysicsWorld;
}  // namespace detail

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  // Kilograms, at least 1e-7. Default 1.
  float mass() const { return mass_; }
  void SetMass(float mass);
  // Linear damping per second, 0 or more (0 = none). Default 0.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  // Angular damping per second, 0 or more. Default 0.05.
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // A kinematic body ignores forces and gravity and moves only where it is put. Switching to
  // dynamic keeps the body where it is; it starts with the velocity given (zero unless set).
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);

  // World units per second. For a kinematic body: how fast its last step moved it.
  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  // Radians per second about world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);
  // Velocity of the body at a world point, world units per second.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  // Pose of the body after the last step (or as last placed); setting it teleports the body
  // and its transform at once.
  Vector3 position() const;
  void SetPosition(Vector3 position);
  Quaternion rotation() const;
  void SetRotation(Quaternion rotation);
  // Kinematic: moves the body to `position` during the next step (swept, with contacts on the
  // way). Dynamic: a teleport at the next step.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  // Pose between the last two steps, by the fraction of a step elapsed since the last one.
  Vector3 InterpolatedPosition() const;
  Quaternion InterpolatedRotation() const;

  // Forces act on the next step and are then cleared; impulses and velocity changes too.
  // Ignored on kinematic bodies.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // A force at a world point: pushes and turns the body.
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class detail::PhysicsWorld;
  friend struct detail::BodyImpl;
  void Changed();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  std::unique_ptr<detail::BodyImpl> impl_;
};

}  // namespace engine
