#pragma once
// A polygonal arena: a closed list of vertex markers, children of the polygon's object. The
// point test reads the markers on every call; the bounds are cached on creation and validation.

#include <vector>

#include "arena/node.h"
#include "arena/shape.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace discarena {

class ShapePolygonNode : public Shape {
 public:
  engine::Prefab nodePrefab;            // template of a vertex; a Node is added when it has none
  std::vector<engine::Ref<Node>> listNode;  // vertices in order; the last joins the first
  engine::Ref<Node> selectNode;         // vertex last appended by CreatNode(point)
  bool clearData = false;               // set only while Reset runs
  bool DebugShowLines = true;           // outline drawing while authoring levels

  float width() const override { return _maxX - _minX; }
  float height() const override { return _maxZ - _minZ; }
  float minX() const override { return _minX; }
  float maxX() const override { return _maxX; }
  float minZ() const override { return _minZ; }
  float maxZ() const override { return _maxZ; }
  // Even–odd rule in the X–Z plane over the current marker positions; Y is ignored. Fewer than
  // three vertices contain no point. Linear in the vertex count, allocates nothing.
  bool PointIsInShape(engine::Vector3 point) const override;

  // Appends a vertex at a world position, named "node<count before>", and selects it.
  Node* CreatNode(engine::Vector3 point);
  // Inserts a vertex at a list position (clamped to 0 to the vertex count); selection unchanged.
  Node* CreatNode(engine::Vector3 point, int index);
  // Takes a vertex out of the list; ignored while clearData is set or when it is not listed.
  void RemoveNode(Node* node);
  // Destroys every vertex object at once and empties the list.
  void Reset();
  void Fetch() {}
  // Recomputes the cached bounds from the vertices (all 0 for an empty polygon).
  void OnValidate();

  void Awake() override { OnValidate(); }

 private:
  const std::vector<engine::Ref<Node>>& points() const { return listNode; }
  void GetWidthAndHeight(float& minX, float& maxX, float& minZ, float& maxZ) const;
  Node* MakeNode(engine::Vector3 point);

  float _minX = 0;
  float _maxX = 0;
  float _minZ = 0;
  float _maxZ = 0;
};

}  // namespace discarena
