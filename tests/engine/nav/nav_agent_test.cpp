#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_system.h"
#include "tests/engine/nav/nav_scene.h"

using namespace engine;
using navtest::FlatDistance;
using navtest::NavScene;

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Mesh heights are stored in steps of the cell height, so positions on it match to a hair.
void ExpectAt(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_LT(Vector3::Distance(actual, expected), tolerance) << actual << " vs " << expected;
}

// A 30 x 30 floor split by two walls into a zigzag: the wall at z = -5 leaves a gap at x > 10,
// the wall at z = 5 leaves a gap at x < -10.
class Maze : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.AddFloor({0, 0, 0}, 30, 30);
    lower = scene.AddWall({-15, 0, -5}, {10, 0, -5});
    upper = scene.AddWall({-10, 0, 5}, {15, 0, 5});
    ASSERT_TRUE(scene.surface->BuildNavMesh()) << scene.surface->lastBuild().error;
  }
  bool Arrived(const NavMeshAgent* agent) const { return agent->remainingDistance() == 0; }
  NavScene scene;
  float lastLength = 0;
  GameObject* lower = nullptr;
  GameObject* upper = nullptr;
};

TEST_F(Maze, AgentWalksTheMazeToItsDestination) {
  NavMeshAgent* agent = scene.AddAgent({0, 0, -12});
  ASSERT_TRUE(agent->isOnNavMesh());
  // A fresh agent stands on its own position: nothing left to walk.
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_EQ(agent->remainingDistance(), 0);
  EXPECT_FALSE(agent->hasPath());

  const Vector3 goal{0, 0, 12};
  ASSERT_TRUE(agent->SetDestination(goal));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_FALSE(agent->pathPending());
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_EQ(agent->destination(), goal);
  float planned = agent->remainingDistance();
  EXPECT_GT(planned, 40.0f);  // the zigzag is far longer than the straight 24 units

  // Whenever the agent crosses a wall's line it does so through that wall's gap.
  Vector3 previous = agent->transform().position();
  float fastest = 0;
  int frames = scene.StepUntil([&] {
    Vector3 now = agent->transform().position();
    if ((previous.z < -5) != (now.z < -5)) {
      EXPECT_GT(now.x, 10.0f) << "crossed the lower wall at " << now;
    }
    if ((previous.z < 5) != (now.z < 5)) {
      EXPECT_LT(now.x, -10.0f) << "crossed the upper wall at " << now;
    }
    fastest = std::max(fastest, agent->velocity().magnitude());
    previous = now;
    return Arrived(agent);
  }, 60 * 40);
  ASSERT_GT(frames, 0) << "never arrived; stands at " << agent->transform().position();
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_EQ(agent->remainingDistance(), 0);
  EXPECT_LT(FlatDistance(agent->transform().position(), goal), 1e-3f);
  EXPECT_NEAR(agent->transform().position().y, 0, 0.25f);
  EXPECT_NEAR(fastest, agent->speed(), 0.2f);
  EXPECT_GT(frames / 60.0f, planned / agent->speed());  // no faster than its speed allows
  // It stays there, still, on later frames.
  scene.world.StepFrames(30);
  EXPECT_EQ(agent->remainingDistance(), 0);
  EXPECT_EQ(agent->velocity(), Vector3::zero());
  EXPECT_LT(FlatDistance(agent->transform().position(), goal), 1e-3f);
}

// The quick answer to "is the path left shorter than this?" is the measured one, asked first in
// a frame (before anything has measured the path), all along the zigzag and for limits on both
// sides of the answer: far off, the straight line, and a hair either side of the path's length.
TEST_F(Maze, RemainingDistanceBelowAgreesWithTheMeasuredPath) {
  NavMeshAgent* agent = scene.AddAgent({0, 0, -12});
  ASSERT_TRUE(agent->SetDestination({0, 0, 12}));
  int frame = 0, belowSeen = 0, notBelowSeen = 0;
  scene.StepUntil([&] {
    const Vector3 here = agent->nextPosition();
    // The path's length from the previous frame, moved on by this frame's walk at most.
    const float walked = agent->speed() / 60;
    const float limits[] = {0.0f, std::numeric_limits<float>::denorm_min(), 1.0f,
                            Vector3::Distance(here, {0, 0, 12}), lastLength - walked, lastLength,
                            std::nextafter(lastLength, kInfinity), lastLength + walked, 1000.0f};
    const float limit = limits[frame++ % std::size(limits)];
    const bool quick = agent->RemainingDistanceBelow(limit);
    const float measured = agent->remainingDistance();
    EXPECT_EQ(quick, measured < limit) << "limit " << limit << ", path left " << measured << " at " << here;
    (quick ? belowSeen : notBelowSeen)++;
    lastLength = measured;
    return Arrived(agent) && frame % std::size(limits) == 0;
  }, 60 * 40);
  EXPECT_GT(belowSeen, 100);
  EXPECT_GT(notBelowSeen, 100);
}

TEST_F(Maze, AgentTurnsTowardsItsMotionAtItsAngularSpeed) {
  NavMeshAgent* agent = scene.AddAgent({-5, 0, -12});
  agent->SetAngularSpeed(90);
  agent->SetDestination({5, 0, -12});  // straight along +x; the object faces +z
  scene.world.StepFrames(30);          // half a second: at most 45 degrees of turn
  float yaw = agent->transform().eulerAngles().y;
  EXPECT_GT(yaw, 20.0f);
  EXPECT_LE(yaw, 45.5f);
  scene.world.StepFrames(60);
  EXPECT_NEAR(agent->transform().eulerAngles().y, 90, 2);

  agent->SetUpdateRotation(false);
  agent->SetDestination({-5, 0, -12});
  scene.world.StepFrames(60);
  EXPECT_NEAR(agent->transform().eulerAngles().y, 90, 2);
}

TEST_F(Maze, WalledOffDestinationGivesAPartialPath) {
  // Close the room between the walls at x = 0 .. 4, z = 5 .. 9 on all four sides.
  scene.AddWall({0, 0, 9}, {4, 0, 9});
  scene.AddWall({0, 0, 5}, {0, 0, 9});
  scene.AddWall({4, 0, 5}, {4, 0, 9});
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  const Vector3 inside{2, 0, 7};
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(inside, hit, 0.5f, NavMesh::AllAreas));  // the room has floor

  NavMeshAgent* agent = scene.AddAgent({2, 0, 12});
  ASSERT_TRUE(agent->SetDestination(inside));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
  int frames = scene.StepUntil([&] { return Arrived(agent); }, 60 * 20);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
  // It ends outside the room, on the mesh, about as close as the walls let it get (2.65 units
  // from the room's middle beside any of its walls).
  Vector3 end = agent->transform().position();
  bool inRoom = end.x > -0.15f && end.x < 4.15f && end.z > 4.85f && end.z < 9.15f;
  EXPECT_FALSE(inRoom) << end;
  EXPECT_LT(FlatDistance(end, inside), 3.5f) << end;
  EXPECT_TRUE(NavMesh::SamplePosition(end, hit, 0.05f, NavMesh::AllAreas));
  EXPECT_EQ(agent->remainingDistance(), 0);

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 12}, inside, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

TEST_F(Maze, RebuildAfterWallsMoveKeepsAgentsWorking) {
  NavMeshAgent* walker = scene.AddAgent({12, 0, -12}, "Walker");
  NavMeshAgent* stander = scene.AddAgent({-8, 0, -1}, "Stander");
  ASSERT_TRUE(walker->SetDestination({12, 0, 12}));
  scene.world.StepFrames(30);
  ASSERT_FALSE(Arrived(walker));

  // The lower wall moves onto the stander and now closes the right-hand gap instead; the
  // upper wall's gap moves to the right. The walker must take the new route.
  lower->transform().SetPosition({-2.5f, 0, -1});
  lower->transform().SetRotation(Quaternion::LookRotation({1, 0, 0}));
  upper->transform().SetPosition({-2.5f, 0, 5});
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  scene.world.StepFrames(1);

  for (NavMeshAgent* agent : {walker, stander}) {
    SCOPED_TRACE(agent->name());
    EXPECT_TRUE(agent->isOnNavMesh());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(agent->transform().position(), hit, 0.05f, NavMesh::AllAreas));
  }
  EXPECT_GT(std::fabs(stander->transform().position().z + 1), 0.6f);  // pushed out of the wall
  EXPECT_EQ(walker->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_EQ(walker->destination(), Vector3(12, 0, 12));

  ASSERT_TRUE(stander->SetDestination({-12, 0, 12}));
  Vector3 previous = walker->transform().position();
  int frames = scene.StepUntil([&] {
    Vector3 now = walker->transform().position();
    if ((previous.z < 5) != (now.z < 5)) {
      EXPECT_GT(now.x, 10.0f) << "crossed the moved wall at " << now;
    }
    previous = now;
    return Arrived(walker) && Arrived(stander);
  }, 60 * 30);
  ASSERT_GT(frames, 0);
  EXPECT_LT(FlatDistance(walker->transform().position(), {12, 0, 12}), 1e-3f);
  EXPECT_LT(FlatDistance(stander->transform().position(), {-12, 0, 12}), 1e-3f);
}

TEST(NavAgents, CrossingAgentsAvoidEachOther) {
  NavScene scene;
  scene.AddFloor({0, 0, 0}, 30, 30);
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  NavMeshAgent* east = scene.AddAgent({-8, 0, 0}, "East");
  NavMeshAgent* west = scene.AddAgent({8, 0, 0}, "West");
  ASSERT_TRUE(east->SetDestination({8, 0, 0}));
  ASSERT_TRUE(west->SetDestination({-8, 0, 0}));
  float closest = kInfinity;
  int frames = scene.StepUntil([&] {
    closest = std::min(closest, FlatDistance(east->transform().position(), west->transform().position()));
    return east->remainingDistance() == 0 && west->remainingDistance() == 0;
  }, 60 * 20);
  ASSERT_GT(frames, 0);
  EXPECT_GE(closest, 0.9f * (east->radius() + west->radius()));
  EXPECT_LT(FlatDistance(east->transform().position(), {8, 0, 0}), 1e-3f);
  EXPECT_LT(FlatDistance(west->transform().position(), {-8, 0, 0}), 1e-3f);
}

TEST(NavAgents, StoppingDistanceEndsTheWalkShortOfTheDestination) {
  NavScene scene;
  scene.AddFloor({0, 0, 0}, 30, 30);
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  NavMeshAgent* agent = scene.AddAgent({-8, 0, 0});
  agent->SetStoppingDistance(2);
  ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
  int frames = scene.StepUntil([&] { return agent->velocity() == Vector3::zero(); }, 60 * 10);
  ASSERT_GT(frames, 0);
  float left = agent->remainingDistance();
  EXPECT_GT(left, 1.0f);
  EXPECT_LE(left, 2.0f);
  EXPECT_NEAR(left, FlatDistance(agent->transform().position(), {8, 0, 0}), 1e-3f);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST(NavAgents, StoppedAgentsBrakeAndKeepTheirPath) {
  NavScene scene;
  scene.AddFloor({0, 0, 0}, 30, 30);
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  NavMeshAgent* agent = scene.AddAgent({-10, 0, 0});
  agent->SetSpeed(2);
  agent->SetAcceleration(4);
  ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
  scene.world.StepFrames(90);
  EXPECT_NEAR(agent->velocity().magnitude(), 2, 0.05f);

  agent->SetIsStopped(true);
  scene.world.StepFrames(10);  // braking at 4 units per second squared: still moving
  EXPECT_GT(agent->velocity().magnitude(), 0.5f);
  scene.world.StepFrames(30);
  EXPECT_LT(agent->velocity().magnitude(), 1e-3f);
  Vector3 halted = agent->transform().position();
  scene.world.StepFrames(30);
  EXPECT_LT(FlatDistance(agent->transform().position(), halted), 1e-3f);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_GT(agent->remainingDistance(), 5.0f);

  agent->SetIsStopped(false);
  agent->SetSpeed(5);
  ASSERT_GT(scene.StepUntil([&] { return agent->remainingDistance() == 0; }, 60 * 10), 0);
  ExpectAt(agent->transform().position(), {10, 0, 0});
}

TEST(NavAgents, OffMeshAgentsWaitForAMeshAndGuardTheirCalls) {
  NavScene scene;
  NavMeshAgent* agent = scene.AddAgent({3, 0, 3});
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_EQ(agent->remainingDistance(), kInfinity);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
  EXPECT_FALSE(agent->Warp({0, 0, 0}));
  scene.world.StepFrames(5);
  EXPECT_EQ(agent->transform().position(), Vector3(3, 0, 3));

  scene.AddFloor({0, 0, 0}, 20, 20);
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_EQ(agent->remainingDistance(), 0);
  // Destinations and warps far from the mesh are refused and change nothing.
  ASSERT_TRUE(agent->SetDestination({-5, 0, 3}));
  EXPECT_FALSE(agent->SetDestination({0, 0, 60}));
  EXPECT_FALSE(agent->SetDestination({std::nanf(""), 0, 0}));
  EXPECT_FALSE(agent->Warp({0, 0, 60}));
  EXPECT_EQ(agent->destination(), Vector3(-5, 0, 3));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);

  // Warp moves at once and clears the path; a transform moved by game code is followed and
  // the destination kept.
  ASSERT_TRUE(agent->Warp({5, 0, -5}));
  ExpectAt(agent->transform().position(), {5, 0, -5});
  EXPECT_FALSE(agent->hasPath());
  ASSERT_TRUE(agent->SetDestination({-5, 0, -5}));
  agent->transform().SetPosition({-5, 1, 5});
  scene.world.StepFrames(1);
  EXPECT_NEAR(agent->transform().position().y, 0, 0.25f);  // back on the floor
  EXPECT_LT(agent->transform().position().z, 5.0f);         // walking from the new place
  EXPECT_EQ(agent->destination(), Vector3(-5, 0, -5));
  ASSERT_GT(scene.StepUntil([&] { return agent->remainingDistance() == 0; }, 60 * 10), 0);
}

TEST(NavAgents, FreedCrowdSlotsNeverSteerTheirNextOwner) {
  NavScene scene;
  scene.AddFloor({0, 0, 0}, 30, 30);
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  NavMeshAgent* first = scene.AddAgent({-5, 0, 0}, "First");
  ASSERT_TRUE(first->SetDestination({10, 0, 10}));
  scene.world.StepFrames(10);
  scene.world.DestroyImmediate(&first->gameObject());
  // The newcomer takes the freed slot but none of its target or speed.
  NavMeshAgent* second = scene.AddAgent({5, 0, -5}, "Second");
  scene.world.StepFrames(60);
  ExpectAt(second->transform().position(), {5, 0, -5});
  EXPECT_EQ(second->remainingDistance(), 0);
  EXPECT_FALSE(second->hasPath());

  // Disabling takes an agent out of the crowd; enabling puts it back with no path.
  ASSERT_TRUE(second->SetDestination({5, 0, 5}));
  second->SetEnabled(false);
  EXPECT_FALSE(second->isOnNavMesh());
  scene.world.StepFrames(30);
  Vector3 parked = second->transform().position();
  second->SetEnabled(true);
  EXPECT_TRUE(second->isOnNavMesh());
  EXPECT_FALSE(second->hasPath());
  scene.world.StepFrames(30);
  EXPECT_LT(FlatDistance(second->transform().position(), parked), 1e-3f);
}

TEST(NavAgents, CrowdGrowsPastItsFirstCapacity) {
  NavScene scene;
  scene.AddFloor({0, 0, 0}, 40, 40);
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 40; ++i) agents.push_back(scene.AddAgent({-15.0f + 1.5f * float(i % 20), 0, i < 20 ? -15.0f : -12.0f}));
  auto* navigation = scene.world.GetSystem<NavSystem>();
  ASSERT_NE(navigation, nullptr);
  EXPECT_EQ(navigation->agentCount(), 40);
  EXPECT_GE(navigation->crowdCapacity(), 40);
  std::vector<float> starts;
  for (size_t i = 0; i < agents.size(); ++i) {
    ASSERT_TRUE(agents[i]->isOnNavMesh()) << i;
    starts.push_back(agents[i]->transform().position().z);
    ASSERT_TRUE(agents[i]->SetDestination({agents[i]->transform().position().x, 0, 15}));
  }
  scene.world.StepFrames(120);  // two seconds at up to 3.5 units per second
  for (size_t i = 0; i < agents.size(); ++i) EXPECT_GT(agents[i]->transform().position().z - starts[i], 2.0f) << i;
}

}  // namespace
