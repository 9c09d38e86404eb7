#pragma once
// A circular arena: a centre marker and a radius marker. Radius and bounds are cached by the
// last validation (level authoring, or the circle-scaling component before it scales).

#include "arena/node.h"
#include "arena/shape.h"
#include "engine/core/object.h"

namespace discarena {

class ShapeCircle : public Shape {
 public:
  engine::Ref<Node> center;  // centre marker
  engine::Ref<Node> rayon;   // radius marker; its distance from the centre is the radius

  float width() const override { return _maxX - _minX; }
  float height() const override { return _maxZ - _minZ; }
  float minX() const override { return _minX; }
  float maxX() const override { return _maxX; }
  float minZ() const override { return _minZ; }
  float maxZ() const override { return _maxZ; }
  // True when the 3D distance from the centre marker is strictly below the cached radius.
  // False while there is no centre marker.
  bool PointIsInShape(engine::Vector3 point) const override;

  // Cached radius (world units).
  float R() const { return _r; }
  // Sets the cached radius and moves the radius marker to that distance from the centre, keeping
  // its direction (world −X when the markers coincide). Bounds follow at the next validation.
  void SetRaduis(float raduis);
  // Creates missing markers (centre on this object; "node rayon" 5 units along world −X), then
  // caches the radius as the marker distance and the bounds around the centre.
  void OnValidate();

 private:
  float _r = 0;
  float _minX = 0;
  float _maxX = 0;
  float _minZ = 0;
  float _maxZ = 0;
};

}  // namespace discarena
