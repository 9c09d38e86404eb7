#pragma once
// Shared set-up of the event sender tests: a temporary data folder, a forced network state,
// fresh desktop SDKs, a headless world and a real events endpoint on 127.0.0.1.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/advertising_id.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/network.h"
#include "engine/platform/resources.h"
#include "engine/platform/sdk_hooks.h"
#include "tests/support/event_collector.h"
#include "events/advertising_id_utils.h"
#include "events/game_event_sender.h"

namespace events_test {

constexpr float kFrame = 1.0f / 60.0f;

inline void SetOnline(bool online) {
  engine::Network::ForceReachability(online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                            : engine::NetworkReachability::NotReachable);
}

// The events of a posted batch, parsed.
inline std::vector<nlohmann::ordered_json> EventsOf(const std::string& body) {
  auto batch = nlohmann::ordered_json::parse(body);
  return {batch["events"].begin(), batch["events"].end()};
}

inline std::vector<std::string> TypesOf(const std::string& body) {
  std::vector<std::string> types;
  for (auto& event : EventsOf(body)) types.push_back(event["event_type"]);
  return types;
}

inline std::vector<std::string> TypesOf(const std::vector<discarena::Event>& events) {
  std::vector<std::string> types;
  for (auto& event : events) types.push_back(*event.StringFields().Find("event_type"));
  return types;
}

class SenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "discarena-events-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    engine::DataFolder::SetPath(folder_);
    SetOnline(true);
    discarena::AdvertisingIdUtils::Forget();
    engine::Application::SetAdvertisingIdSource(nullptr);
    engine::Sdk::SetAttribution(nullptr);
    engine::Sdk::SetSocial(nullptr);
    engine::Sdk::SetAnalytics(nullptr);
    engine::Log::SetQuiet(true);
    world_ = std::make_unique<engine::World>();
  }
  void TearDown() override {
    world_.reset();
    engine::Network::ForceReachability(std::nullopt);
    engine::Resources::SetAssetFolder(DISCARENA_ASSET_DIR);
    engine::Log::SetQuiet(false);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // A sender on a root object, posting to the collector. Its retries are paced by the world's
  // real-time clock, which Run advances, so back-offs pass in simulated time.
  discarena::GameEventSender* CreateSender() {
    auto* sender = world_->CreateGameObject("EventSender")->AddComponent<discarena::GameEventSender>();
    sender->SetEventEndPoint(collector_.url());
    sender->SetClock([this] { return world_->clock().realtime; });
    return sender;
  }
  // A new process: the world goes away (nothing runs at exit) and a new one starts.
  void Restart() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
  }
  // Frames of game time.
  void Run(double seconds) { world_->StepFrames(int(seconds * 60.0 + 0.5), kFrame); }
  // Zero-length frames (no game time passes) until `done` holds, with 2 ms of real time each;
  // false after 3 s.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1500; ++i) {
      if (done()) return true;
      world_->Step(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // Lets the POST in flight (if any) complete.
  bool FinishPost(discarena::GameEventSender* sender) {
    return PumpUntil([&] { return !sender->postInFlight(); });
  }
  // Runs past the debounce of the last event and completes its POST.
  void Deliver(discarena::GameEventSender* sender) {
    Run(1.6);
    ASSERT_TRUE(FinishPost(sender));
  }

  std::string folder_;
  EventCollector collector_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace events_test
