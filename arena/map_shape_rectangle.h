#pragma once
// The rectangular arena's size: the level controller writes width and height, Apply hands them
// to the rectangle shape.

#include "arena/shape_rectangle.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace discarena {

class MapShapeRectangle : public engine::Component {
 public:
  bool initOnStart = false;   // kept with the level data; nothing reads it
  float width = 32;           // world X extent; authored between 32 and 119
  float height = 27;          // world Z extent; authored between 27 and 113
  engine::Ref<ShapeRectangle> shapeRectangle;

  // Resizes the rectangle shape to width × height; nothing without a shape.
  void Apply();
  // Authoring hook: the same as Apply.
  void OnValidate() { Apply(); }
};

// Linear map through (a, b) and (c, d), evaluated at x, without clamping.
inline float LinearMap(float a, float b, float c, float d, float x) { return b + (d - b) * (x - a) / (c - a); }

}  // namespace discarena
