#pragma once
// A small headless session for the game tests: the analytics kit (offline, so events stay in
// the process and an interceptor records them), the HUD's layers with real labels, a countdown
// and a black flash with their clips, and the session controller wired to them. No arena: the
// session runs without level controller and spawner.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/haptics.h"
#include "events/install_analytics.h"
#include "events/event_interceptor.h"
#include "tests/support/fresh_platform.h"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine
namespace engine::ui {
class Text;
}

namespace discarena {
class GameManager;
class GameUi;
class UiLose;
class UiPlay;
class UiWin;
}  // namespace discarena

namespace game_test {

constexpr float kFrame = 1.0f / 60.0f;

// The game's events as they leave the sender: type and parsed "value".
class EventRecorder : public VARN::GameEventProto::EventInterceptor {
 public:
  void Intercept(VARN::GameEventProto::Event::Builder& builder) override;
  std::vector<std::string> types;
  std::vector<nlohmann::json> values;
  // Types of the session's events (set-up events of the sender left out).
  std::vector<std::string> GameTypes() const;
  // The values of the events of one type, in order.
  std::vector<nlohmann::json> ValuesOf(const std::string& type) const;
};

// A vibrator that counts what reaches it.
class CountingVibrator : public engine::HapticsDevice {
 public:
  explicit CountingVibrator(int* pulses) : pulses_(pulses) {}
  void Pulse(float, int) override { ++*pulses_; }

 private:
  int* pulses_;
};

// A clip of `length` seconds with events, played on demand.
engine::Ref<engine::Animation> AddClip(engine::GameObject& object, const std::string& name, float length,
                           const std::vector<std::pair<float, std::string>>& events);

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the session; the first frame runs the controller's start-up.
  void Build();
  void Run(double seconds) { world_->StepFrames(int(seconds * 60.0 + 0.5), kFrame); }
  // First drag and the 2 s of countdown: play has begun.
  void StartPlay();

  test_support::FreshPlatform platform_{engine::NetworkReachability::NotReachable, "discarena-game"};
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<EventRecorder> events_;
  discarena::AnalyticsServices kit_;
  discarena::GameManager* manager_ = nullptr;
  discarena::GameUi* ui_ = nullptr;
  discarena::UiPlay* play_ = nullptr;
  discarena::UiWin* win_ = nullptr;
  discarena::UiLose* lose_ = nullptr;
  engine::ui::Text* levelText_ = nullptr;
  engine::ui::Text* scoreText_ = nullptr;
  engine::ui::Text* killText_ = nullptr;
  engine::ui::Text* countdownText_ = nullptr;
  engine::GameObject* hint_ = nullptr;
  engine::GameObject* countdown_ = nullptr;
  int prepared_ = 0;  // levels prepared so far
  int pulses_ = 0;    // haptic pulses delivered
};

}  // namespace game_test
