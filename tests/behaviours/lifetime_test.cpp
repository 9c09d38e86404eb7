/*
 * Checks behaviours that remove, keep, scale or time objects by running them in a World stepped by
 * hand. Each test builds its own World, adds the component under test, steps a known number of
 * frames and compares the objects with the time passed. Objects that may be destroyed are watched
 * through Ref, which turns false once its object is gone. Settings reached through static calls
 * are put back inside the loops that change them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "arena/node.h"
#include "arena/shape_rectangle.h"
#include "arena/spawner_in_polygon.h"
#include "behaviours/lifetime.h"
#include "behaviours/performance_indicator.h"
#include "behaviours/physics_manager.h"
#include "behaviours/prop_motion.h"
#include "behaviours/random_looks.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace discarena;

namespace {

constexpr float kLifetimeFrame = 0.05f;

// A 20 × 10 arena whose spawner places `count` timed orbs that never respawn.
SpawnerInPolygon* OrbSpawner(World& world, int count) {
  GameObject* arena = world.CreateGameObject("arena");
  GameObject* corner = world.CreateGameObject("corner", &arena->transform());
  corner->transform().SetPosition({10, 0, 5});
  auto* rectangle = arena->AddComponent<ShapeRectangle>();
  rectangle->node1 = corner->AddComponent<Node>();
  rectangle->OnValidate();
  auto* spawner = arena->AddComponent<SpawnerInPolygon>();
  spawner->shape = rectangle;
  spawner->gameObjectToSpawnersFirst.emplace_back(
      "Orb", Prefab{"orb", [](GameObject& orb) {
                      auto* timer = orb.AddComponent<ReturnObjTimer>();
                      timer->mintime = 1;
                      timer->maxTime = 5;
                    }});
  spawner->gameObjectToSpawnersFirst.back().Quantity = float(count);
  spawner->gameObjectToSpawnersFirst.back().respawn = false;
  return spawner;
}

TEST(Lifetime, TimedOrbsGoBackToTheirPoolBetweenTheirBoundsAndWaitAgainWhenReactivated) {
  Random::InitState(3);
  World world;
  SpawnerInPolygon* spawner = OrbSpawner(world, 30);
  spawner->InitPLayer();
  auto& pool = spawner->gameObjectToSpawnersFirst.back();
  // A copy, because the pool's own list empties as the orbs go back.
  std::vector<Ref<GameObject>> orbs = pool.usedList();
  ASSERT_EQ(orbs.size(), 30u);

  std::map<GameObject*, double> returnedAt;
  const double placed = Time::timeAsDouble();
  while (Time::timeAsDouble() - placed < 5.5) {
    world.Step(kLifetimeFrame);
    for (auto& orb : orbs)
      if (!orb->activeSelf() && !returnedAt.count(orb.get())) returnedAt[orb.get()] = Time::timeAsDouble() - placed;
  }
  ASSERT_EQ(returnedAt.size(), orbs.size());
  double earliest = 10, latest = 0;
  for (auto& [orb, after] : returnedAt) {
    EXPECT_GE(after, 1.0);
    EXPECT_LE(after, 5.0 + kLifetimeFrame);
    earliest = std::min(earliest, after);
    latest = std::max(latest, after);
  }
  // If the 30 waits are spread evenly over 1 to 5 s, about a quarter fall below 2 and a quarter
  // above 4. One fixed wait shared by the orbs would fail at least one of these checks.
  EXPECT_LT(earliest, 2.0);
  EXPECT_GT(latest, 4.0);
  EXPECT_TRUE(pool.usedList().empty());

  // Taken out again, switched off half-way through its wait and on again: a fresh wait.
  GameObject* orb = pool.GetObject();
  auto* timer = orb->GetComponent<ReturnObjTimer>();
  const float firstWait = timer->timerToDestroyValue();
  // Whole frames, rounded down: a wait of 3.05 s gives 30.5, so 30 frames, and the orb is still
  // out when it is switched off.
  world.StepFrames(int(firstWait / 2 / kLifetimeFrame), kLifetimeFrame);
  orb->SetActive(false);
  orb->SetActive(true);
  const double restarted = Time::timeAsDouble();
  // Read after the restart, since switching on draws a new wait. The loop below gives up at 6 s,
  // past the longest wait, so a timer that never fires fails the comparison instead of hanging.
  const float secondWait = timer->timerToDestroyValue();
  while (orb->activeSelf() && Time::timeAsDouble() - restarted < 6) world.Step(kLifetimeFrame);
  EXPECT_NEAR(Time::timeAsDouble() - restarted, secondWait, kLifetimeFrame + 1e-3);
}

// The children first move up to the holder, so destroying the splash does not take them along by
// parenthood. They go only when autoDestroy is set and neither the world nor the game is quitting.
TEST(Lifetime, ChildrenDetachMovesChildrenUpAndDestroysThemUnlessQuitting) {
  struct Case {
    const char* name;
    bool autoDestroy, worldQuits, gameQuits, childrenGone;
  };
  for (Case c : {Case{"destroyed with it", true, false, false, true},
                 Case{"kept without autoDestroy", false, false, false, false},
                 Case{"kept while the world quits", true, true, false, false},
                 Case{"kept while the game quits", true, false, true, false}}) {
    SCOPED_TRACE(c.name);
    World world;
    auto* holder = world.CreateGameObject("holder");
    auto* object = world.CreateGameObject("splash", &holder->transform());
    auto* first = world.CreateGameObject("drop1", &object->transform());
    auto* second = world.CreateGameObject("drop2", &object->transform());
    AddConfigured<ChildrenDetach>(*object, [&](ChildrenDetach& detach) {
      detach.Children = {&first->transform(), &second->transform()};
      detach.autoDestroy = c.autoDestroy;
    });
    world.Step(kLifetimeFrame);
    EXPECT_EQ(first->transform().parent(), &holder->transform());
    EXPECT_EQ(second->transform().parent(), &holder->transform());

    Ref<GameObject> firstRef = first, secondRef = second;
    if (c.worldQuits) world.Quit();
    if (c.gameQuits) ChildrenDetach::SetGameQuitQuery([] { return true; });
    world.Destroy(object);
    world.Step(kLifetimeFrame);
    // The query is static and would outlive this case; an empty one keeps the next case from
    // seeing the game as quitting.
    ChildrenDetach::SetGameQuitQuery({});
    EXPECT_EQ(!firstRef, c.childrenGone);
    EXPECT_EQ(!secondRef, c.childrenGone);
  }
}

TEST(Lifetime, AutoDestroyAndDontDestroy) {
  World world;
  SceneManager::Register("next", {});
  auto* flash = world.CreateGameObject("flash");
  AddConfigured<AutoDestroy>(*flash, [](AutoDestroy& destroy) { destroy.time = 0.5f; });
  auto* keeper = world.CreateGameObject("music");
  keeper->AddComponent<DontDestroy>();
  Ref<GameObject> flashRef = flash, keeperRef = keeper;
  // Nine frames are 0.45 s, short of the 0.5 s set; three more make 0.60 s, past it.
  world.StepFrames(9, kLifetimeFrame);
  EXPECT_TRUE(flashRef);
  world.StepFrames(3, kLifetimeFrame);
  EXPECT_FALSE(flashRef);
  SceneManager::LoadScene("next");
  world.Step(kLifetimeFrame);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "next");
  EXPECT_TRUE(keeperRef);
}

// maxScale is the size of the random part, not an upper limit: x runs from 1 to 1 + 0.5 = 1.5,
// while a zero leaves y and z at exactly 1. The scale is read without a step, so it must be set as
// the component is added.
TEST(RandomLooks, RandomScaleAddsUpToMaxScaleOnEachAxis) {
  Random::InitState(8);
  World world;
  float lowest = 10, highest = 0;
  for (int i = 0; i < 200; ++i) {
    auto* star = world.CreateGameObject("star");
    AddConfigured<RandomScale>(*star, [](RandomScale& scale) {
      scale.minScale = {1, 1, 1};
      scale.maxScale = {0.5f, 0, 0};
    });
    const Vector3 s = star->transform().localScale();
    ASSERT_GE(s.x, 1.0f);
    ASSERT_LE(s.x, 1.5f);
    ASSERT_EQ(s.y, 1.0f);
    ASSERT_EQ(s.z, 1.0f);
    lowest = std::min(lowest, s.x);
    highest = std::max(highest, s.x);
  }
  // The bounds are the outer tenths of the 0.5 range. With 200 even draws, the chance of missing
  // one is 0.9 to the power 200, practically nil.
  EXPECT_LT(lowest, 1.05f);
  EXPECT_GT(highest, 1.45f);
}

TEST(PerformanceIndicatorTest, ShowsTheMeanFrameTimeOfTheLastSecondInTheCorner) {
  World world;
  auto* indicator = world.CreateGameObject("perf")->AddComponent<PerformanceIndicator>();
  world.StepFrames(40, 0.02f);
  // 40 frames are 0.8 s: no full second has been measured yet, so nothing is shown.
  EXPECT_EQ(indicator->display, "");
  world.StepFrames(12, 0.02f);  // a steady 50 frames per second for just over a second
  EXPECT_EQ(indicator->display, "Perf: 20.0ms");
  EXPECT_FALSE(indicator->useGUILayout);

  // Drawn as a shadowed label over everything: black quads and white quads at the GUI's order.
  const FramePacket& packet = RenderSystem::Of(world).lastPacket();
  int black = 0, white = 0;
  for (const UiQuad& quad : packet.uiQuads) {
    if (quad.sortOrder != ui::UiSystem::kGuiSortOrder) continue;
    black += quad.color.r == 0 && quad.color.g == 0 && quad.color.b == 0;
    white += quad.color.r == 1 && quad.color.g == 1 && quad.color.b == 1;
  }
  // Without this the equality below would also hold for 0 and 0, when nothing is drawn.
  EXPECT_GT(black, 5);
  EXPECT_EQ(black, white);
}

// The ball has no gravity or drag and moves at 1 unit per second, so its x is the simulated time:
// 2 after two seconds of automatic stepping, 1 when the manager steps at half speed. In the
// automatic case the manager's timer must stay at 0, which shows that it leaves the stepping
// alone.
TEST(PhysicsManagerTest, StepsPhysicsAtHalfSpeedOnlyWhenAutomaticSimulationIsOff) {
  for (bool automatic : {true, false}) {
    SCOPED_TRACE(automatic ? "automatic" : "manual");
    World world;
    Physics::SetAutoSimulation(automatic);
    auto* ball = world.CreateGameObject("ball");
    ball->AddComponent<SphereCollider>();
    auto* body = ball->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(0);
    body->SetVelocity({1, 0, 0});
    auto* manager = world.CreateGameObject("physics")->AddComponent<PhysicsManager>();
    world.StepFrames(100, 0.02f);  // two seconds
    EXPECT_NEAR(ball->transform().position().x, automatic ? 2.0f : 1.0f, 0.05f);
    if (automatic) {
      EXPECT_EQ(manager->timerValue(), 0.0f);
    }
    Physics::SetAutoSimulation(true);
  }
}

}  // namespace
