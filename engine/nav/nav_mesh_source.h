#pragma once
// Geometry the navigation build sees: a box in its object's local space that is either floor
// (its upward faces are walkable) or an obstacle (solid, cut out of the mesh). The game adds
// one next to each collider that should shape the mesh: the arena floor, walls, blocks.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_types.h"

namespace engine {

class NavMeshSource : public Component {
 public:
  // Box centre and size in the object's local space (scaled and turned with the object).
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center) { center_ = center; }
  Vector3 size() const { return size_; }
  // Negative sizes are taken as their magnitude.
  void SetSize(Vector3 size);
  // NavMeshAreas::Walkable (default) or another walkable area 2 to 15: floor.
  // NavMeshAreas::NotWalkable: an obstacle. Values outside 0 to 15 are ignored.
  int area() const { return area_; }
  void SetArea(int area);
  // Shorthands for the two usual kinds.
  void SetWalkable() { area_ = NavMeshAreas::Walkable; }
  void SetObstacle() { area_ = NavMeshAreas::NotWalkable; }
  bool isObstacle() const { return area_ == NavMeshAreas::NotWalkable; }

  // The box placed in the world as the object stands now.
  NavMeshBuildSource ToBuildSource() const;

 private:
  Vector3 center_{};
  Vector3 size_{1, 1, 1};
  int area_ = NavMeshAreas::Walkable;
};

}  // namespace engine
