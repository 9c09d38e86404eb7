#pragma once
// Conversions and limits shared by the navigation sources (not part of the public headers).

#include <cmath>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_types.h"

namespace engine::nav {

inline constexpr int kMaxPath = 1024;        // polygons in a planned path
inline constexpr int kMaxCorners = 256;      // corners in a returned or measured path
inline constexpr int kInitialCapacity = 32;  // crowd slots; doubled when full
inline constexpr float kEndpointReach = 2.0f;     // path ends may lie this far off the mesh
inline constexpr float kPlacementReach = 2.0f;    // agents join the mesh from this far (plus their radius)
inline constexpr float kDestinationReach = 5.0f;  // destinations may lie this far off the mesh

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline void ToDetour(Vector3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline Vector3 FromDetour(const float* v) { return {v[0], v[1], v[2]}; }

// Polygons carry one flag bit per area; a mask selects the areas a query may use.
inline dtQueryFilter Filter(int areaMask) {
  dtQueryFilter filter;
  filter.setIncludeFlags((unsigned short)(unsigned(areaMask) & 0xFFFFu));
  filter.setExcludeFlags(0);
  return filter;
}

// On the final approach avoidance and separation are left out: avoidance keeps an agent a
// radius away from the mesh's edges, so an end on an edge (the nearest point to a target off
// the mesh) could never be reached, and separation balances the braking pull half a unit short
// of the end when another agent stands near. Collision resolution still keeps bodies apart.
inline dtCrowdAgentParams Parameters(const NavMeshAgent& agent, bool finalApproach) {
  dtCrowdAgentParams params{};
  params.radius = agent.radius();
  params.height = agent.height();
  params.maxAcceleration = agent.acceleration();
  params.maxSpeed = agent.isStopped() ? 0.0f : agent.speed();
  params.collisionQueryRange = agent.radius() * 12.0f;
  params.pathOptimizationRange = agent.radius() * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (!finalApproach) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = 0;
  params.queryFilterType = 0;
  return params;
}

}  // namespace engine::nav
