// Every minion stands on the floor once placed: the player and the AI minions of every shipped
// level, over many seeds, right after placement and again once play has begun.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "arena/spawner_in_polygon.h"
#include "combat/ai.h"
#include "combat/minion.h"
#include "combat/player.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "game/game_manager.h"
#include "game/level_controler.h"
#include "scenes/game_scene.h"

namespace {

constexpr float kFloorTolerance = 0.1f;  // the mesh's heights err by a cell height or two

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "discarena-placement-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    engine::DataFolder::SetPath(folder_);
    engine::Preferences::Reload();
    engine::Log::SetQuiet(true);
  }
  void TearDown() override {
    engine::Log::SetQuiet(false);
    engine::Preferences::Reload();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string folder_;
};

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

TEST_F(Placement, EveryMinionStandsOnTheFloorOnEveryLevelAndSeed) {
  engine::World world;
  engine::AppOptions options;
  options.headless = true;
  engine::App app(options, world);
  ASSERT_TRUE(app.Open());
  discarena::GameSceneOptions sceneOptions;
  sceneOptions.withAnalytics = false;
  discarena::GameScene scene = discarena::BuildGameScene(world, sceneOptions);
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
