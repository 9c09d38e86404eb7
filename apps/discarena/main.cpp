// Disc Arena: the game executable.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "apps/discarena/options.h"
#include "apps/discarena/run_game.h"
#include "engine/app/app.h"
#include "engine/app/quit_signals.h"
#include "engine/app/start_heap.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/network.h"
#include "engine/platform/persistence.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "events/game_event_storage.h"
#include "events/install_analytics.h"
#include "scenes/game_scene.h"
#include "scenes/level_scene.h"
#include "scenes/maze_scene.h"
#include "scenes/showcase_scene.h"
#include "scenes/start_scene.h"

namespace {

engine::AppOptions AppOptionsFrom(const discarena::Options& options, std::uint64_t seed) {
  engine::AppOptions app;
  app.headless = options.headless;
  app.frames = options.frames;
  app.fps = options.fps;
  app.seed = seed;
  app.seedGiven = true;
  app.screenshot = options.screenshot;
  return app;
}

// Scenes other than the playable level run in a plain app loop.
int RunScene(const discarena::Options& options, std::uint64_t seed) {
  engine::World world;
  engine::App app(AppOptionsFrom(options, seed), world);
  if (!app.Open()) {
    std::fprintf(stderr, "discarena: %s\n", app.error().c_str());
    return 1;
  }
  discarena::AnalyticsOptions analytics;
  analytics.eventEndpoint = options.eventEndpoint;
  analytics.sendEvents = !options.noEvents;
  if (options.scene == "maze") {
    discarena::InstallAnalytics(world, analytics);
    discarena::BuildMazeScene(world);
  } else if (options.scene == "showcase") {
    discarena::BuildShowcaseScene(world);
  } else {
    discarena::InstallAnalytics(world, analytics);
    discarena::DemoSceneBuilders builders;
    builders.game = [endpoint = options.eventEndpoint, send = !options.noEvents](engine::Scene& scene) {
      discarena::GameSceneOptions game;
      game.eventEndpoint = endpoint;
      game.sendEvents = send;
      discarena::BuildGameScene(scene.world(), game);
    };
    builders.maze = [](engine::Scene& scene) { discarena::BuildMazeScene(scene.world()); };
    builders.showcase = [](engine::Scene& scene) { discarena::BuildShowcaseScene(scene.world()); };
    discarena::RegisterDemoScenes(world, builders);
    engine::SceneManager::LoadSceneNow("start");
  }
  int code = app.Run();
  world.Quit();
  return code;
}

int RunLevel(const discarena::Options& options, std::uint64_t seed) {
  engine::World world;
  discarena::GameOptions game;
  game.app = AppOptionsFrom(options, seed);
  game.eventEndpoint = options.eventEndpoint;
  game.sendEvents = !options.noEvents;
  game.autoplayLevels = options.autoplay;
  game.autoplayReplayWon = options.autoplayReplayWon;
  return discarena::RunGame(world, game);
}

// Prepares one level and prints its summary; with a window and --screenshot, pictures it from the
// start camera.
int PreviewLevel(const discarena::Options& options, std::uint64_t seed) {
  engine::World world;
  engine::App app(AppOptionsFrom(options, seed), world);
  if (!app.Open()) {
    std::fprintf(stderr, "discarena: %s\n", app.error().c_str());
    return 1;
  }
  std::cout << discarena::PrepareLevelSummary(world, options.level) << std::endl;
  if (options.headless && options.screenshot.empty()) return 0;
  return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
  engine::PrepareStartHeap();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  discarena::ParseResult parsed = discarena::ParseOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "discarena: %s\n", parsed.error.c_str());
    return 2;
  }
  const discarena::Options& options = parsed.options;
  if (options.help) {
    std::cout << discarena::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << discarena::VersionText();
    return 0;
  }
  // A pending-events file is shown with the journal beside it applied: what the game would send.
  if (!options.inspectFile.empty())
    return VARN::GameEventProto::GameEventStorage::Inspect(options.inspectFile, std::cout, std::cerr);
  // Nothing can be played without the assets: one line, not a flood of missing files.
  if (std::error_code ignored; !std::filesystem::is_directory(engine::Resources::AssetFolder() + "/MapWalls", ignored)) {
    std::fprintf(stderr, "discarena: no game assets in %s\n", engine::Resources::AssetFolder().c_str());
    return 1;
  }
  if (!options.dataDir.empty()) engine::DataFolder::SetPath(options.dataDir);
  // One process per data folder; a second one (or a folder that cannot be written) runs on in
  // memory, said in one line.
  engine::Persistence::Claim(engine::DataFolder::Path());
  if (options.keepSendingEvents) {
    engine::Preferences::SetInt(discarena::kSendEventsPreference, *options.keepSendingEvents ? 1 : 0);
    if (!engine::Preferences::Save()) {
      std::fprintf(stderr, "discarena: the preference could not be written to %s\n", engine::DataFolder::Path().c_str());
      return 1;
    }
  }
  // The desktop counts only outside interfaces as a network; a collector on this machine is
  // reachable without one, so its events must not wait offline.
  if (discarena::IsLoopbackEndpoint(options.eventEndpoint))
    engine::Network::ForceReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);

  std::uint64_t seed = options.seedGiven
                           ? options.seed
                           : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);
  engine::QuitSignals::Install();

  int code;
  if (options.level > 0) {
    code = PreviewLevel(options, seed);
  } else if (options.scene == "level") {
    code = RunLevel(options, seed);
  } else {
    code = RunScene(options, seed);
  }
  engine::Preferences::Save();
  return code;
}
