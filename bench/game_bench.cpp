// A full frame of the game scene in play, headless with the null renderer: the session
// controller, the level (walls, navigation, pools), the AI minions and their discs, the bot's
// touches on the stick, the HUD with its counters, reward icons and off-screen pointers laid
// out and turned into quads. Level 10 (seven AI minions); the analytics kit is left out (its
// cost is measured in the analytics benchmarks). Goal: at most 0.5 ms per frame.
// BM_RenderGameFrame is the same scene drawn in a window of 540 x 960 with vsync and the frame-rate
// cap off (skipped without a display): its fps counter is what the player would see.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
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

  bool open = false;

  explicit Game(std::uint64_t seed, bool windowed = false) {
    world->MakeCurrent();
    engine::Random::InitState(seed);
    engine::Preferences::SetInt("level", kLevel);
    engine::AppOptions options;
    options.headless = !windowed;
    options.vsync = false;
    app = std::make_unique<engine::App>(options, *world);
    open = app->Open();
    if (!open) return;
    discarena::GameSceneOptions sceneOptions;
    sceneOptions.withAnalytics = false;
    scene = discarena::BuildGameScene(*world, sceneOptions);
    auto* bot = world->CreateGameObject("Autoplay")->AddComponent<discarena::Autoplay>();
    bot->levelsToPlay = 1000;
    bot->nextButton = scene.nextButton;
    bot->replayButton = scene.replayButton;
    for (int frame = 0; frame < 600 && !discarena::GameManager::GameStart(); ++frame) Frame();
    for (int frame = 0; frame < 60; ++frame) Frame();
  }
  void Frame() {
    world->clock().targetFrameRate = -1;  // as fast as it goes
    app->Frame();
  }
};

// A data folder of the benchmark's own, removed afterwards.
struct BenchFolder {
  std::string previous = engine::DataFolder::Path();
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("discarena-game-bench-" + std::to_string(::getpid()));
  BenchFolder() {
    engine::Log::SetQuiet(true);
    engine::DataFolder::SetPath(folder.string());
    engine::Preferences::Reload();
  }
  ~BenchFolder() {
    engine::DataFolder::SetPath(previous);
    engine::Preferences::Reload();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    engine::Log::SetQuiet(false);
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
// Three whole games of 3600 frames each, the same in every run.
BENCHMARK(BM_FullGameFrame)->Unit(benchmark::kMillisecond)->Iterations(3 * 3600);

void BM_RenderGameFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  BenchFolder folder;
  std::uint64_t seed = 1;
  auto game = std::make_unique<Game>(seed, true);
  if (!game->open) {
    state.SkipWithError("no window could be opened");
    return;
  }
  std::int64_t frames = 0, playing = 0;
  for (auto _ : state) {
    game->Frame();
    ++frames;
    if (discarena::GameManager::GameStart()) ++playing;
    if (frames % 3600 == 0) {
      state.PauseTiming();
      game.reset();
      game = std::make_unique<Game>(++seed, true);
      state.ResumeTiming();
    }
  }
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["playing"] = double(playing) / double(frames > 0 ? frames : 1);
  state.counters["drawCalls"] = double(engine::RenderSystem::Of(*game->world).drawCalls());
}
BENCHMARK(BM_RenderGameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
