// Encoding a batch of 500 enriched analytics events: the event kit's own encoder against a
// general JSON library producing the same text from the same fields.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "events/event.h"

namespace {

using VARN::GameEventProto::Event;

constexpr int kBatchSize = 500;

std::vector<Event> EnrichedEvents() {
  std::vector<Event> events;
  events.reserve(kBatchSize);
  for (int i = 0; i < kBatchSize; ++i) {
    char value[64];
    // Levels run from 1 to 40 and repeat: i = 39 gives 40, i = 40 gives 1 again. The longest text
    // is 36 characters, well within the buffer.
    std::snprintf(value, sizeof value, R"({"level":%d,"level_max_obstacle":10})", i % 40 + 1);
    events.push_back(Event::Builder(i % 3 == 0 ? "level_start" : "level_end", value)
                         .Put("installation_id", "3f2a9c4e-7b1d-4e8a-9c61-5d0b2e7f4a13")
                         .Put("local_ts_millis", std::int64_t{1766484000000} + i * 1500)
                         .Put("online", i % 7 != 0)
                         .Put("vendor_id", "android-vendor-id")
                         .Put("apps_flyer_id", "1766483990123-4820317462951035827")
                         .Build());
  }
  return events;
}

// The same text through nlohmann::ordered_json, built from the events' fields.
std::string NlohmannBatch(const std::vector<Event>& events) {
  // An explicit array makes an empty batch print as [], where a default-constructed value would
  // print as null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Event& event : events) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // ordered_json prints keys in insertion order, so strings, then booleans, then longs is part
    // of the output. Reordering these loops changes the text and trips the equality check in
    // BM_BatchNlohmann500.
    for (const auto& [name, value] : event.StringFields()) object[name] = value;
    for (const auto& [name, value] : event.BooleanFields()) object[name] = value;
    for (const auto& [name, value] : event.LongFields()) object[name] = value;
    list.push_back(std::move(object));
  }
  nlohmann::ordered_json batch = nlohmann::ordered_json::object();
  batch["events"] = std::move(list);
  return batch.dump();
}

void BM_BatchToJson500(benchmark::State& state) {
  const std::vector<Event> events = EnrichedEvents();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string body = Event::ToJson(events);
    bytes = body.size();
    benchmark::DoNotOptimize(body.data());
  }
  // The events never change between iterations, so the last body's size times the iteration count
  // is the total encoded.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BatchToJson500);

void BM_BatchNlohmann500(benchmark::State& state) {
  const std::vector<Event> events = EnrichedEvents();
  // Compared once, before timing: speeds are only comparable while both encoders yield identical
  // bytes. SkipWithError does not leave the function, hence the return.
  if (NlohmannBatch(events) != Event::ToJson(events)) {
    state.SkipWithError("nlohmann text differs from the event kit's text");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Each iteration pays for building the whole JSON tree as well as for dumping it.
    std::string body = NlohmannBatch(events);
    bytes = body.size();
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BatchNlohmann500);

}  // namespace
