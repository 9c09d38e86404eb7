#pragma once
// A half line in world space, and a plane to meet it with.

#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};  // unit length
  Ray() = default;
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Plane {
  Vector3 normal{0, 1, 0};  // unit length
  float distance = 0;       // signed distance of the plane from the origin, along −normal
  Plane() = default;
  // The plane through `point` with `normal`.
  Plane(Vector3 normal_, Vector3 point) : normal(normal_.normalized()), distance(-Vector3::Dot(normal, point)) {}
  float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
  // Distance along the ray to the plane; false (with `enter` 0) when the ray is parallel or points away.
  bool Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    enter = 0;
    if (std::fabs(along) < 1e-7f) return false;
    enter = -(Vector3::Dot(ray.origin, normal) + distance) / along;
    return enter > 0;
  }
};

}  // namespace engine
