#pragma once
// The outline of an arena in the ground plane (world X and Z; Y is height): a bounding box and
// a point test. Callers use only this interface, never the markers behind it.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace discarena {

class Shape : public engine::Component {
 public:
  // Extent along world X: maxX() − minX() (world units).
  virtual float width() const = 0;
  // Extent along world Z: maxZ() − minZ() (world units).
  virtual float height() const = 0;
  virtual float minX() const = 0;
  virtual float maxX() const = 0;
  virtual float minZ() const = 0;
  virtual float maxZ() const = 0;
  // Whether a world position lies strictly inside the outline. Allocates nothing.
  virtual bool PointIsInShape(engine::Vector3 point) const = 0;
};

// `point` moved, in the ground plane, into the outline's bounding box kept `inset` from its sides
// (onto the box's middle line where it is narrower than two insets). The height is left alone.
inline engine::Vector3 ClampIntoBounds(const Shape& shape, engine::Vector3 point, float inset) {
  auto clamp = [inset](float value, float low, float high) {
    low += inset;
    high -= inset;
    if (low > high) return (low + high) * 0.5f;
    return value < low ? low : (value > high ? high : value);
  };
  return {clamp(point.x, shape.minX(), shape.maxX()), point.y, clamp(point.z, shape.minZ(), shape.maxZ())};
}

}  // namespace discarena
