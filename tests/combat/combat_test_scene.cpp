/*
 * Builds the worlds the combat tests run in and the minions, walls and floors placed there. The
 * CombatScene constructor makes its world current and seeds the random source before anything is
 * spawned. SpawnMinion then runs a frame of the whole world, so spawning a second minion also
 * advances the first. Hovering only reads the disc's state, which lets tests poll it between
 * steps.
 */
#include "tests/combat/combat_test_scene.h"

#include "combat/frisbee.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "scenes/combat_prefabs.h"

namespace discarena::testing {

using engine::GameObject;
using engine::Vector3;

CombatScene::CombatScene(float frameSeconds, std::uint64_t seed) : frame(frameSeconds) {
  world.MakeCurrent();
  engine::Random::InitState(seed);
  engine::Log::SetQuiet(true);
}

void FlightTuning(Minion& minion) {
  minion.maxDistance = 10;
  minion.frisbeeSpeed = 20;
  minion.frisbeeReturnSpeed = 8;
  minion.frisbeeReboundBoost = 1.5f;
  minion.linearSmouth = 0.3f;
  minion.angularSpeed = {0, 720, 0};
  minion.onHoldTime = 0.2f;
  minion.reboundOnHoldTime = 0.4f;
  minion.frisbeeScalePerGrowth = 1;
  minion.orbsPerGrowth = 10;
}

TestMinion* SpawnMinion(CombatScene& scene, Vector3 position, Vector3 facing,
                        const std::function<void(TestMinion&)>& tune, int skin) {
  const engine::Prefab prefab{"TestMinion", [](GameObject& root) {
                                auto* minion = root.AddComponent<TestMinion>();
                                CombatPrefabs::DressMinion(root, *minion);
                              }};
  GameObject* object = engine::Instantiate(prefab, position, engine::Quaternion::LookRotation(facing));
  auto* minion = object->GetComponent<TestMinion>();
  minion->skinIndex = skin;
  // Calling an empty std::function throws, hence the check. It runs after the skin is set, so tune
  // may override that too.
  if (tune) tune(*minion);
  scene.Step();
  // Without a navigation mesh the start step leaves the minion where it stands.
  minion->transform().SetPositionAndRotation(position, engine::Quaternion::LookRotation(facing));
  return minion;
}

GameObject* MakeWall(engine::World& world, Vector3 center, Vector3 size, const char* tag) {
  GameObject* wall = world.CreateGameObject(tag);
  wall->SetTag(tag);
  // The layer stays "Wall" whatever the tag, so a box tagged "Reflect" differs only in tag and
  // name.
  wall->SetLayer(engine::Layers::NameToLayer("Wall"));
  wall->transform().SetPosition(center);
  wall->AddComponent<engine::BoxCollider>()->SetSize(size);
  return wall;
}

GameObject* MakeFloor(engine::World& world) {
  GameObject* floor = world.CreateGameObject("Floor");
  auto* box = floor->AddComponent<engine::BoxCollider>();
  // Half the height of 1 below the origin, which puts the top at y = 0.
  box->SetCenter({0, -0.5f, 0});
  box->SetSize({60, 1, 60});
  return floor;
}

bool Hovering(const Minion& minion) {
  const Frisbee& disc = *minion.frisbee;
  // A zero direction alone is not enough: the other conditions rule out a disc in the hand, one on
  // its way back, and one whose throw routine has stopped.
  return disc.isReleased && !disc._onBack && disc._throwDirection == Vector3::zero() && disc._throwRoutine.running();
}

}  // namespace discarena::testing
