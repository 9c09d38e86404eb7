// One frame of the largest level in play, headless: 16 AI minions walking, collecting orbs and
// throwing, discs flying, pools respawning, walls and navigation as the game builds them. The
// level is started and played for a few seconds before timing; when fewer than 8 minions are
// left a fresh level replaces it (outside the timing). The crowded case fills the same level with
// 32 AI minions and replaces it once fewer than 28 are left, so nearly all of them are alive.
// The frame counts are fixed, so every run plays the same levels from the same seeds: a count
// chosen from the timing would measure a different mix of fresh and thinned-out levels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "combat/ai.h"
#include "combat/frisbee.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "tests/combat/ai_level.h"

namespace {

using namespace discarena;

constexpr int kLargestLevel = 32;  // the last stored map: the 16 x 16 grid
constexpr float kFrame = 1.0f / 60;

struct Level {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  ai_level::AiLevel run;
  std::string summary;  // the level as placed, before play

  Level(std::uint64_t seed, int minions) {
    world->MakeCurrent();
    engine::Random::InitState(seed);
    run = ai_level::StartAiLevel(*world, kLargestLevel, minions);
    summary = LevelSummary(run.scene, kLargestLevel);
    world->StepFrames(int(5 / kFrame), kFrame);  // everyone shown, first throws in the air
  }
};

int DiscsOut(const ai_level::AiLevel& run) {
  int out = 0;
  for (const auto& minion : run.scene.spawner->players)
    if (minion && minion->frisbee && minion->frisbee->isReleased) ++out;
  return out;
}

void RunFullLevel(benchmark::State& state, int minions, int fewest) {
  engine::Log::SetQuiet(true);
  std::uint64_t seed = 1;
  auto level = std::make_unique<Level>(seed, minions);
  const std::string summary = level->summary;
  double alive = 0, discs = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    level->world->Step(kFrame);
    if (int(level->run.spawner().players.size()) < fewest) {
      state.PauseTiming();
      level.reset();
      level = std::make_unique<Level>(++seed, minions);
      state.ResumeTiming();
    }
    alive += double(level->run.spawner().players.size());
    discs += DiscsOut(level->run);
    ++frames;
  }
  state.counters["minions"] = frames ? alive / double(frames) : 0;
  state.counters["discs_out"] = frames ? discs / double(frames) : 0;
  state.counters["levels"] = double(seed);
  state.SetLabel(summary);
}
void BM_FullLevelFrame(benchmark::State& state) { RunFullLevel(state, 16, 8); }
BENCHMARK(BM_FullLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(12000);

void BM_FullLevelFrame32Minions(benchmark::State& state) { RunFullLevel(state, 32, 28); }
BENCHMARK(BM_FullLevelFrame32Minions)->Unit(benchmark::kMillisecond)->Iterations(6000);

}  // namespace
