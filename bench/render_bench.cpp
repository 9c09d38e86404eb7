// Drawing cost: the showcase in a real window (skipped without a display) and a full level's
// gathering and planning headless.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/app/app.h"
#include "scenes/demo_scene.h"
#include "engine/render/render_system.h"

namespace {

void BM_RenderDemoScene(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  engine::AppOptions options;
  // Without vsync, frames are not paced to the display's refresh, so the loop times the work of a
  // frame.
  options.vsync = false;
  engine::App app(options);
  if (!app.Open()) {
    state.SkipWithError("no window could be opened");
    return;
  }
  discarena::RenderDemo::BuildShowcase(app.world());
  // These frames run before the timed loop, which keeps first-frame costs out of the result.
  for (int i = 0; i < 5; ++i) app.Frame();
  for (auto _ : state) app.Frame();
  // kIsRate divides the count by the measured time, which UseRealTime makes wall-clock time: 600
  // iterations in 5 s report 120.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = double(engine::RenderSystem::Of(app.world()).drawCalls());
}
BENCHMARK(BM_RenderDemoScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GatherFullLevel(benchmark::State& state) {
  engine::World world;
  discarena::RenderDemo::BuildCrowd(world, 300, 17, 17, 150);
  world.StepFrames(2);
  for (auto _ : state) world.Step(1.0f / 60);
  state.counters["drawCalls"] = double(engine::RenderSystem::Of(world).drawCalls());
  // Read after the loop, so it is the size of the last gathered packet, not a sum over iterations.
  state.counters["items"] = double(engine::RenderSystem::Of(world).lastPacket().draws.size());
}
BENCHMARK(BM_GatherFullLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
