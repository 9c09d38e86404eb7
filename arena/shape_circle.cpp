/*
 * Keeps the cached radius and the radius marker in step: SetRaduis sets the radius and moves the
 * marker to match, while OnValidate reads the radius back from the marker and works out the bounds
 * from it.
 */
#include "arena/shape_circle.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace discarena {

using engine::Vector3;

bool ShapeCircle::PointIsInShape(Vector3 point) const {
  const Node* middle = center.get();
  if (!middle) return false;
  // Height counts too: with a radius of 5, a point 3 aside and 4 up is exactly 5 away and so
  // outside.
  return Vector3::Distance(point, middle->transform().position()) < _r;
}

void ShapeCircle::SetRaduis(float raduis) {
  _r = raduis;
  Node* middle = center.get();
  Node* edge = rayon.get();
  // Without both markers only the cached radius changes.
  if (!middle || !edge) return;
  Vector3 origin = middle->transform().position();
  Vector3 direction = (edge->transform().position() - origin).normalized();
  // Coincident markers have no direction; without one the next validation would read radius 0.
  if (direction == Vector3::zero()) direction = Vector3::left();
  edge->transform().SetPosition(origin + direction * raduis);
}

void ShapeCircle::OnValidate() {
  if (!center) center = gameObject().AddComponent<Node>();
  if (!rayon) {
    engine::GameObject* marker = world().CreateGameObject("node rayon", &transform());
    marker->transform().SetPosition(transform().position() + Vector3::left() * 5.0f);
    rayon = marker->AddComponent<Node>();
  }
  Vector3 origin = center->transform().position();
  _r = Vector3::Distance(rayon->transform().position(), origin);
  _minX = origin.x - _r;
  _maxX = origin.x + _r;
  _minZ = origin.z - _r;
  _maxZ = origin.z + _r;
}

}  // namespace discarena
