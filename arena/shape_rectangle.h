#pragma once
// An axis-aligned rectangular arena: the object's position is the centre, a corner marker gives
// the half-extents. The bounds are cached on creation and at every recomputation.

#include "arena/node.h"
#include "arena/shape.h"
#include "engine/core/object.h"

namespace discarena {

class ShapeRectangle : public Shape {
 public:
  bool DebugShowLines = true;  // outline drawing while authoring levels
  engine::Ref<Node> node1;     // corner marker; |offset from the centre| in X and Z = half-extents

  float width() const override { return _width; }
  float height() const override { return _height; }
  float minX() const override { return _minX; }
  float maxX() const override { return _maxX; }
  float minZ() const override { return _minZ; }
  float maxZ() const override { return _maxZ; }
  // True when minX < x < maxX and minZ < z < maxZ (the border is outside); Y is ignored.
  bool PointIsInShape(engine::Vector3 point) const override;

  // Moves the corner marker to the centre + (width / 2, 0, height / 2) and recomputes the cache
  // (world units).
  void SetWidthHeight(float width, float height);
  // Zeroes the world rotation and recomputes the bounds from the centre and the corner marker.
  // Without a corner marker the cache is kept.
  void OnValidate();

  void Awake() override { OnValidate(); }

 private:
  void SetBounds(engine::Vector3 centre, float halfWidth, float halfHeight);

  float _minX = 0;
  float _maxX = 0;
  float _minZ = 0;
  float _maxZ = 0;
  float _width = 0;
  float _height = 0;
};

}  // namespace discarena
