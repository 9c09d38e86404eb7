// Star pick-ups: the player's points arrive with the gem icon, an AI's touch only hides the
// star for 0.15 s, one star is collected once however many bodies touch it, and sight spheres
// and discs pass through.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "arena/shape_rectangle.h"
#include "arena/spawner_in_polygon.h"
#include "combat/ai.h"
#include "combat/player.h"
#include "combat/session_hooks.h"
#include "combat/spawner_players.h"
#include "combat/star_prefab.h"
#include "combat/star_triger.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "tests/combat/minion_test_scene.h"

namespace discarena {
namespace {

using engine::GameObject;
using engine::Vector3;
using minion_scene::MinionWorld;

// The fixture hands this same value to the game through hooks.diamondFxDuration, so the flight and
// the checks around its end change together.
constexpr float kFlight = 1.0f;  // seconds a gem icon flies

// The trigger is centred half a unit up with a radius of 0.5, so it reaches from the star's root
// on the ground to one unit above it.
engine::Prefab StarPiece() {
  return {"Star", [](GameObject& root) {
            auto mesh = engine::Meshes::Sphere(0.4f, 8, 6);
            root.AddComponent<engine::MeshRenderer>(mesh, std::make_shared<engine::Material>());
            auto* trigger = root.AddComponent<engine::SphereCollider>();
            trigger->SetIsTrigger(true);
            trigger->SetRadius(0.5f);
            trigger->SetCenter({0, 0.5f, 0});
          }};
}

// Puts one pooled star in the world and replaces the session's hooks with ones that write to the
// fixture: score takes the points, and flights records each icon that is sent off. Tests move a
// body onto the star, step the scene and read those two together with the star's own state.
class StarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    minion_scene::MakeFloor(scene.world);
    GameObject* area = scene.world.CreateGameObject("Shape");
    auto* rectangle = area->AddComponent<ShapeRectangle>();
    rectangle->SetWidthHeight(30, 30);
    GameObject* spawnerObject = scene.world.CreateGameObject("Spawner");
    spawnerObject->AddComponent<SpawnerPlayers>();
    spawner = spawnerObject->AddComponent<SpawnerInPolygon>();
    spawner->shape = rectangle;
    spawner->gameObjectToSpawnersSecond.emplace_back("Star", StarPrefab(StarPiece()));
    pool = &spawner->gameObjectToSpawnersSecond.back();
    // With a single object in the pool, the front of usedList is the star under test, and a later
    // GetObject has to return the same one.
    pool->Quantity = 1;
    // Longer than the second or so that a test here plays, so a respawn does not interfere with
    // the checks.
    pool->respawnTime = 5;
    pool->rotation = false;
    spawner->ObjsSpawner(*pool);
    star = pool->usedList().front().get();

    // The session controller's stand-in: it owns the collect routines and keeps the score.
    GameObject* session = scene.world.CreateGameObject("Session");
    auto* owner = session->AddComponent<engine::Component>();
    SessionHooks& hooks = SessionHooks::Of(scene.world);
    hooks.routineOwner = [owner] { return owner; };
    hooks.score = [this] { return score; };
    hooks.setScore = [this](int value) { score = value; };
    hooks.diamondFxDuration = [] { return kFlight; };
    hooks.diamondFlight = [this](int value, Vector3 at) { flights.push_back({value, at}); };
  }

  // Looked up on each call from the star that SetUp spawned, so it also works while the star is
  // inactive in its pool.
  StarTriger& pickUp() { return *star->GetComponent<StarTriger>(); }
  // Reads the renderer's own switch, not whether the star is active: a star back in its pool is
  // inactive and still counts as shown here.
  bool meshShown() { return star->GetComponent<engine::MeshRenderer>()->enabled(); }
  // A minion started far away, then put where the star is.
  template <class T>
  T* Touching(T* minion) {
    // The step lets the minion go through its first frame far from the star. The touch itself is
    // noticed in a later step, so the caller has to step once more after this returns.
    scene.Step(1);
    minion_scene::Teleport(*minion, star->transform().position());
    return minion;
  }

  struct Flight {
    int value;
    Vector3 at;
  };
  MinionWorld scene;
  SpawnerInPolygon* spawner = nullptr;
  GameObjectSpawnerBase* pool = nullptr;
  GameObject* star = nullptr;
  int score = 0;
  std::vector<Flight> flights;
};

TEST_F(StarTest, PlayersPointsArriveWithTheIcon) {
  star->transform().SetPosition({3, 0, 3});
  Touching(minion_scene::MakePlayer(scene.world, {-12, 0, -12}));
  scene.Step(1);
  ASSERT_TRUE(pickUp().hasCollision);
  // Taken after the step that noticed the touch, so the times below are measured from the end of
  // that step.
  const float touched = scene.time();
  ASSERT_EQ(flights.size(), 1u);
  EXPECT_EQ(flights[0].value, 2);
  EXPECT_NEAR(flights[0].at.x, 3, 1e-4f);
  EXPECT_TRUE(pickUp().onCollectedParticle->isPlaying());

  // The two checks bracket the moment of hiding: the mesh is still there 0.2 s after the touch and
  // gone by 0.4 s.
  scene.StepSeconds(0.2f);
  EXPECT_TRUE(meshShown());  // the icon leaves first
  scene.StepSeconds(0.2f);
  EXPECT_FALSE(meshShown());
  while (scene.time() < touched + kFlight - 0.03f) scene.Step(1);
  // With steps of 0.02 s the loop ends 0.97 to 0.99 s after the touch, just before the icon lands;
  // the next 0.06 s carry the clock past 1 s.
  EXPECT_EQ(score, 0);
  scene.StepSeconds(0.06f);
  EXPECT_EQ(score, 2);
  EXPECT_EQ(flights.size(), 1u);

  // Back in its pool, visible again, ready for another pick-up.
  EXPECT_FALSE(star->activeSelf());
  EXPECT_TRUE(meshShown());
  EXPECT_FALSE(pickUp().hasCollision);
  // This call is part of the scenario as well as a check: it takes the star out of the pool again,
  // without which the second pick-up could not happen.
  ASSERT_EQ(pool->GetObject(), star);
  scene.Step(2);
  EXPECT_TRUE(pickUp().hasCollision);  // the player still stands on it
  EXPECT_EQ(flights.size(), 2u);
}

TEST_F(StarTest, AnAiHidesItAtOnceAndItReturnsAfterAFewFrames) {
  star->transform().SetPosition({3, 0, 3});
  Ai* ai = minion_scene::MakeAi(scene.world, {-12, 0, -12});
  scene.Step(1);
  minion_scene::Launch(scene.world, *ai);
  // Speed zero and the disabled component keep the AI from walking off between the teleport and
  // the end of the wait.
  ai->agent->SetSpeed(0);
  ai->SetEnabled(false);  // stands still on the star
  minion_scene::Teleport(*ai, star->transform().position());
  scene.Step(1);
  ASSERT_TRUE(pickUp().hasCollision);
  EXPECT_FALSE(meshShown());
  const float touched = scene.time();
  while (star->activeSelf() && scene.time() < touched + 1) scene.Step(1);
  // The loop above gives up after one second, so a star that stays active fails here instead of
  // hanging the test. The tolerance is one and a half steps of 0.02 s.
  EXPECT_NEAR(scene.time() - touched, 0.15f, 0.03f);
  EXPECT_TRUE(flights.empty());
  EXPECT_EQ(score, 0);
  EXPECT_EQ(pool->respawnTimer().size(), 1u);
}

TEST_F(StarTest, TwoBodiesInOneFrameCollectOnce) {
  Player* first = minion_scene::MakePlayer(scene.world, {-12, 0, -12});
  Player* second = minion_scene::MakePlayer(scene.world, {12, 0, 12});
  scene.Step(1);
  // Both bodies are placed before the same step, 0.2 to either side of the star and so within its
  // 0.5 radius.
  minion_scene::Teleport(*first, star->transform().position() + Vector3{0.2f, 0, 0});
  minion_scene::Teleport(*second, star->transform().position() - Vector3{0.2f, 0, 0});
  scene.Step(1);
  EXPECT_EQ(flights.size(), 1u);
  // Waits beyond the end of the flight: a second collection would by then have raised the score to
  // 4.
  scene.StepSeconds(kFlight + 0.2f);
  EXPECT_EQ(score, 2);
  EXPECT_EQ(pool->respawnTimer().size(), 1u);
}

TEST_F(StarTest, SightSpheresAndDiscsDoNotCollect) {
  star->transform().SetPosition({0, 0, 0});
  Ai* ai = minion_scene::MakeAi(scene.world, {-12, 0, -12});
  scene.Step(1);
  minion_scene::Launch(scene.world, *ai);
  ai->agent->SetSpeed(0);
  minion_scene::Teleport(*ai, {6, 0, 0});  // the star is well inside its sight sphere
  GameObject* disc = scene.world.CreateGameObject("Disc");  // a disc-like body tagged "Frisbee"
  disc->SetTag("Frisbee");
  // Centred where the star's trigger is centred and smaller than it (0.3 against 0.5), so the two
  // surely overlap.
  disc->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  disc->transform().SetPosition({0, 0.5f, 0});
  scene.Step(5);
  EXPECT_FALSE(pickUp().hasCollision);
  EXPECT_TRUE(meshShown());
  EXPECT_TRUE(star->activeSelf());
}

}  // namespace
}  // namespace discarena
