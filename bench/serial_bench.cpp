// Writing and reading the pending-events stream at its largest: 500 events shaped like the
// game's menu events.

#include <benchmark/benchmark.h>

#include "engine/serial/nrbf_layouts.h"

namespace {

std::vector<engine::EventFields> PendingEvents() {
  std::vector<engine::EventFields> events;
  for (int i = 0; i < 500; ++i) {
    // The events differ only in their timestamp, which runs from 1000 to 1499.
    events.push_back({{{"event_type", "enter_menu"},
                       {"value", "{\"menu_name\":\"random-menu-name\"}"},
                       {"installation_id", "0f8fad5b-d9cb-469f-a165-70867728950e"},
                       {"vendor_id", "android-vendor-id"},
                       {"apps_flyer_id", ""}},
                      {{"online", true}},
                      {{"local_ts_millis", 1000 + i}}});
  }
  return events;
}

void BM_NrbfWrite500(benchmark::State& state) {
  const auto events = PendingEvents();
  std::size_t size = 0;
  for (auto _ : state) {
    const auto bytes = engine::WriteEventList(events);
    size = bytes.size();
    // Marks the result as used, so the compiler cannot drop the write as dead work.
    benchmark::DoNotOptimize(bytes.data());
  }
  // The events never change, so one stream's size times the iterations gives the total from which
  // bytes per second are reported.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_NrbfWrite500);

void BM_NrbfRead500(benchmark::State& state) {
  // The stream is built once, before the timed loop, so the figure covers reading alone.
  const auto bytes = engine::WriteEventList(PendingEvents());
  for (auto _ : state) {
    auto events = engine::ReadEventList(bytes);
    benchmark::DoNotOptimize(events.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NrbfRead500);

}  // namespace
