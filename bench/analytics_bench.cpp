// Cost of one typed analytics event end to end: the statistics calls, the value text, the
// enrichment, building the event and queueing it for the next batch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/network.h"
#include "events/application_graph.h"
#include "events/game_event_sender.h"
#include "events/install_analytics.h"

namespace {

void BM_TypedEventEndToEnd(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "discarena-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  engine::DataFolder::SetPath(folder);
  engine::Log::SetQuiet(true);
  engine::Network::ForceReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  {
    engine::World world;
    discarena::AnalyticsOptions options;
    options.eventEndpoint = "http://127.0.0.1:9/ev";  // refused at once: batches go back to the stored list
    discarena::AnalyticsServices kit = discarena::InstallAnalytics(world, options);
    world.Step(1.0f / 60);
    discarena::GameEventSender& sender = *kit.sender;
    sender.SendStartLevelEvent(1, 10, 3);
    std::int64_t events = 0;
    for (auto _ : state) {
      sender.SendEndLevelEvent(1, true);
      sender.SendStartLevelEvent(1, 10, 3);
      events += 2;
      if (events % 2000 == 0) {
        // Let the queued events leave so memory stays flat; not part of the measurement.
        state.PauseTiming();
        world.StepFrames(100, 1.0f / 60);
        for (int i = 0; i < 500 && sender.postInFlight(); ++i) {
          world.Step(0);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.ResumeTiming();
      }
    }
    state.SetItemsProcessed(events);
    state.counters["seconds_per_event"] =
        benchmark::Counter(double(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  engine::Network::ForceReachability(std::nullopt);
  engine::Log::SetQuiet(false);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_TypedEventEndToEnd);

}  // namespace
