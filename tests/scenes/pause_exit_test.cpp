// The ways out of a level on the pause screen, pressed as a finger does: "Restart level" ends
// the level in play without a win (its end event goes out at once) and brings it back
// prepared, waiting for the first drag; "Menu" ends it too and, with the game started
// directly, shows the title screen whose "Play" prepares the level again.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/platform/network.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "events/event_interceptor.h"
#include "events/game_event_sender.h"
#include "combat/touch_pad.h"
#include "game/game_manager.h"
#include "engine/core/scene_manager.h"
#include "scenes/game_scene.h"
#include "scenes/start_scene.h"
#include "startup/router.h"
#include "tests/scenes/headless_game.h"
#include "tests/support/event_collector.h"

namespace {

using engine::Vector2;

// The level events as they leave the sender: type and parsed value.
class LevelEvents : public VARN::GameEventProto::EventInterceptor {
 public:
  struct Entry {
    std::string type;
    nlohmann::json value;
  };
  std::vector<Entry> entries;
  void Intercept(VARN::GameEventProto::Event::Builder& builder) override {
    const VARN::GameEventProto::Event event = builder.Build();
    const std::string* type = event.StringFields().Find("event_type");
    const std::string* value = event.StringFields().Find("value");
    if (!type || (*type != "start_level" && *type != "end_level")) return;
    entries.push_back({*type, value ? nlohmann::json::parse(*value, nullptr, false) : nlohmann::json()});
  }
  std::string Sequence() const {
    std::string out;
    for (const Entry& e : entries)
      out += (out.empty() ? "" : " ") + e.type + (e.type == "end_level" ? (e.value.value("win", false) ? "(won)" : "(not won)") : "");
    return out;
  }
};

class PauseExit : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Network::ForceReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    discarena::GameSceneOptions options;
    options.eventEndpoint = collector_.url();
    game_ = std::make_unique<game_scene_test::HeadlessGame>(60, 0, options);
    ASSERT_TRUE(game_->opened);
    scene_ = game_->scene;
    events_ = std::make_shared<LevelEvents>();
    ASSERT_NE(scene_.analytics.sender, nullptr);
    scene_.analytics.sender->AddInterceptor(events_);
    scene_.manager->levelPrepared.Subscribe([this] { ++prepared_; });
    Run(1.0);
  }
  void TearDown() override {
    game_.reset();
    engine::Network::ForceReachability(std::nullopt);
  }

  // Real seconds of frames (the clock may stand still while paused).
  void Run(double seconds) { ASSERT_TRUE(game_->Frames(int(seconds * 60))); }
  void Press(engine::ui::Button* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->gameObject().activeInHierarchy()) << button->gameObject().name() << " is not shown";
    const Vector2 centre = button->GetComponent<engine::ui::RectTransform>()->screenBounds().center();
    engine::Input& input = engine::Input::Of(game_->world);
    input.PushPointer(2, engine::PointerPhase::Down, centre);
    input.PushPointer(2, engine::PointerPhase::Up, centre);
    Run(0.1);
  }
  // A drag up from the lower part of the screen starts the countdown; play begins 2 s later.
  void StartPlay() {
    const Vector2 base{float(engine::Screen::width()) * 0.5f, float(engine::Screen::height()) * 0.32f};
    engine::Input& input = engine::Input::Of(game_->world);
    input.PushPointer(1, engine::PointerPhase::Down, base);
    input.PushPointer(1, engine::PointerPhase::Drag, base + Vector2{0, discarena::TouchPad::instance->analogRadius()});
    Run(0.2);
    input.PushPointer(1, engine::PointerPhase::Cancel, base);
    Run(2.6);
    ASSERT_TRUE(discarena::GameManager::GameStart());
  }
  void Pause() {
    Press(scene_.pauseButton.get());
    ASSERT_TRUE(discarena::GameManager::GamePause());
    ASSERT_TRUE(scene_.pauseMenu->activeSelf());
  }
  // The level is prepared again and waits for its first drag, unpaused.
  void ExpectPreparedAgain(int preparations) {
    EXPECT_EQ(prepared_, preparations);
    EXPECT_FALSE(discarena::GameManager::GameStart());
    EXPECT_FALSE(discarena::GameManager::GamePause());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(scene_.pauseMenu->activeSelf());
  }

  events_test::EventCollector collector_;
  std::unique_ptr<game_scene_test::HeadlessGame> game_;
  discarena::GameScene scene_;
  std::shared_ptr<LevelEvents> events_;
  int prepared_ = 0;
};

TEST_F(PauseExit, RestartLevelEndsTheLevelNotWonAndPreparesItAgain) {
  StartPlay();
  const int level = discarena::GameManager::Level();
  Pause();
  Press(scene_.restartButton.get());
  EXPECT_EQ(events_->Sequence(), "start_level end_level(not won)") << "the end goes out as the restart is pressed";
  ASSERT_EQ(events_->entries.size(), 2u);
  EXPECT_EQ(events_->entries[1].value.value("levelId", 0), level);
  Run(1.5);
  ExpectPreparedAgain(2);
  StartPlay();
  EXPECT_EQ(events_->Sequence(), "start_level end_level(not won) start_level");
  EXPECT_EQ(discarena::GameManager::Level(), level) << "the same level again";
}

TEST_F(PauseExit, MenuWithoutTheDemoMenuShowsTheTitleScreenAndPlayBringsTheLevelBack) {
  StartPlay();
  Pause();
  Press(scene_.menuButton.get());
  EXPECT_EQ(events_->Sequence(), "start_level end_level(not won)");
  EXPECT_TRUE(scene_.titleScreen->activeSelf());
  EXPECT_FALSE(discarena::GameManager::GamePause());
  Press(scene_.titlePlayButton.get());
  Run(1.5);
  EXPECT_FALSE(scene_.titleScreen->activeSelf());
  ExpectPreparedAgain(2);
  StartPlay();
  EXPECT_EQ(events_->Sequence(), "start_level end_level(not won) start_level");
}

// Started from the demo menu, "Menu" leads back to it.
TEST_F(PauseExit, MenuFromTheDemoMenuGoesBackToIt) {
  discarena::GameScene fromMenu;
  discarena::DemoSceneBuilders builders;
  builders.game = [&fromMenu, url = collector_.url()](engine::Scene& scene) {
    discarena::GameSceneOptions options;
    options.eventEndpoint = url;
    fromMenu = discarena::BuildGameScene(scene.world(), options);
  };
  discarena::RegisterDemoScenes(game_->world, builders);
  engine::SceneManager::LoadSceneNow(discarena::Router::kGameScene);
  scene_ = fromMenu;
  Run(1.0);
  Pause();
  Press(scene_.menuButton.get());
  for (int frame = 0; frame < 600 && engine::SceneManager::GetActiveScene().name() != discarena::Router::kMainDemoScene; ++frame)
    ASSERT_TRUE(game_->Frames(1));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), discarena::Router::kMainDemoScene);
  EXPECT_FALSE(discarena::GameManager::GamePause());
  discarena::Router::SetSceneSwitch({});
}

}  // namespace
