/*
 * Maintains an ordered outline of marker objects and answers point and bounds queries over it.
 * Both CreatNode calls build the marker through MakeNode and then record it in listNode, whose
 * order defines the edges. The point test reads marker positions live, while the bounds change
 * only when OnValidate runs, so code that adds, moves or removes vertices has to run it before
 * relying on them.
 */
#include "arena/shape_polygon_node.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace discarena {

using engine::Vector3;

bool ShapePolygonNode::PointIsInShape(Vector3 point) const {
  const auto& vertices = points();
  // A vertex whose marker is gone (destroyed outside this polygon's tree) is skipped, so the
  // outline closes over the remaining ones instead of reading a dead marker.
  const Node* previous = nullptr;
  // Start from the last live vertex, so the first edge tested is the one that closes the outline.
  for (auto it = vertices.rbegin(); it != vertices.rend() && !previous; ++it) previous = it->get();
  if (!previous) return false;
  bool inside = false;
  Vector3 last = previous->transform().position();
  for (const auto& ref : vertices) {
    const Node* node = ref.get();
    if (!node) continue;
    Vector3 current = node->transform().position();
    // One end lies strictly below point.x and the other at or above it, so a vertex exactly at
    // point.x is not counted twice where the outline passes through. An edge of constant x never
    // qualifies, which keeps the division below away from zero.
    bool straddles = (current.x < point.x && last.x >= point.x) || (last.x < point.x && current.x >= point.x);
    if (straddles) {
      // Z of the edge at point.x. For last (0, 0), current (4, 2) and point.x = 1 in X–Z: 2 + 0.75
      // × (−2) = 0.5, so z = 1 toggles and z = 0.5 does not.
      float crossing = current.z + (point.x - current.x) / (last.x - current.x) * (last.z - current.z);
      if (point.z > crossing) inside = !inside;
    }
    last = current;
  }
  return inside;
}

Node* ShapePolygonNode::MakeNode(Vector3 point) {
  // The number is the list size, so it can repeat after a removal: taking node0 out of three makes
  // the next one "node2" again. Names are labels, not keys.
  std::string name = "node" + std::to_string(listNode.size());
  engine::GameObject* object = nodePrefab ? engine::Instantiate(nodePrefab, &transform())
                                          : world().CreateGameObject(name, &transform());
  object->SetName(name);
  Node* node = object->GetComponent<Node>();
  if (!node) node = object->AddComponent<Node>();
  object->transform().SetPosition(point);
  return node;
}

Node* ShapePolygonNode::CreatNode(Vector3 point) {
  Node* node = MakeNode(point);
  selectNode = node;
  listNode.emplace_back(node);
  return node;
}

Node* ShapePolygonNode::CreatNode(Vector3 point, int index) {
  Node* node = MakeNode(point);
  // With three vertices, index 9 becomes 3 and appends, and −1 becomes 0.
  index = std::clamp(index, 0, int(listNode.size()));
  listNode.insert(listNode.begin() + index, engine::Ref<Node>(node));
  return node;
}

void ShapePolygonNode::RemoveNode(Node* node) {
  // Reset walks the list by index; erasing an entry meanwhile would shift the rest and make it
  // skip one.
  if (clearData || !node) return;
  auto it = std::find_if(listNode.begin(), listNode.end(), [node](const engine::Ref<Node>& ref) { return ref == node; });
  if (it != listNode.end()) listNode.erase(it);
}

void ShapePolygonNode::Reset() {
  clearData = true;
  for (size_t i = 0; i < listNode.size(); ++i) {
    Node* node = listNode[i].get();
    if (!node) continue;
    // A marker on this object or above it cannot take its object along without taking the
    // polygon too; only the marker goes.
    if (transform().IsChildOf(node->transform())) {
      engine::DestroyImmediate(node);
    } else {
      engine::DestroyImmediate(&node->gameObject());
    }
  }
  listNode.clear();
  clearData = false;
}

void ShapePolygonNode::OnValidate() { GetWidthAndHeight(_minX, _maxX, _minZ, _maxZ); }

void ShapePolygonNode::GetWidthAndHeight(float& minX, float& maxX, float& minZ, float& maxZ) const {
  minX = maxX = minZ = maxZ = 0;
  bool first = true;
  for (const auto& ref : points()) {
    const Node* node = ref.get();
    if (!node) continue;
    Vector3 p = node->transform().position();
    // Seed from the first live vertex, so the origin does not count towards an arena that lies
    // away from it.
    if (first) {
      minX = maxX = p.x;
      minZ = maxZ = p.z;
      first = false;
      continue;
    }
    if (p.x < minX) minX = p.x;
    if (p.x > maxX) maxX = p.x;
    if (p.z < minZ) minZ = p.z;
    if (p.z > maxZ) maxZ = p.z;
  }
}

}  // namespace discarena
