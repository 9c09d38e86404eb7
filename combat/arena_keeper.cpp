/*
 * Keeps the physics bodies below this object inside the arena's shape by clamping their positions
 * each physics step.
 */
#include "combat/arena_keeper.h"

#include "arena/spawner_in_polygon.h"
#include "engine/physics/rigidbody.h"

namespace discarena {

void ArenaKeeper::Start() {
  _bodies.clear();
  // Passing true also collects bodies on inactive children, which may be activated later.
  for (engine::Rigidbody* body : GetComponentsInChildren<engine::Rigidbody>(true)) _bodies.emplace_back(body);
}

void ArenaKeeper::FixedUpdate() {
  const SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  if (!spawner || !spawner->shape) return;
  const Shape& arena = *spawner->shape;
  for (const engine::Ref<engine::Rigidbody>& ref : _bodies) {
    engine::Rigidbody* body = ref.get();
    if (!body || body->isKinematic()) continue;
    const engine::Vector3 at = body->position();
    const engine::Vector3 inside = ClampIntoBounds(arena, at, inset);
    if (inside.x == at.x && inside.z == at.z) continue;
    engine::Vector3 velocity = body->velocity();
    // Only the outward part is stopped: clamped from x 10.5 to 10, a speed of 3 becomes 0, while
    // -3 is kept.
    if ((inside.x < at.x && velocity.x > 0) || (inside.x > at.x && velocity.x < 0)) velocity.x = 0;
    if ((inside.z < at.z && velocity.z > 0) || (inside.z > at.z && velocity.z < 0)) velocity.z = 0;
    body->SetPosition(inside);
    body->SetVelocity(velocity);
  }
}

}  // namespace discarena
