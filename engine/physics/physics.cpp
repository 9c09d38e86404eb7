/*
 * Checks the arguments of queries and settings, then hands them to a PhysicsWorld, which does the
 * work. Most calls use the world of World::Current(); without one, getters return fixed defaults,
 * setters drop their value and queries come back empty. Ignoring a pair of colliders goes by the
 * colliders' own world instead. Nothing is cached here between calls except a scratch buffer for
 * hits.
 */
#include "engine/physics/physics.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"

namespace engine::Physics {

namespace {

// The physics system is added on demand, so even a getter can create it in a running world.
detail::PhysicsWorld* Current() {
  World* world = World::Current();
  return world ? &world->GetOrAddSystem<PhysicsSystem>().impl() : nullptr;
}

bool HitTriggers(const detail::PhysicsWorld& w, QueryTriggerInteraction triggers) {
  if (triggers == QueryTriggerInteraction::UseGlobal) return w.queriesHitTriggers;
  return triggers == QueryTriggerInteraction::Collide;
}

// Refuses NaN and infinity in the vectors, and a direction no longer than 1e-6: (0, 0, 1e-7) has a
// squared length of 1e-14, below the 1e-12 limit. An infinite `maxDistance` passes, as it is the
// default.
bool Usable(Vector3 origin, Vector3 direction, float maxDistance) {
  return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) && std::isfinite(direction.x) &&
         std::isfinite(direction.y) && std::isfinite(direction.z) && direction.sqrMagnitude() > 1e-12f &&
         maxDistance > 0 && !std::isnan(maxDistance);
}

}  // namespace

Vector3 gravity() {
  detail::PhysicsWorld* w = Current();
  return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void SetGravity(Vector3 gravity) {
  if (auto* w = Current()) w->SetGravity(gravity);
}

bool autoSimulation() {
  detail::PhysicsWorld* w = Current();
  return w ? w->autoSimulation : true;
}

void SetAutoSimulation(bool automatic) {
  if (auto* w = Current()) w->autoSimulation = automatic;
}

bool queriesHitTriggers() {
  detail::PhysicsWorld* w = Current();
  return w ? w->queriesHitTriggers : true;
}

void SetQueriesHitTriggers(bool hit) {
  if (auto* w = Current()) w->queriesHitTriggers = hit;
}

void Simulate(float seconds) {
  detail::PhysicsWorld* w = Current();
  if (!w) return;
  // A step started from a contact callback would run while the outer one is still using the
  // world's state.
  if (w->busy()) {
    Log::Warning("Physics::Simulate refused inside a physics step or contact callback");
    return;
  }
  w->Step(seconds);
}

void SyncTransforms() {
  if (auto* w = Current()) w->SyncTransforms();
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
  detail::PhysicsWorld* w = Current();
  if (!w || !Usable(origin, direction, maxDistance)) return false;
  return w->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(*w, triggers), nullptr);
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, LayerMask layerMask,
             QueryTriggerInteraction triggers) {
  // Cleared before any check, so a miss or a refused ray never leaves an earlier hit in the
  // caller's variable.
  hitInfo = RaycastHit{};
  detail::PhysicsWorld* w = Current();
  if (!w || !Usable(origin, direction, maxDistance)) return false;
  return w->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(*w, triggers), &hitInfo);
}

std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                                   QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  detail::PhysicsWorld* w = Current();
  if (w && Usable(origin, direction, maxDistance))
    w->RaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(*w, triggers), hits);
  return hits;
}

int RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit* results, int capacity, float maxDistance,
                    LayerMask layerMask, QueryTriggerInteraction triggers) {
  if (!results || capacity <= 0) return 0;
  // Keeps its capacity between calls, one buffer per thread, so it stops allocating once it has
  // grown enough.
  thread_local std::vector<RaycastHit> hits;
  hits.clear();
  detail::PhysicsWorld* w = Current();
  if (!w || !Usable(origin, direction, maxDistance)) return 0;
  w->RaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(*w, triggers), hits);
  // All hits are collected before the cut, and they come nearest first, so a short buffer gets the
  // closest ones: 5 hits with a capacity of 3 store the nearest 3 and return 3.
  int count = std::min(int(hits.size()), capacity);
  for (int i = 0; i < count; ++i) results[i] = hits[size_t(i)];
  return count;
}

bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                LayerMask layerMask, QueryTriggerInteraction triggers) {
  hitInfo = RaycastHit{};
  detail::PhysicsWorld* w = Current();
  // Written as !(radius >= 0) so that NaN is refused too; a radius of 0 is accepted.
  if (!w || !Usable(origin, direction, maxDistance) || !(radius >= 0) || !std::isfinite(radius)) return false;
  return w->SphereCast(origin, radius, direction, maxDistance, layerMask, HitTriggers(*w, triggers), &hitInfo);
}

std::vector<Collider*> OverlapSphere(Vector3 position, float radius, LayerMask layerMask,
                                     QueryTriggerInteraction triggers) {
  std::vector<Collider*> found;
  detail::PhysicsWorld* w = Current();
  // Only the position needs checking here; the up vector and the distance 1 are valid fillers for
  // the other arguments.
  if (!w || !(radius >= 0) || !std::isfinite(radius) || !Usable(position, Vector3::up(), 1)) return found;
  w->OverlapSphere(position, radius, layerMask, HitTriggers(*w, triggers), found);
  return found;
}

namespace {
// The colliders' own world (they may not belong to the current one); null when they differ.
detail::PhysicsWorld* PairWorld(Collider& a, Collider& b) {
  detail::ColliderImpl& ia = detail::PhysicsWorld::Of(a);
  detail::ColliderImpl& ib = detail::PhysicsWorld::Of(b);
  // The world of `a` comes first, then that of `b`, and if neither has joined one, the world of
  // a's object. A collider that has no world yet does not count as a mismatch, so a pair can be
  // ignored before it is enabled.
  detail::PhysicsWorld* w = ia.world ? ia.world : ib.world;
  if (!w) w = detail::WorldOf(a.gameObject());
  if ((ia.world && ia.world != w) || (ib.world && ib.world != w)) return nullptr;
  return w;
}
}  // namespace

void IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  if (auto* w = PairWorld(*a, *b)) w->IgnorePair(detail::PhysicsWorld::Of(*a), detail::PhysicsWorld::Of(*b), ignore);
}

bool GetIgnoreCollision(Collider* a, Collider* b) {
  if (!a || !b || a == b) return false;
  detail::PhysicsWorld* w = PairWorld(*a, *b);
  return w && w->Ignored(detail::PhysicsWorld::Of(*a), detail::PhysicsWorld::Of(*b));
}

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // Layers outside 0 to 31 are dropped here, before they reach the world's layer table.
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
  if (auto* w = Current()) w->IgnoreLayers(layerA, layerB, ignore);
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  detail::PhysicsWorld* w = Current();
  // Without a world nothing is ignored, so the answer is false rather than the negation of a
  // missing result.
  return w && !w->LayersCollide(layerA, layerB);
}

}  // namespace engine::Physics
