// Per-frame cost of the engine core: calling components and resuming routines.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

struct EmptyStep : engine::Component {
  void Update() override {}
};

struct Idle : engine::Component {};

void BM_EmptyUpdate10k(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 10000; ++i) world.CreateGameObject("c")->AddComponent<EmptyStep>();
  // One untimed step comes first, so whatever a first frame does just once stays out of the
  // measurement.
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EmptyUpdate10k);

// The routine never finishes, so the same 10,000 are still waiting after every step and the item
// count below holds for each iteration.
engine::Routine EveryFrame() {
  for (;;) co_await engine::NextFrame{};
}

void BM_RoutineResume10k(benchmark::State& state) {
  engine::World world;
  // Idle overrides nothing, so the host adds no update work of its own.
  auto* host = world.CreateGameObject("host")->AddComponent<Idle>();
  for (int i = 0; i < 10000; ++i) host->StartCoroutine(EveryFrame());
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RoutineResume10k);

}  // namespace
