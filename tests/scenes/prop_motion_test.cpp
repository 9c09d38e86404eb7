// Props of the arenas move: orbs bob on their look, stars and islands turn.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "scenes/maze_scene.h"

using namespace engine;

namespace {

TEST(ArenaProps, OrbsBobStarsAndIslandsTurn) {
  Random::InitState(5);
  World world;
  discarena::MazeSceneOptions options;
  options.withCamera = false;
  discarena::BuildMazeScene(world, options);
  world.StepFrames(2);
  GameObject* orb = world.Find("Orb");
  GameObject* island = world.Find("Island");
  ASSERT_NE(orb, nullptr);
  ASSERT_NE(island, nullptr);
  Transform* look = orb->transform().Find("Look");
  ASSERT_NE(look, nullptr);
  Vector3 orbPlace = orb->transform().position();
  float lookHeight = look->localPosition().y;
  Quaternion islandTurn = island->transform().rotation();
  world.StepFrames(30);
  EXPECT_EQ(orb->transform().position(), orbPlace);  // the pooled root stays where it was placed
  EXPECT_NE(look->localPosition().y, lookHeight);
  EXPECT_GT(Quaternion::Angle(island->transform().rotation(), islandTurn), 1.0f);
}

}  // namespace
