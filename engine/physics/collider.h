#pragma once
// Base of the collision shapes. A collider on an object (or below an object) with a Rigidbody
// moves with that body; the nearest enabled body up the hierarchy owns it, and the solid
// colliders of one body form one compound shape. A collider without a body is static: it takes
// part in contacts with bodies only, and follows its transform when game code moves it.
// Shapes are scaled by the object's lossy scale. A trigger collider reports OnTriggerEnter,
// OnTriggerStay and OnTriggerExit instead of colliding.
//
// Leaving the world: disabling a collider, deactivating or destroying its object takes it out
// of the simulation at once, and every contact it had ends right then: each partner hears
// OnCollisionExit / OnTriggerExit during the disable, with the leaving collider still readable
// (so a trigger learns that what was inside it is gone, even when it was destroyed). The leaving
// side itself hears nothing. Re-enabling puts it back; contacts then start afresh with Enter.
//
// Which body a collider rides on, and where it sits on that body, is settled when it joins the
// world (and again when its shape values change): after reparenting a collider to another body,
// or moving a child collider relative to its body, disable and enable it.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Rigidbody;

namespace detail {
struct ColliderImpl;
class PhysicsWorld;

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

// A collider's shape in world units, relative to its object's position and rotation.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vector3 center;        // offset, already scaled
  Vector3 halfExtents;   // box
  float radius = 0;      // sphere and capsule
  float halfHeight = 0;  // capsule: half the length of the straight part (between the caps)
  int axis = 1;          // capsule: 0 = x, 1 = y, 2 = z
};
}  // namespace detail

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // The body this collider moves with, or null when it is static (or out of the world).
  Rigidbody* attachedRigidbody() const;
  // Point on (or inside) the collider nearest to `position`, in world space.
  Vector3 ClosestPoint(Vector3 position) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Shape in world units for a given lossy scale.
  virtual detail::ShapeDesc Describe(Vector3 lossyScale) const = 0;

 protected:
  // Subclasses call this when a shape value changes; the world picks it up before the next
  // step or query.
  void ShapeChanged();

 private:
  friend class detail::PhysicsWorld;
  friend struct detail::ColliderImpl;
  bool isTrigger_ = false;
  std::unique_ptr<detail::ColliderImpl> impl_;
};

}  // namespace engine
