// Cost of one typed analytics event end to end: the statistics calls, the value text, the
// enrichment, building the event, queueing it for the next batch and journaling it (one record
// stored through the journal's mapping);
// and the cost of folding a full journal into the pending-events file, which the sender does
// between frames (when events leave, at start, on pause and quit, past the journal's bounds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/network.h"
#include "events/application_graph.h"
#include "events/game_event_sender.h"
#include "events/game_event_storage.h"
#include "events/install_analytics.h"

namespace {

// A new empty data folder under the temporary folder, made the game's; empty (and the benchmark
// skipped) when none can be made.
std::string UseFreshDataFolder(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "discarena-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return {};
  }
  engine::DataFolder::SetPath(folder);
  return folder;
}

void BM_TypedEventEndToEnd(benchmark::State& state) {
  const std::string folder = UseFreshDataFolder(state);
  if (folder.empty()) return;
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
        // Let the queued events leave so memory stays flat, and the sender fold its journal into
        // the pending-events file between frames (BM_PendingEventsCompaction1000 measures that);
        // not part of the measurement.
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

// The whole write of 1000 stored events like the typed ones (the hard limit of the list):
// serialised, written to a temporary, flushed, renamed over the file, the journal emptied.
void BM_PendingEventsCompaction1000(benchmark::State& state) {
  const std::string folder = UseFreshDataFolder(state);
  if (folder.empty()) return;
  std::deque<discarena::Event> events;
  for (int i = 0; i < discarena::GameEventSender::HardLimitOfEventsKept; ++i)
    events.push_back(discarena::Event::Builder("end_level", R"({"levelId":1,"level_time":12,"win":true,"level_progress":1})")
                         .Put("installation_id", "0f8fad5b-d9cb-469f-a165-70867728950e")
                         .Put("local_ts_millis", std::int64_t(1766500000000) + i)
                         .Put("online", true)
                         .Put("vendor_id", "android-vendor-id")
                         .Put("apps_flyer_id", "")
                         .Build());
  VARN::GameEventProto::GameEventStorage storage;
  for (auto _ : state) storage.SaveEventQueue(events);
  state.SetItemsProcessed(state.iterations() * std::int64_t(events.size()));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_PendingEventsCompaction1000)->Unit(benchmark::kMillisecond);

}  // namespace
