#pragma once
// A sphere collider. Scaled by the largest component of the object's lossy scale.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  // Centre of the sphere in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  // Radius before scaling, local units; negative values count as 0.
  float radius() const { return radius_; }
  void SetRadius(float radius);

  detail::ShapeDesc Describe(Vector3 lossyScale) const override;

 private:
  Vector3 center_{};
  float radius_ = 0.5f;
};

}  // namespace engine
