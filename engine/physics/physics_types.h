#pragma once
// Plain records and enumerations shared by the physics components and queries.

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// How AddForce and AddTorque change a body's motion.
enum class ForceMode {
  Force,          // continuous, mass-dependent: the change is F / mass × step length
  Acceleration,   // continuous, mass-free: the change is F × step length
  Impulse,        // instant, mass-dependent: the change is F / mass
  VelocityChange  // instant, mass-free: the change is F
};

// Axes on which a body is locked. World axes; combine with |.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(int(a) | int(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (int(set) & int(flag)) == int(flag);
}

// Discrete tests at each step, or swept tests so fast dynamic bodies do not pass through thin
// colliders. Kinematic bodies are always swept when they move far in one step.
enum class CollisionDetectionMode { Discrete, Continuous };

// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// One point where two colliders touch.
struct ContactPoint {
  Vector3 point;                     // world position
  Vector3 normal;                    // unit; points from the other collider towards this one
  float separation = 0;              // world units; negative while the shapes overlap
  Collider* thisCollider = nullptr;  // the receiver's collider
  Collider* otherCollider = nullptr;
};

// What a component hears in OnCollisionEnter and OnCollisionExit. Valid during the call only.
struct Collision {
  Collider* collider = nullptr;       // the other collider
  GameObject* gameObject = nullptr;   // the other collider's object
  Rigidbody* rigidbody = nullptr;     // the other collider's body; null for a static collider
  Transform* transform = nullptr;     // the other collider's transform
  std::vector<ContactPoint> contacts; // first contact first; empty on exit
  Vector3 relativeVelocity;           // the other's velocity minus this one's, world units per second
  int contactCount() const { return int(contacts.size()); }
  // Contact by index, 0 to contactCount - 1.
  const ContactPoint& GetContact(int index) const { return contacts.at(size_t(index)); }
};

// What a ray or shape cast hit.
struct RaycastHit {
  Vector3 point;                   // world position of the hit
  Vector3 normal;                  // unit surface normal of the hit collider at the point
  float distance = 0;              // from the query's origin along its direction, world units
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // body the collider moves with; null for a static collider
  Transform* transform = nullptr;  // the body's transform, else the collider's
};

}  // namespace engine
