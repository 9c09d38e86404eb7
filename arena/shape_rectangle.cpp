/*
 * Keeps an arena's rectangle as cached bounds derived from its centre and one corner marker.
 * SetWidthHeight and OnValidate both end in SetBounds, the one place that writes the cache, so
 * limits and sizes stay consistent.
 */
#include "arena/shape_rectangle.h"

#include <cmath>

#include "engine/core/transform.h"

namespace discarena {

using engine::Vector3;

bool ShapeRectangle::PointIsInShape(Vector3 point) const {
  return minX() < point.x && point.x < maxX() && minZ() < point.z && point.z < maxZ();
}

void ShapeRectangle::SetWidthHeight(float width, float height) {
  Vector3 centre = transform().position();
  if (Node* corner = node1.get()) {
    // Centre (10, 0, 5) with size 8 × 6 puts the corner at (14, 0, 8); the bounds become X 6 to 14
    // and Z 2 to 8.
    corner->transform().SetPosition({centre.x + width * 0.5f, centre.y, centre.z + height * 0.5f});
    OnValidate();
  } else {
    // No marker to carry the size: keep the requested size in the cache all the same.
    transform().SetEulerAngles(Vector3::zero());
    SetBounds(centre, std::fabs(width * 0.5f), std::fabs(height * 0.5f));
  }
}

void ShapeRectangle::OnValidate() {
  transform().SetEulerAngles(Vector3::zero());
  const Node* corner = node1.get();
  if (!corner) return;
  Vector3 centre = transform().position();
  Vector3 n = corner->transform().position();
  // The absolute value lets the marker sit at whichever of the four corners is convenient.
  SetBounds(centre, std::fabs(n.x - centre.x), std::fabs(n.z - centre.z));
}

void ShapeRectangle::SetBounds(Vector3 centre, float halfWidth, float halfHeight) {
  _minX = centre.x - halfWidth;
  _maxX = centre.x + halfWidth;
  _minZ = centre.z - halfHeight;
  _maxZ = centre.z + halfHeight;
  _width = _maxX - _minX;
  _height = _maxZ - _minZ;
}

}  // namespace discarena
