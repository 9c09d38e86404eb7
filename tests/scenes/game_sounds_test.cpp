// The game scene hears the combatants: a ricochet reported by a disc plays the "Ricochet" sound.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "combat/session_hooks.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "game/audio_manager.h"
#include "game/sound.h"
#include "scenes/game_scene.h"

namespace {

TEST(GameSounds, ARicochetPlaysTheRicochetSound) {
  std::string pattern = (std::filesystem::temp_directory_path() / "discarena-sounds-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  engine::DataFolder::SetPath(pattern);
  engine::Preferences::Reload();
  engine::Log::SetQuiet(true);
  {
    engine::World world;
    engine::AppOptions options;
    options.headless = true;
    engine::App app(options, world);
    ASSERT_TRUE(app.Open());
    discarena::GameSceneOptions sceneOptions;
    sceneOptions.withAnalytics = false;
    discarena::BuildGameScene(world, sceneOptions);
    ASSERT_TRUE(app.Frame());
    auto found = discarena::AudioManager::listSound.find("Ricochet");
    ASSERT_NE(found, discarena::AudioManager::listSound.end());
    engine::AudioSource* source = found->second->source.get();
    ASSERT_NE(source, nullptr);
    const int before = source->voiceCount();
    discarena::SessionHooks::Ricochet({1, 0.6f, 2});
    EXPECT_EQ(source->voiceCount(), before + 1);
    world.Quit();
  }
  engine::Log::SetQuiet(false);
  engine::Preferences::Reload();
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
}

}  // namespace
