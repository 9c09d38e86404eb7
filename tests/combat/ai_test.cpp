// The AI's decisions in small scenes: fleeing inside half the throw range, attacking only
// `delay` after play begins or after a catch and never with the disc out, the choice of the
// minion to attack, the sight lists, the arrival tests, and an aiming ray that sees bodies only.

#include <gtest/gtest.h>

#include <algorithm>

#include "combat/ai.h"
#include "combat/frisbee.h"
#include "combat/player.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "tests/combat/minion_test_scene.h"

namespace discarena {
namespace {

using engine::Vector3;
using minion_scene::MinionWorld;

class AiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    minion_scene::MakeFloor(scene.world);
    ai = minion_scene::MakeAi(scene.world, {0, 0, 0});
    scene.Step(1);
    EXPECT_FALSE(ai->gameObject().activeSelf());  // hidden after its first frame
    minion_scene::Launch(scene.world, *ai);
    EXPECT_TRUE(ai->gameObject().activeSelf());
    ai->agent->SetSpeed(0);  // stands still unless a test lets it walk
    minion_scene::Teleport(*ai, {0, 0, 0});
    minion_scene::Face(*ai, {0, 0, 1});
    here = ai->transform().position();
  }

  // A player minion that stands where it is put, first started far away (out of sight).
  Player* Enemy(Vector3 offset) {
    Player* enemy = minion_scene::MakePlayer(scene.world, {18, 0, -18});
    scene.Step(1);
    minion_scene::Teleport(*enemy, here + offset);
    return enemy;
  }

  MinionWorld scene;
  Ai* ai = nullptr;
  Vector3 here;
};

TEST_F(AiTest, SightSphereIsOneAndAHalfRanges) {
  EXPECT_FLOAT_EQ(ai->triggerCollider->radius(), ai->maxDistance * 1.5f);
  EXPECT_EQ(ai->state, Ai::State::Roaming);
}

struct FleeCase {
  float distance;
  bool hunting;  // the end game's hunt is on: flee only inside a quarter of the range
  bool flees;
};

class AiFleeTest : public AiTest, public ::testing::WithParamInterface<FleeCase> {};

TEST_P(AiFleeTest, FleesOnlyInsideHalfTheThrowRangeAQuarterWhenHunting) {
  ASSERT_EQ(ai->maxDistance, 10.0f);
  if (GetParam().hunting) {
    ai->canPlay = true;
    ai->timer = 0;
    ai->huntAfterQuiet = 0;
    ai->huntFleeFraction = 0.25f;
  }
  ai->state = Ai::State::Attacking;
  Enemy({GetParam().distance, 0, 0});
  scene.Step(1);
  ASSERT_EQ(ai->_playersInSight.size(), 1u);
  EXPECT_EQ(ai->_run, GetParam().flees);
  if (GetParam().flees) {
    EXPECT_EQ(ai->state, Ai::State::Roaming);
    EXPECT_LT(ai->agent->destination().x, here.x - 5);  // away from the enemy on +x
  }
}

INSTANTIATE_TEST_SUITE_P(Distances, AiFleeTest,
                         ::testing::Values(FleeCase{4.9f, false, true}, FleeCase{5.0f, false, false},
                                           FleeCase{4.9f, true, false}, FleeCase{2.4f, true, true}));

TEST_F(AiTest, AttacksOnlyDelayAfterPlayBeginsOrACatchAndNeverWithTheDiscOut) {
  Enemy({0, 0, 8});  // straight ahead, in sight, outside the flee range
  scene.Step(1);
  ASSERT_EQ(ai->_playersInSight.size(), 1u);

  // Countdown: timer infinite, no attack however long.
  for (int frame = 0; frame < 150; ++frame) {
    scene.Step(1);
    ASSERT_NE(ai->state, Ai::State::Attacking);
  }

  auto firstAttack = [&](float limitSeconds) {
    for (int frame = 0; frame < int(limitSeconds / minion_scene::kFrame); ++frame) {
      scene.Step(1);
      if (ai->state == Ai::State::Attacking) return scene.time();
    }
    return -1.0f;
  };

  // Play begins.
  ai->canPlay = true;
  ai->timer = scene.time();
  const float playBegan = scene.time();
  const float attacked = firstAttack(3);
  EXPECT_GT(attacked, playBegan + ai->delay);
  EXPECT_LE(attacked, playBegan + ai->delay + 2 * minion_scene::kFrame);

  // Aimed at the enemy straight ahead: the throw starts and the AI roams again.
  scene.Step(1);
  EXPECT_TRUE(ai->frisbee->isReleased);
  EXPECT_TRUE(minion_scene::TriggerSet(*ai, "Throw"));
  EXPECT_EQ(ai->state, Ai::State::Roaming);

  // With the disc out it never attacks.
  for (int frame = 0; frame < 150; ++frame) {
    scene.Step(1);
    ASSERT_NE(ai->state, Ai::State::Attacking);
  }

  // Caught: another `delay` to wait.
  ai->frisbee->isReleased = false;
  ai->OnFrisbeeCaught();
  const float caught = scene.time();
  EXPECT_EQ(ai->timer, caught);
  const float again = firstAttack(3);
  EXPECT_GT(again, caught + ai->delay);
  EXPECT_LE(again, caught + ai->delay + 2 * minion_scene::kFrame);
}

struct TargetCase {
  float factor;          // playerDistanceFactor
  float player, rival;   // distances of the player (seen first) and of a rival AI, to either side
  bool rivalChosen;
};

class AiTargetTest : public AiTest, public ::testing::WithParamInterface<TargetCase> {};

// Neither target is on the facing line, so no throw ends the attack while the test looks.
TEST_P(AiTargetTest, AttacksTheFirstSeenOrTheNearestWithThePlayerWeighedAndKeepsItsChoice) {
  const TargetCase& c = GetParam();
  ai->playerDistanceFactor = c.factor;
  Player* player = Enemy({-c.player, 0, 0});
  scene.Step(1);
  Ai* rival = minion_scene::MakeAi(scene.world, {18, 0, -18});
  scene.Step(1);
  minion_scene::Launch(scene.world, *rival);
  rival->agent->SetSpeed(0);
  minion_scene::Teleport(*rival, here + Vector3{c.rival, 0, 0});
  scene.Step(1);
  ASSERT_EQ(ai->_playersInSight.size(), 2u);
  ASSERT_EQ(ai->_playersInSight.front().get(), player);

  ai->canPlay = true;
  ai->timer = scene.time() - 10;
  scene.Step(2);
  ASSERT_EQ(ai->state, Ai::State::Attacking);
  Minion* chosen = c.rivalChosen ? static_cast<Minion*>(rival) : player;
  Minion* other = c.rivalChosen ? static_cast<Minion*>(player) : rival;
  EXPECT_LT(Vector3::Distance(ai->agent->destination(), chosen->transform().position()), 0.5f);

  // The other one stepping closer (still outside the flee range) does not turn the attack.
  const Vector3 side = (other->transform().position() - here).normalized();
  minion_scene::Teleport(*other, here + side * 5.5f);
  scene.Step(3);
  ASSERT_EQ(ai->state, Ai::State::Attacking);
  EXPECT_LT(Vector3::Distance(ai->agent->destination(), chosen->transform().position()), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Choices, AiTargetTest,
                         ::testing::Values(TargetCase{0, 9, 6, false},   // standard: the first seen
                                           TargetCase{1, 9, 6, true},    // the nearest
                                           TargetCase{1, 6, 9, false},
                                           TargetCase{2, 6, 13, false},  // 12 against 13
                                           TargetCase{2, 7, 13, true}));  // 14 against 13

TEST_F(AiTest, StandsAndKeepsItsAimUntilTheDiscLeavesTheHand) {
  Enemy({0, 0, 8});
  ai->canPlay = true;
  ai->timer = scene.time() - 10;  // long since play began
  ai->agent->SetSpeed(3.5f);
  for (int frame = 0; frame < 20 && !ai->frisbee->isReleased; ++frame) scene.Step(1);
  ASSERT_TRUE(ai->frisbee->isReleased);  // aimed and threw
  ASSERT_TRUE(ai->WindingUp());
  const Vector3 aim = ai->transform().forward();
  // Orbs about would turn it away; the test scene's animator never releases the disc.
  engine::Instantiate(minion_scene::OrbTemplate(), here + Vector3{-5, 0, -3}, engine::Quaternion::identity());
  scene.StepSeconds(0.5f);
  EXPECT_TRUE(ai->agent->isStopped());
  EXPECT_GT(Vector3::Dot(ai->transform().forward(), aim), 0.999f);
  scene.StepSeconds(Ai::kWindUpLimit);
  EXPECT_FALSE(ai->WindingUp());  // a release that never comes does not hold it forever
  EXPECT_FALSE(ai->agent->isStopped());
}

TEST_F(AiTest, OrbsAreListedOnceMinionsOncePerEntry) {
  engine::GameObject* orb = engine::Instantiate(minion_scene::OrbTemplate(), here + Vector3{6, 0, 0}, engine::Quaternion::identity());
  Player* other = Enemy({8, 0, 0});
  scene.Step(1);
  ASSERT_EQ(ai->_orbsPositions.size(), 1u);
  ASSERT_EQ(ai->_playersInSight.size(), 1u);

  auto& orbCollider = *orb->GetComponent<engine::SphereCollider>();
  auto& body = *other->capsuleCollider;
  ai->OnTriggerEnter(orbCollider);
  ai->OnTriggerEnter(body);
  EXPECT_EQ(ai->_orbsPositions.size(), 1u);
  EXPECT_EQ(ai->_playersInSight.size(), 2u);
  ai->OnTriggerExit(body);
  EXPECT_EQ(ai->_playersInSight.size(), 1u);
}

TEST_F(AiTest, OrbStaysListedWhileInSightAndLeavesWithIt) {
  // Touching the body and the sight sphere at once; the AI cannot walk, so it never arrives.
  engine::GameObject* orb =
      engine::Instantiate(minion_scene::OrbTemplate(), here + Vector3{0.6f, 0, 0}, engine::Quaternion::identity());
  scene.Step(1);
  ASSERT_EQ(ai->_orbsPositions.size(), 1u);
  EXPECT_EQ(ai->state, Ai::State::Collecte);
  orb->transform().SetPosition(here + Vector3{3, 0, 0});  // leaves the body, still in sight
  scene.Step(2);
  EXPECT_EQ(ai->_orbsPositions.size(), 1u);
  orb->transform().SetPosition(here + Vector3{16, 0, 0});  // out of sight
  scene.Step(2);
  EXPECT_TRUE(ai->_orbsPositions.empty());
  EXPECT_EQ(ai->state, Ai::State::Roaming);
  EXPECT_TRUE(orb->activeSelf());  // seen, never collected
}

TEST_F(AiTest, SightSpheresAreNotTakenForMinions) {
  Ai* other = minion_scene::MakeAi(scene.world, {18, 0, -18});
  scene.Step(1);
  minion_scene::Launch(scene.world, *other);
  other->agent->SetSpeed(0);
  minion_scene::Teleport(*other, here + Vector3{20, 0, 0});  // spheres overlap, bodies out of each other's sight
  scene.Step(2);
  EXPECT_TRUE(ai->_playersInSight.empty());
  EXPECT_TRUE(other->_playersInSight.empty());
  minion_scene::Teleport(*other, here + Vector3{12, 0, 0});
  scene.Step(2);
  EXPECT_EQ(ai->_playersInSight.size(), 1u);
  EXPECT_EQ(other->_playersInSight.size(), 1u);
}

TEST_F(AiTest, AimingRaySeesOtherBodiesOnlyWithinRange) {
  minion_scene::Face(*ai, {0, 0, 1});
  scene.Step(1);
  EXPECT_FALSE(ai->AimingAtMinion());  // own body and own sight sphere do not count

  // Another AI beside the line: its sight sphere covers the ray, its body does not.
  Ai* beside = minion_scene::MakeAi(scene.world, {18, 0, -18});
  scene.Step(1);
  minion_scene::Teleport(*beside, here + Vector3{4, 0, 5});
  scene.Step(1);
  EXPECT_FALSE(ai->AimingAtMinion());

  Player* far = Enemy({0, 0, 12});
  scene.Step(1);
  EXPECT_FALSE(ai->AimingAtMinion());
  minion_scene::Teleport(*far, here + Vector3{0, 0, 8});
  scene.Step(1);
  EXPECT_TRUE(ai->AimingAtMinion());
}

TEST_F(AiTest, CollectingNeedsExactlyZeroLeftRoamingLessThanOne) {
  ai->SetEnabled(false);  // the predicates alone, on a walking agent
  ai->agent->SetSpeed(3.5f);
  ASSERT_TRUE(ai->agent->SetDestination(here + Vector3{5, 0, 0}));
  bool sawNear = false;
  for (int frame = 0; frame < 200; ++frame) {
    scene.Step(1);
    const float left = ai->agent->remainingDistance();
    if (left > 0 && left < 1) {
      sawNear = true;
      EXPECT_TRUE(ai->RoamingHasArrived());
      EXPECT_FALSE(ai->CollecteHasArrived()) << "left " << left;
    }
    if (left == 0) break;
  }
  EXPECT_TRUE(sawNear);
  EXPECT_EQ(ai->agent->remainingDistance(), 0.0f);
  EXPECT_TRUE(ai->CollecteHasArrived());
}

TEST_F(AiTest, WalksToASeenOrbAndCollectsIt) {
  ai->agent->SetSpeed(3.5f);
  engine::GameObject* orb = engine::Instantiate(minion_scene::OrbTemplate(), here + Vector3{4, 0, 3}, engine::Quaternion::identity());
  bool collecting = false;
  for (int frame = 0; frame < 300 && orb->activeSelf(); ++frame) {
    scene.Step(1);
    collecting = collecting || ai->state == Ai::State::Collecte;
  }
  EXPECT_TRUE(collecting);
  EXPECT_FALSE(orb->activeSelf());
  EXPECT_EQ(ai->rawOrbsCollected(), 1);
  scene.Step(1);
  EXPECT_TRUE(ai->_orbsPositions.empty());
  EXPECT_EQ(ai->state, Ai::State::Roaming);
}

// An orb in a walled-off pen gives a partial path: the AI walks to its end and then moves on
// instead of standing there waiting to arrive.
TEST_F(AiTest, AnOrbOutOfReachIsGivenUpWithinTwoSeconds) {
  auto* surface = scene.world.CreateGameObject("PenSurface")->AddComponent<engine::NavMeshSurface>();
  surface->SetCollectObjects(engine::CollectObjects::Children);
  surface->AddSource(engine::NavMeshBuildSource::Box({0, -0.5f, 0}, {40, 1, 40}));
  const Vector3 pen{8, 0, 0};
  for (const Vector3 side : {Vector3{3, 0, 0}, Vector3{-3, 0, 0}, Vector3{0, 0, 3}, Vector3{0, 0, -3}}) {
    const Vector3 size = side.x != 0 ? Vector3{0.6f, 2, 6.6f} : Vector3{6.6f, 2, 0.6f};
    engine::NavMeshBuildSource wall = engine::NavMeshBuildSource::Box(pen + side + Vector3{0, 1, 0}, size);
    wall.area = engine::NavMeshAreas::NotWalkable;
    surface->AddSource(wall);
  }
  ASSERT_TRUE(surface->BuildNavMesh());
  ai->agent->SetSpeed(3.5f);
  minion_scene::Teleport(*ai, {0, 0, 0});
  engine::GameObject* orb = engine::Instantiate(minion_scene::OrbTemplate(), pen, engine::Quaternion::identity());
  bool collecting = false;
  float still = 0, longestStill = 0;
  for (int frame = 0; frame < int(8 / minion_scene::kFrame); ++frame) {
    scene.Step(1);
    collecting = collecting || ai->state == Ai::State::Collecte;
    still = ai->agent->velocity().magnitude() < 0.05f ? still + minion_scene::kFrame : 0;
    longestStill = std::max(longestStill, still);
  }
  EXPECT_TRUE(collecting) << "the orb was never seen";
  EXPECT_TRUE(orb->activeSelf());
  EXPECT_EQ(ai->rawOrbsCollected(), 0) << "collected from afar";
  EXPECT_NE(ai->state, Ai::State::Collecte);
  EXPECT_LE(longestStill, 2.0f);
}

}  // namespace
}  // namespace discarena
