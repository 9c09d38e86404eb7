/*
 * Measures paths, fills in build sources and ties the life of a Detour mesh to the object that
 * holds it.
 */
#include "engine/nav/nav_mesh_data.h"

#include <utility>

#include <recastnavigation/DetourNavMesh.h>

namespace engine {

// Starts at the second corner, so a path with no corners or one has length 0; corners at x = 0, 3
// and 5 give 3 + 2 = 5.
float NavMeshPath::length() const {
  float total = 0;
  for (size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
  return total;
}

NavMeshBuildSource NavMeshBuildSource::Box(Vector3 center, Vector3 size, int area) {
  NavMeshBuildSource source;
  source.center = center;
  source.size = size;
  source.area = area;
  return source;
}

NavMeshBuildSource NavMeshBuildSource::Mesh(std::vector<Vector3> vertices, std::vector<int> indices, int area) {
  NavMeshBuildSource source;
  source.shape = Shape::Triangles;
  source.vertices = std::move(vertices);
  source.indices = std::move(indices);
  source.area = area;
  return source;
}

NavMeshData::NavMeshData(dtNavMesh* mesh, NavMeshBuildSettings settings, int polygonCount, int vertexCount,
                         Vector3 boundsMin, Vector3 boundsMax)
    : mesh_(mesh), settings_(settings), polygonCount_(polygonCount), vertexCount_(vertexCount),
      boundsMin_(boundsMin), boundsMax_(boundsMax) {}

// Frees the tile data as well, because MakeDetourMesh hands it over with DT_TILE_FREE_DATA.
NavMeshData::~NavMeshData() { dtFreeNavMesh(mesh_); }

}  // namespace engine
