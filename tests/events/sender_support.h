#pragma once
// Shared set-up of the event sender tests: the fresh platform state with the network up, a
// headless world and a real events endpoint on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/network.h"
#include "events/event.h"
#include "events/game_event_sender.h"
#include "tests/support/event_collector.h"
#include "tests/support/fresh_platform.h"

namespace events_test {

constexpr float kFrame = 1.0f / 60.0f;

inline void SetOnline(bool online) {
  engine::Network::ForceReachability(online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                            : engine::NetworkReachability::NotReachable);
}

// The events of a posted batch, parsed (the caller includes <nlohmann/json.hpp> to read them),
// and their types.
std::vector<nlohmann::ordered_json> EventsOf(const std::string& body);
std::vector<std::string> TypesOf(const std::string& body);

inline std::vector<std::string> TypesOf(const std::vector<discarena::Event>& events) {
  std::vector<std::string> types;
  for (auto& event : events) types.push_back(*event.StringFields().Find("event_type"));
  return types;
}

class SenderTest : public ::testing::Test {
 protected:
  void SetUp() override { world_ = std::make_unique<engine::World>(); }
  void TearDown() override { world_.reset(); }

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

  test_support::FreshPlatform platform_{engine::NetworkReachability::ReachableViaLocalAreaNetwork, "discarena-events"};
  const std::string folder_ = platform_.folder();
  EventCollector collector_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace events_test
