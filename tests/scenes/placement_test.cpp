// Every minion stands on the floor once placed: the player and the AI minions of every shipped
// level, over many seeds, right after placement.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "arena/spawner_in_polygon.h"
#include "combat/ai.h"
#include "combat/minion.h"
#include "combat/player.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "game/game_manager.h"
#include "game/level_controler.h"
#include "tests/scenes/headless_game.h"

namespace {

constexpr float kFloorTolerance = 0.1f;  // the mesh's heights err by a cell height or two

// Names the minions whose feet are off the floor, with their height.
std::string Raised(engine::World& world) {
  std::ostringstream out;
  for (discarena::Minion* minion : world.FindObjectsOfType<discarena::Minion>(true)) {
    if (minion->isDead) continue;
    const float y = minion->transform().position().y;
    if (std::fabs(y) > kFloorTolerance) out << " " << minion->gameObject().name() << " at y " << y;
  }
  return out.str();
}

TEST(Placement, EveryMinionStandsOnTheFloorOnEveryLevelAndSeed) {
  game_scene_test::HeadlessGame game;
  ASSERT_TRUE(game.opened);
  engine::World& world = game.world;
  engine::App& app = game.app;
  discarena::GameScene& scene = game.scene;
  ASSERT_TRUE(app.Frame());
  discarena::GameManager* manager = scene.manager.get();
  ASSERT_NE(manager, nullptr);
  const int levels = int(scene.level.levelControler->levels.size());
  ASSERT_EQ(levels, 32);
  int placements = 0;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    for (int level = 1; level <= levels; ++level) {
      engine::Random::InitState(seed * 1000 + std::uint64_t(level));
      discarena::GameManager::SetLevel(level);
      manager->ReplayLevel();
      ASSERT_TRUE(app.Frame());  // the minions' first frame places them on the mesh
      const std::string raised = Raised(world);
      EXPECT_TRUE(raised.empty()) << "level " << level << ", seed " << seed << ":" << raised;
      placements += int(scene.level.spawner->players.size()) + 1;
    }
  }
  EXPECT_GT(placements, 20 * 32 * 4);
}

}  // namespace
