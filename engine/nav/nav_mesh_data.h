#pragma once
// A built navigation mesh and the build that makes it from world-space sources.

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/nav_types.h"

class dtNavMesh;

namespace engine {

class NavMeshData {
 public:
  NavMeshData(dtNavMesh* mesh, NavMeshBuildSettings settings, int polygonCount, int vertexCount,
              Vector3 boundsMin, Vector3 boundsMax);
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  int polygonCount() const { return polygonCount_; }
  int vertexCount() const { return vertexCount_; }
  // Box around the sources the mesh was built from.
  Vector3 boundsMin() const { return boundsMin_; }
  Vector3 boundsMax() const { return boundsMax_; }
  const NavMeshBuildSettings& settings() const { return settings_; }
  // The Detour mesh, for the navigation system's queries.
  dtNavMesh* detourMesh() const { return mesh_; }

 private:
  dtNavMesh* mesh_;
  NavMeshBuildSettings settings_;
  int polygonCount_;
  int vertexCount_;
  Vector3 boundsMin_, boundsMax_;
};

// What a build did, for logs and level summaries.
struct NavMeshBuildReport {
  std::string error;  // empty on success
  int gridWidth = 0;  // cells along x
  int gridDepth = 0;  // cells along z
  int triangleCount = 0;
  int polygonCount = 0;
};

// Rasterises the sources and builds a single-tile mesh. Returns null (and fills the report's
// error) when the settings are out of range, no source has a walkable face, the scene is
// larger than the settings allow, or nothing walkable remains after the agent's clearance.
std::shared_ptr<NavMeshData> BuildNavMeshData(const NavMeshBuildSettings& settings,
                                              const std::vector<NavMeshBuildSource>& sources,
                                              NavMeshBuildReport* report = nullptr);

}  // namespace engine
