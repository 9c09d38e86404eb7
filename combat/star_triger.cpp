/*
 * Turns a body's touch into a collect: the touch handler sets `hasCollision`, starts a coroutine,
 * on another component where it can, and plays the effect. The coroutine hides the mesh, waits,
 * pays the points if the player made the touch, then restores the star and hands its root to the
 * spawner. The star may be destroyed during a wait, so its reference is tested again after each
 * one.
 */
#include "combat/star_triger.h"

#include "arena/spawner_in_polygon.h"
#include "combat/player.h"
#include "combat/session_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace discarena {

void StarTriger::Start() {
  if (!root) root = &gameObject();
}

engine::GameObject* StarTriger::Root() {
  if (!root) root = &gameObject();
  return root.get();
}

void StarTriger::ShowMesh(StarTriger& star, bool visible) {
  if (engine::GameObject* object = star.Root()) {
    if (auto* mesh = object->GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(visible);
  }
}

void StarTriger::OnTriggerEnter(engine::Collider& other) {
  // Bodies only: a minion's sight sphere is a trigger on a "Player" object too.
  if (other.isTrigger() || !other.CompareTag("Player") || hasCollision) return;
  const bool byPlayer = other.GetComponentInParent<Player>() != nullptr;
  const engine::Vector3 position = transform().position();

  // Runs on an owner that stays active while the star is back in its pool.
  SessionHooks& hooks = SessionHooks::Of(world());
  engine::Component* owner = hooks.RoutineOwner();
  if (!owner || !owner->isActiveAndEnabled()) owner = SpawnerInPolygon::spawner();
  // The star itself is the last resort, used when neither the session's owner nor the spawner is
  // active.
  if (!owner || !owner->isActiveAndEnabled()) owner = this;
  hasCollision = true;
  owner->StartCoroutine(Collect(this, hooks, byPlayer, position));
  if (engine::ParticleSystem* effect = onCollectedParticle.get()) {
    effect->gameObject().SetActive(true);
    effect->Play();
  }
}

engine::Routine StarTriger::Collect(engine::Ref<StarTriger> star, SessionHooks& hooks, bool byPlayer,
                                   engine::Vector3 position) {
  if (byPlayer) {
    // Read before the first wait, so the points are still paid if the star is gone by the time the
    // icon lands.
    const int points = star->scoreToAdd;
    hooks.DiamondFlight(points, position);
    co_await engine::WaitForSeconds{kPlayerHideDelay};
    if (star) ShowMesh(*star, false);
    // The flight's duration counts from the touch, so the delay already spent is taken off: 1 s
    // leaves 0.7 s, while 0.3 s or less pays the points at once.
    const float rest = hooks.DiamondFxDuration() - kPlayerHideDelay;
    if (rest > 0) co_await engine::WaitForSeconds{rest};
    hooks.SetScore(hooks.Score() + points);
  } else {
    ShowMesh(*star, false);
    co_await engine::WaitForSeconds{kAiReturnDelay};
  }
  if (star) {
    // Mesh and flag are restored before the return because `Start` resets neither; a reused star
    // would otherwise stay hidden and ignore touches.
    ShowMesh(*star, true);
    star->hasCollision = false;
    if (SpawnerInPolygon* spawner = SpawnerInPolygon::spawner()) spawner->ReturnGameObject(star->Root());
  }
  co_await engine::NextFrame{};
}

}  // namespace discarena
