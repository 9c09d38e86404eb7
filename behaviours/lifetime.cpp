/*
 * Ends or extends object lifetimes through component hooks: a delayed destroy, detached children,
 * a coroutine that gives pooled objects back, and an exemption from scene changes. Detached
 * children no longer go down with their old parent, so with autoDestroy OnDestroy removes them
 * itself unless the game is quitting.
 */
#include "behaviours/lifetime.h"

#include <utility>

#include "arena/spawner_in_polygon.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace discarena {

namespace {
// Function-local, so it exists before its first use whatever the static initialisation order; one
// query serves all instances.
std::function<bool()>& QuitQuery() {
  static std::function<bool()> query;
  return query;
}
}  // namespace

void AutoDestroy::Start() { engine::Destroy(&gameObject(), time); }

void ChildrenDetach::Start() {
  engine::Transform* parent = transform().parent();
  for (auto& child : Children) {
    if (engine::Transform* moved = child.get()) moved->SetParent(parent);
  }
}

void ChildrenDetach::OnDestroy() {
  if (!autoDestroy || GameQuitting(world())) return;
  for (auto& child : Children) {
    if (engine::Transform* owned = child.get()) engine::Destroy(&owned->gameObject());
  }
}

void ChildrenDetach::SetGameQuitQuery(std::function<bool()> query) { QuitQuery() = std::move(query); }

bool ChildrenDetach::GameQuitting(const engine::World& world) {
  if (world.quitting()) return true;
  auto& query = QuitQuery();
  return query && query();
}

void ReturnObjTimer::OnEnable() {
  // Redrawn on each activation, so a reused object gets a fresh wait.
  timerToDestroy = engine::Random::Range(mintime, maxTime);
  StartCoroutine(ReturnLater());
}

engine::Routine ReturnObjTimer::ReturnLater() {
  co_await engine::WaitForSeconds{timerToDestroy};
  if (SpawnerInPolygon* spawner = SpawnerInPolygon::spawner()) spawner->ReturnGameObject(&gameObject());
}

void DontDestroy::Awake() { world().DontDestroyOnLoad(gameObject()); }

}  // namespace discarena
