#pragma once
// An oriented box collider.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  // Centre of the box in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  // Edge lengths in the object's local space, before scaling; negative values count as positive.
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);

  detail::ShapeDesc Describe(Vector3 lossyScale) const override;

 private:
  Vector3 center_{};
  Vector3 size_{1, 1, 1};
};

}  // namespace engine
