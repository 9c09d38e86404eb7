/*
 * Turns a component's box and its object's current transform into a source for the mesh build.
 */
#include "engine/nav/nav_mesh_source.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

void NavMeshSource::SetSize(Vector3 size) { size_ = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)}; }

void NavMeshSource::SetArea(int area) {
  if (area >= 0 && area < NavMeshAreas::Count) area_ = area;
}

NavMeshBuildSource NavMeshSource::ToBuildSource() const {
  NavMeshBuildSource source = NavMeshBuildSource::Box(center_, size_, area_);
  const Transform& placement = transform();
  // Centre and size stay in local space; AddBox scales the corners first, then turns and moves
  // them.
  source.position = placement.position();
  source.rotation = placement.rotation();
  source.scale = placement.lossyScale();
  return source;
}

}  // namespace engine
