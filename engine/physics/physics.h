#pragma once
// Scene queries and global settings of the physics world of World::Current(). Every function
// is a silent no-op (or reports nothing) when no world runs.
//
// Layers: a collider's layer is its object's layer (a body's colliders collide by the layer of
// the body's object). All layer pairs collide unless IgnoreLayerCollision says otherwise.
// Queries start at their origin: a collider that contains the origin of a ray, or overlaps a
// sphere cast's start, is not reported by it.

#include <limits>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

namespace Physics {

inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// Every layer except "Ignore Raycast" (2).
inline constexpr LayerMask DefaultRaycastLayers{~(1u << 2)};
inline constexpr LayerMask AllLayers{0xFFFFFFFFu};

// World units per second squared; default (0, -9.81, 0).
Vector3 gravity();
void SetGravity(Vector3 gravity);
// When off, the world does not step physics by itself; Simulate does.
bool autoSimulation();
void SetAutoSimulation(bool automatic);
// Whether queries with QueryTriggerInteraction::UseGlobal report triggers. Default true.
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);
// Advances physics by `seconds` (more than 0): sync, step, contact callbacks. Refused
// (warning) from inside a contact callback or a running step.
void Simulate(float seconds);
// Pushes transforms moved since the last step into the world now (queries see them).
void SyncTransforms();

// Closest hit along the ray within `maxDistance` (world units); false when nothing is hit or
// the direction is zero.
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
             LayerMask layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance = Infinity,
             LayerMask layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every collider hit along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                   LayerMask layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Like RaycastAll into a caller's buffer of `capacity` hits (nearest first); returns the count.
int RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit* results, int capacity,
                    float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Sweeps a sphere of `radius` along the ray; the hit's distance is how far the centre travelled.
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hitInfo,
                float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Colliders touching or inside the sphere.
std::vector<Collider*> OverlapSphere(Vector3 position, float radius, LayerMask layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Stops (or restarts) contacts between two colliders, triggers included. Kept until one of
// them is destroyed. A touching pair that becomes ignored ends with an exit.
void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
bool GetIgnoreCollision(Collider* a, Collider* b);
// Stops (or restarts) contacts between every collider of two layers (0 to 31).
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);

}  // namespace Physics

}  // namespace engine
