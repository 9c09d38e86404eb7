/*
 * Assembles the headless session that the game tests share and records the analytics events it
 * sends. Build creates the analytics first, then the HUD with its layers and clips, and the
 * controller last, since each stage is handed references to the ones before. Objects that need
 * those references stay inactive until they are wired. StartPlay and Run then move the world
 * forward in fixed frames, and the tests read the labels, layers and recorded events.
 */
#include "session_fixture.h"

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/network.h"
#include "engine/platform/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "events/application_graph.h"
#include "events/game_event_sender.h"
#include "game/game_manager.h"
#include "game/game_ui.h"
#include "game/ui_base_layer.h"
#include "game/ui_go.h"
#include "game/ui_play.h"

namespace game_test {

// Adds one entry to both lists per event, so that equal indexes belong together. A missing type is
// stored as an empty string and a missing or empty value as JSON null. Malformed JSON gives a
// discarded value instead of an exception.
void EventRecorder::Intercept(VARN::GameEventProto::Event::Builder& builder) {
  const VARN::GameEventProto::Event event = builder.Build();
  const std::string* type = event.StringFields().Find("event_type");
  const std::string* value = event.StringFields().Find("value");
  types.push_back(type ? *type : "");
  values.push_back(value && !value->empty() ? nlohmann::json::parse(*value, nullptr, false) : nlohmann::json());
}

std::vector<std::string> EventRecorder::GameTypes() const {
  std::vector<std::string> game;
  for (const std::string& type : types)
    if (type != "app_ids" && type != "advertising_id") game.push_back(type);
  return game;
}

std::vector<nlohmann::json> EventRecorder::ValuesOf(const std::string& type) const {
  std::vector<nlohmann::json> found;
  // Relies on Intercept keeping both lists the same length.
  for (std::size_t k = 0; k < types.size(); ++k)
    if (types[k] == type) found.push_back(values[k]);
  return found;
}

void SessionTest::SetUp() {
  engine::Haptics::SetDevice(std::make_unique<CountingVibrator>(&pulses_));
  engine::Haptics::SetEnabled(true);
  world_ = std::make_unique<engine::World>();
  // The time scale is global, and a test may end paused or slowed, so it is put back to 1 for the
  // next one.
  engine::Time::SetTimeScale(1);
}

void SessionTest::TearDown() {
  // The world goes first, so its objects are destroyed while the haptics device is still there.
  world_.reset();
  engine::Haptics::Shutdown();
}

namespace {
engine::ui::Text* Label(engine::World& world, const char* name, engine::Transform& parent) {
  auto* text = world.CreateGameObject(name, &parent)->AddComponent<engine::ui::Text>();
  return text;
}
}  // namespace

void SessionTest::Build() {
  discarena::AnalyticsOptions analytics;
  analytics.initialiseOnFirstFrame = false;
  kit_ = discarena::InstallAnalytics(*world_, analytics);
  events_ = std::make_shared<EventRecorder>();
  // The recorder is attached before the controller exists, otherwise application_start would be
  // missed.
  if (kit_.sender) kit_.sender->AddInterceptor(events_);

  engine::GameObject* hud = world_->CreateGameObject("HUD");
  hud->AddComponent<engine::ui::Canvas>();
  engine::GameObject* uiObject = world_->CreateGameObject("GameUi", &hud->transform());
  uiObject->SetActive(false);
  ui_ = uiObject->AddComponent<discarena::GameUi>();
  engine::GameObject* playObject = world_->CreateGameObject("Play", &hud->transform());
  play_ = playObject->AddComponent<discarena::UiPlay>();
  levelText_ = Label(*world_, "Stage", playObject->transform());
  scoreText_ = Label(*world_, "Score", playObject->transform());
  killText_ = Label(*world_, "Kills", playObject->transform());
  play_->txt_Level = levelText_;
  play_->txt_scoreCount = scoreText_;
  play_->txt_KilledCount = killText_;
  hint_ = world_->CreateGameObject("SlideToPlay", &playObject->transform());
  play_->slideToPlay = hint_;
  win_ = world_->CreateGameObject("Win", &hud->transform())->AddComponent<discarena::UiWin>();
  lose_ = world_->CreateGameObject("Lose", &hud->transform())->AddComponent<discarena::UiLose>();
  lose_->CloseUi();
  countdown_ = world_->CreateGameObject("Countdown", &hud->transform());
  countdownText_ = Label(*world_, "Digits", countdown_->transform());
  // ResetGo shows "3" at the start, and the three NextGo events at 0.666, 1.333 and 2.0 s show
  // "2", "1" and "Go". The remaining 0.666 s leave "Go" on screen.
  ui_->animation123Go = AddClip(*countdown_, "123Go", 2.666f,
                                {{0.0f, "ResetGo"}, {0.666f, "NextGo"}, {1.333f, "NextGo"}, {2.0f, "NextGo"}});
  countdown_->AddComponent<discarena::UIGo>()->txt_currentLevelText = countdownText_;
  engine::GameObject* flash = world_->CreateGameObject("BlackFlash", &hud->transform());
  ui_->_animationBlackFlashT = AddClip(*flash, "BlackFlash", 0.5f, {});
  ui_->uiPlay = play_;
  ui_->uiWin = win_;
  ui_->uiLose = lose_;
  uiObject->SetActive(true);

  engine::GameObject* managerObject = world_->CreateGameObject("GameManager");
  managerObject->SetActive(false);
  manager_ = managerObject->AddComponent<discarena::GameManager>();
  manager_->gameUi = ui_;
  manager_->protoObjectsHolder = kit_.graph;
  // Subscribed while the controller is still inactive, so the level prepared during start-up is
  // counted and prepared_ is 1 after Build.
  manager_->levelPrepared.Subscribe([this] { ++prepared_; });
  managerObject->SetActive(true);
  world_->Step(kFrame);
}

void SessionTest::StartPlay() {
  manager_->StartMove();
  // 2.1 s make 126 frames, six more than the 120 up to "Go" at 2.0 s, so rounding in the frame
  // times can't leave the session just short of play.
  Run(2.1);
}

}  // namespace game_test
