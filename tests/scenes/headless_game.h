#pragma once
// The game scene run headless for a test: a fresh data folder (preferences, progress and events
// start empty and are removed afterwards), the log quiet, the app opened without a window and
// the scene built in it. The level is prepared on the first frame.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "scenes/game_scene.h"

namespace game_scene_test {

// A temporary data folder for as long as it lives.
struct ScratchDataFolder {
  ScratchDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "discarena-scene-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
    engine::DataFolder::SetPath(path);
    engine::Preferences::Reload();
    engine::Log::SetQuiet(true);
  }
  ~ScratchDataFolder() {
    engine::Log::SetQuiet(false);
    engine::Preferences::Reload();
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
  std::string path;  // empty when it could not be made
};

inline discarena::GameSceneOptions WithoutAnalytics() {
  discarena::GameSceneOptions options;
  options.withAnalytics = false;
  return options;
}

inline engine::AppOptions Headless(double fps, std::uint64_t seed) {
  engine::AppOptions options;
  options.headless = true;
  options.fps = fps;
  options.seed = seed;
  options.seedGiven = seed != 0;
  return options;
}

struct HeadlessGame {
  explicit HeadlessGame(double fps = 60, std::uint64_t seed = 0,
                        const discarena::GameSceneOptions& options = WithoutAnalytics())
      : app(Headless(fps, seed), world) {
    opened = !folder.path.empty() && app.Open();
    if (opened) scene = discarena::BuildGameScene(world, options);
  }
  // Frames until `seconds` of game time have passed; false when a frame fails.
  bool RunFor(double seconds) {
    const double end = world.clock().time + seconds;
    while (world.clock().time < end)
      if (!app.Frame()) return false;
    return true;
  }
  // `count` frames whatever the clock does (it stands still while paused).
  bool Frames(int count) {
    for (int frame = 0; frame < count; ++frame)
      if (!app.Frame()) return false;
    return true;
  }

  ScratchDataFolder folder;  // first: it outlives the app and the world
  engine::World world;
  engine::App app;
  discarena::GameScene scene;
  bool opened = false;
};

}  // namespace game_scene_test
