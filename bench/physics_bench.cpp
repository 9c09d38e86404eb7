// Cost of one physics step of a full level: 300 walls, 150 orbs, 17 minions with their sight
// volumes (radius 15) and 17 flying discs, plus the 34 aiming and look-back rays of one step.
// The full level has the largest arena the level controller makes (119 by 113, walls one 6.94
// cell long); the dense level packs the same objects into 60 by 60 with walls 2 long, so every
// sight volume overlaps about four times as many walls and orbs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

struct Layout {
  float halfWidth, halfDepth;  // arena half extents, world units
  float wallLength;
  int columns;                 // walls per row
};
constexpr Layout kFullLevel{59.5f, 56.5f, 6.94f, 17};
constexpr Layout kDenseLevel{30.0f, 30.0f, 2.0f, 20};

// Small deterministic generator so every run lays out the same level.
struct Lcg {
  std::uint32_t state = 12345;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

struct Level {
  World world;
  std::vector<GameObject*> minions;
  std::vector<GameObject*> discs;
  float clock = 0;

  explicit Level(const Layout& layout) {
    Lcg random;
    world.clock().fixedDeltaTime = kStep;
    const float w = layout.halfWidth, d = layout.halfDepth;
    GameObject* floor = world.CreateGameObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({2 * w, 1, 2 * d});
    const int rows = (300 + layout.columns - 1) / layout.columns;
    const float across = 2 * w / float(layout.columns), along = 2 * d / float(rows);
    for (int i = 0; i < 300; ++i) {
      GameObject* wall = world.CreateGameObject("Wall");
      wall->SetTag("Wall");
      wall->SetLayer(Layers::NameToLayer("Wall"));
      float x = -w + across * (float(i % layout.columns) + 0.5f), z = -d + along * (float(i / layout.columns) + 0.5f);
      wall->transform().SetPositionAndRotation({x, 0.75f, z}, Quaternion::Euler(0, (i % 3 == 0) ? 90.0f : 0.0f, 0));
      wall->AddComponent<BoxCollider>()->SetSize({layout.wallLength, 1.5f, 0.3f});
    }
    for (int i = 0; i < 150; ++i) {
      GameObject* orb = world.CreateGameObject("Orb");
      orb->SetTag("Orb");
      orb->transform().SetPosition({random.Range(-w + 2, w - 2), 0.5f, random.Range(-d + 2, d - 2)});
      auto* sphere = orb->AddComponent<SphereCollider>();
      sphere->SetIsTrigger(true);
      sphere->SetRadius(0.4f);
    }
    int player = Layers::NameToLayer("Player");
    for (int i = 0; i < 17; ++i) {
      GameObject* minion = world.CreateGameObject("Minion");
      minion->SetTag("Player");
      minion->SetLayer(player);
      minion->transform().SetPosition({random.Range(-w + 8, w - 8), 0, random.Range(-d + 8, d - 8)});
      minion->AddComponent<Rigidbody>()->SetIsKinematic(true);
      auto* capsule = minion->AddComponent<CapsuleCollider>();
      capsule->SetCenter({0, 1, 0});
      capsule->SetRadius(0.4f);
      GameObject* sight = world.CreateGameObject("Sight", &minion->transform());
      auto* sphere = sight->AddComponent<SphereCollider>();
      sphere->SetIsTrigger(true);
      sphere->SetRadius(15);
      minions.push_back(minion);

      GameObject* disc = world.CreateGameObject("Disc");
      disc->SetTag("Frisbee");
      disc->transform().SetPosition(minion->transform().position() + Vector3(0, 1, 0));
      disc->AddComponent<Rigidbody>()->SetIsKinematic(true);
      auto* body = disc->AddComponent<SphereCollider>();
      body->SetRadius(0.3f);
      GameObject* pickup = world.CreateGameObject("Pickup", &disc->transform());
      auto* reach = pickup->AddComponent<SphereCollider>();
      reach->SetIsTrigger(true);
      reach->SetRadius(0.6f);
      Physics::IgnoreCollision(capsule, body);
      discs.push_back(disc);
    }
    for (int i = 0; i < 10; ++i) StepOnce();  // settle pairs and buffers
  }

  // What the game does in one physics step: walk, fly, aim, look back, then the step itself.
  void StepOnce() {
    clock += kStep;
    for (size_t i = 0; i < minions.size(); ++i) {
      float phase = clock * 0.5f + float(i);
      minions[i]->transform().Translate(Vector3(std::cos(phase), 0, std::sin(phase)) * 0.08f);
    }
    // Each disc circles its thrower 6 units out at 20 units per second: every move is swept.
    for (size_t i = 0; i < discs.size(); ++i) {
      float phase = clock * 3.33f + float(i);
      Vector3 around = minions[i]->transform().position() + Vector3(std::cos(phase) * 6, 1, std::sin(phase) * 6);
      discs[i]->transform().SetPosition(around);
    }
    LayerMask players = LayerMask::GetMask("Player");
    LayerMask lookBack = ~LayerMask::GetMask("Player", "PhysicObject");
    RaycastHit hit;
    for (size_t i = 0; i < minions.size(); ++i) {
      Transform& t = minions[i]->transform();
      benchmark::DoNotOptimize(Physics::Raycast(t.position() + Vector3::up(), t.forward(), hit, 10, players));
      Vector3 toHand = t.position() + Vector3::up() - discs[i]->transform().position();
      benchmark::DoNotOptimize(Physics::Raycast(discs[i]->transform().position(), toHand, hit, toHand.magnitude(),
                                                lookBack, QueryTriggerInteraction::Ignore));
    }
    world.Step(kStep);
  }
};

void RunLevel(benchmark::State& state, const Layout& layout) {
  Level level(layout);
  for (auto _ : state) level.StepOnce();
  state.counters["colliders"] = level.world.GetSystem<PhysicsSystem>()->colliderCount();
}

void BM_PhysicsStepFullLevel(benchmark::State& state) { RunLevel(state, kFullLevel); }
BENCHMARK(BM_PhysicsStepFullLevel)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepDenseLevel(benchmark::State& state) { RunLevel(state, kDenseLevel); }
BENCHMARK(BM_PhysicsStepDenseLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
