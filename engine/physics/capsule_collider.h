#pragma once
// A capsule collider: a cylinder with hemispherical caps along one local axis. The height
// (end to end, caps included) scales with that axis, the radius with the larger of the other two.

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  // Centre of the capsule in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  // Radius before scaling, local units; negative values count as 0.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // Length end to end before scaling, local units; never shorter than two radii.
  float height() const { return height_; }
  void SetHeight(float height);
  // Axis of the capsule: 0 = x, 1 = y, 2 = z; other values are ignored.
  int direction() const { return direction_; }
  void SetDirection(int direction);

  detail::ShapeDesc Describe(Vector3 lossyScale) const override;

 private:
  Vector3 center_{};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
