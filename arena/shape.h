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

}  // namespace discarena
