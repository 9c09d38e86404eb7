// Cost of one typed analytics event end to end: the statistics calls, the value text, the
// enrichment, building the event, queueing it for the next batch and journaling it (one record
// stored through the journal's mapping);
// and the cost of folding a full journal into the pending-events file (on a helper thread when
// events leave and past the journal's bounds; on the main thread at start, on pause and quit).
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
        // the pending-events file on its helper thread (BM_PendingEventsCompaction1000 measures
        // that work); not part of the measurement.
        state.PauseTiming();
        world.StepFrames(100, 1.0f / 60);
        for (int i = 0; i < 500 && (sender.postInFlight() || sender.storeFolding()); ++i) {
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

// 1000 stored events like the typed ones (the hard limit of the list).
std::deque<discarena::Event> TypicalStoredEvents() {
  std::deque<discarena::Event> events;
  for (int i = 0; i < discarena::GameEventSender::HardLimitOfEventsKept; ++i)
    events.push_back(discarena::Event::Builder("end_level", R"({"levelId":1,"level_time":12,"win":true,"level_progress":1})")
                         .Put("installation_id", "0f8fad5b-d9cb-469f-a165-70867728950e")
                         .Put("local_ts_millis", std::int64_t(1766500000000) + i)
                         .Put("online", true)
                         .Put("vendor_id", "android-vendor-id")
                         .Put("apps_flyer_id", "")
                         .Build());
  return events;
}

// The whole write of 1000 stored events: serialised, written to a temporary, flushed, renamed
// over the file, the journal emptied.
void BM_PendingEventsCompaction1000(benchmark::State& state) {
  const std::string folder = UseFreshDataFolder(state);
  if (folder.empty()) return;
  const std::deque<discarena::Event> events = TypicalStoredEvents();
  VARN::GameEventProto::GameEventStorage storage;
  for (auto _ : state) storage.SaveEventQueue(events);
  state.SetItemsProcessed(state.iterations() * std::int64_t(events.size()));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_PendingEventsCompaction1000)->Unit(benchmark::kMillisecond);

// What the main thread pays when the sender folds 1000 stored events on its helper thread: the
// copy of the list handed over (the write itself, as above, runs on the helper; not measured).
void BM_PendingEventsBackgroundFold1000(benchmark::State& state) {
  const std::string folder = UseFreshDataFolder(state);
  if (folder.empty()) return;
  const std::deque<discarena::Event> events = TypicalStoredEvents();
  VARN::GameEventProto::GameEventStorage storage;
  storage.SaveEventQueue(events);
  for (auto _ : state) {
    if (!storage.StartSave(events)) {
      state.SkipWithError("no background write");
      break;
    }
    state.PauseTiming();
    storage.FinishSave(true);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(events.size()));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_PendingEventsBackgroundFold1000)->Unit(benchmark::kMillisecond);

}  // namespace
