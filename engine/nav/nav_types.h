#pragma once
// Plain values shared by the navigation classes: areas, query results, build settings and
// build sources.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Navigation areas 0 to 15. Area 1 is never walkable: sources marked with it cut holes
// (walls, obstacles). An area mask has bit i set for area i.
namespace NavMeshAreas {
inline constexpr int Walkable = 0;
inline constexpr int NotWalkable = 1;
inline constexpr int Count = 16;
inline constexpr int AllAreas = -1;
}  // namespace NavMeshAreas

// Result of a nearest-point query.
struct NavMeshHit {
  // Point on the mesh; the query position when nothing was found.
  Vector3 position{};
  // Straight-line distance from the query position, world units; infinity when nothing was found.
  float distance = std::numeric_limits<float>::infinity();
  // Area mask of the polygon found (one bit set), 0 when nothing was found.
  int mask = 0;
  bool hit = false;
};

enum class NavMeshPathStatus {
  PathComplete = 0,  // the path ends at the destination
  PathPartial = 1,   // the destination cannot be reached; the path ends as close to it as possible
  PathInvalid = 2,   // no path: start or destination is not on the mesh
};

// Corners of a path from start to end, on the mesh.
struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  // Sum of the corner-to-corner distances, world units.
  float length() const;
};

// How the walkable area is split into regions before polygons are made. Monotone is about
// twice as fast; Watershed makes rounder polygons (better for long paths over open ground).
enum class NavMeshPartition { Watershed, Monotone };

// Recast settings for one build. Lengths in world units, angles in degrees.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;        // clearance kept from walls and edges
  float agentHeight = 2.0f;        // headroom needed to stand
  float agentClimb = 0.4f;         // steps up to this height are walkable
  float agentSlope = 45.0f;        // steepest walkable surface, 0 to 89
  float cellSize = 0.5f;           // horizontal voxel size, 0.05 or more; build time grows with 1/cellSize²
  float cellHeight = 0.05f;        // vertical voxel size, 0.01 or more: mesh heights err by up to this
  float minRegionArea = 2.0f;      // walkable islands smaller than this (square units) are dropped
  float mergeRegionArea = 20.0f;   // regions smaller than this (square units) merge with neighbours
  float maxEdgeLength = 12.0f;     // longest polygon edge along a wall
  float maxEdgeError = 0.25f;      // how far an outline may stray from the voxels (corners get cut)
  float detailSampleDistance = 0;  // 0: polygons keep flat heights (fast); else spacing of height samples
  float detailSampleMaxError = 0.05f;  // height error allowed by the detail sampling
  NavMeshPartition partition = NavMeshPartition::Monotone;
  // Also mark the cells at a drop as unwalkable. Off by default: the clearance of agentRadius
  // is kept from every drop either way, and the filter is one of the costlier build steps.
  bool filterLedges = false;
  // Largest grid side, in cells; bigger scenes are refused rather than exhausting memory.
  int maxGridSide = 4096;
};

// One piece of geometry the build rasterises, in world space.
struct NavMeshBuildSource {
  enum class Shape { Box, Triangles };
  Shape shape = Shape::Box;
  // Box: centre and size in the local space given by position, rotation and scale.
  Vector3 center{};
  Vector3 size{1, 1, 1};
  Vector3 position{};
  Quaternion rotation{};
  Vector3 scale{1, 1, 1};
  // Triangles: world-space vertices and three indices per triangle.
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  // NavMeshAreas::Walkable or another walkable area: upward faces become floor (steep faces
  // stay solid). NavMeshAreas::NotWalkable: solid everywhere, nothing on it is walkable.
  int area = NavMeshAreas::Walkable;

  static NavMeshBuildSource Box(Vector3 center, Vector3 size, int area = NavMeshAreas::Walkable);
  static NavMeshBuildSource Mesh(std::vector<Vector3> vertices, std::vector<int> indices,
                                 int area = NavMeshAreas::Walkable);
};

}  // namespace engine
