/*
 * Stores the settings of box, sphere and capsule colliders and turns them into scaled shape
 * descriptions. A setter drops non-finite, out-of-range or unchanged input and otherwise stores
 * the value before calling ShapeChanged. Describe applies the object's scale to the stored values,
 * which stay unscaled, and clears up negative sizes there.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float MaxOf(Vector3 v) { return std::max({v.x, v.y, v.z}); }
}  // namespace

void BoxCollider::SetCenter(Vector3 center) {
  if (!Finite(center) || center == center_) return;
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
  if (!Finite(size) || size == size_) return;
  size_ = size;
  ShapeChanged();
}

detail::ShapeDesc BoxCollider::Describe(Vector3 lossyScale) const {
  detail::ShapeDesc desc;
  desc.kind = detail::ShapeKind::Box;
  // The centre keeps the sign of the scale, so mirroring moves it to the other side, while the
  // extents take absolute values: size (1, 2, 1) at scale (-2, 1, 1) gives half extents (1, 1,
  // 0.5).
  desc.center = Vector3::Scale(center_, lossyScale);
  desc.halfExtents = Abs(Vector3::Scale(size_, lossyScale)) * 0.5f;
  return desc;
}

void SphereCollider::SetCenter(Vector3 center) {
  if (!Finite(center) || center == center_) return;
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

detail::ShapeDesc SphereCollider::Describe(Vector3 lossyScale) const {
  detail::ShapeDesc desc;
  desc.kind = detail::ShapeKind::Sphere;
  desc.center = Vector3::Scale(center_, lossyScale);
  desc.radius = std::max(radius_, 0.0f) * MaxOf(Abs(lossyScale));
  return desc;
}

void CapsuleCollider::SetCenter(Vector3 center) {
  if (!Finite(center) || center == center_) return;
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!std::isfinite(height) || height == height_) return;
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  // Describe uses the direction to index the scale vector, so only 0, 1 and 2 are accepted.
  if (direction < 0 || direction > 2 || direction == direction_) return;
  direction_ = direction;
  ShapeChanged();
}

detail::ShapeDesc CapsuleCollider::Describe(Vector3 lossyScale) const {
  Vector3 scale = Abs(lossyScale);
  float along = scale[direction_];
  float across = std::max(scale[(direction_ + 1) % 3], scale[(direction_ + 2) % 3]);
  detail::ShapeDesc desc;
  desc.kind = detail::ShapeKind::Capsule;
  desc.center = Vector3::Scale(center_, lossyScale);
  desc.radius = std::max(radius_, 0.0f) * across;
  // Height includes the caps, so the radius comes off each half. Radius 0.5 and height 2 along y
  // at scale (3, 2, 1) give radius 1.5 and halfHeight 2 - 1.5 = 0.5; a height too small for its
  // radius gives 0, a sphere.
  desc.halfHeight = std::max(height_ * along * 0.5f - desc.radius, 0.0f);
  desc.axis = direction_;
  return desc;
}

}  // namespace engine
