#pragma once
// Queries over the current world's navigation mesh (World::Current()); each answers "nothing"
// when that world has no mesh.

#include "engine/nav/nav_types.h"

namespace engine {

namespace NavMesh {
inline constexpr int AllAreas = NavMeshAreas::AllAreas;
// Nearest mesh point within maxDistance (world units, a sphere around sourcePosition) on an
// area of areaMask. False, with the hit cleared (hit.position = sourcePosition), when none.
bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
// Path between the mesh points nearest the two positions (each within two units). False when
// either end is off the mesh; an unreachable target gives true with status PathPartial.
bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& path);
// Polygons of the current mesh, 0 without one.
int polygonCount();
}  // namespace NavMesh

}  // namespace engine
