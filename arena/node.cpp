/*
 * Reads a marker's position straight from its transform, so a moved marker counts at once, and
 * unlists it from its polygon on destruction.
 */
#include "arena/node.h"

#include "arena/shape_polygon_node.h"
#include "engine/core/game_object.h"

namespace discarena {

float Node::X() const { return transform().position().x; }
float Node::Y() const { return transform().position().y; }
float Node::Z() const { return transform().position().z; }

void Node::OnDestroy() {
  if (auto* polygon = GetComponentInParent<ShapePolygonNode>()) polygon->RemoveNode(this);
}

}  // namespace discarena
