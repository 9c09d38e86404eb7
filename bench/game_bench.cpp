// A full frame of the game scene in play, headless with the null renderer: the session
// controller, the level (walls, navigation, pools), the AI minions and their discs, the bot's
// touches on the stick, the HUD with its counters, reward icons and off-screen pointers laid
// out and turned into quads. Level 10 (seven AI minions); the analytics kit is left out (its
// cost is measured in the analytics benchmarks). Goal: at most 0.5 ms per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "arena/spawner_in_polygon.h"
#include "arena/window_quest_pointer.h"
#include "engine/app/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "game/autoplay.h"
#include "game/game_manager.h"
#include "scenes/game_scene.h"

namespace {

constexpr int kLevel = 10;

// A game scene on its own world and data folder, played by the bot until play has begun.
struct Game {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::App> app;
  discarena::GameScene scene;

  explicit Game(std::uint64_t seed) {
    world->MakeCurrent();
    engine::Random::InitState(seed);
    engine::Preferences::SetInt("level", kLevel);
    engine::AppOptions options;
    options.headless = true;
    app = std::make_unique<engine::App>(options, *world);
    app->Open();
    discarena::GameSceneOptions sceneOptions;
    sceneOptions.withAnalytics = false;
    scene = discarena::BuildGameScene(*world, sceneOptions);
    auto* bot = world->CreateGameObject("Autoplay")->AddComponent<discarena::Autoplay>();
    bot->levelsToPlay = 1000;
    bot->nextButton = scene.nextButton;
    bot->replayButton = scene.replayButton;
    for (int frame = 0; frame < 600 && !discarena::GameManager::GameStart(); ++frame) app->Frame();
    for (int frame = 0; frame < 60; ++frame) app->Frame();
  }
};

void BM_FullGameFrame(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  const std::string previous = engine::DataFolder::Path();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("discarena-game-bench-" + std::to_string(::getpid()));
  engine::DataFolder::SetPath(folder.string());
  engine::Preferences::Reload();
  std::uint64_t seed = 1;
  auto game = std::make_unique<Game>(seed);
  std::int64_t frames = 0, playing = 0, quads = 0, pointers = 0;
  for (auto _ : state) {
    game->app->Frame();
    ++frames;
    if (discarena::GameManager::GameStart()) ++playing;
    quads += std::int64_t(engine::RenderSystem::Of(*game->world).lastPacket().uiQuads.size());
    if (game->scene.pointers) pointers += std::int64_t(game->scene.pointers->targetPointers.size());
    // A long run moves on to fresh levels outside the timing.
    if (frames % 3600 == 0) {
      state.PauseTiming();
      game.reset();
      game = std::make_unique<Game>(++seed);
      state.ResumeTiming();
    }
  }
  state.counters["playing"] = double(playing) / double(frames > 0 ? frames : 1);
  state.counters["ui_quads"] = double(quads) / double(frames > 0 ? frames : 1);
  state.counters["pointers"] = double(pointers) / double(frames > 0 ? frames : 1);
  game.reset();
  engine::DataFolder::SetPath(previous);
  engine::Preferences::Reload();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  engine::Log::SetQuiet(false);
}
BENCHMARK(BM_FullGameFrame)->Unit(benchmark::kMillisecond);

}  // namespace
