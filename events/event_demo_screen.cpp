/*
 * Lets a person drive the analytics kit by hand: button handlers read the input fields, parse them
 * where numbers are needed and call the event sender or the statistics manager. Start initialises
 * the graph, subscribes to its frame-rate meter, fills in sample texts and connects the buttons;
 * OnDestroy takes the subscriptions back. The parsers and lookup helpers throw on bad or missing
 * input, and the wrapper installed by Connect logs the error. Separately, CrashTesterBehavior
 * throws a test exception from Update at intervals.
 */
#include "events/event_demo_screen.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/precondition.h"
#include "engine/core/time.h"
#include "engine/platform/value_map.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "events/ads_event_strategy.h"
#include "events/application_graph.h"
#include "events/game_event_sender.h"
#include "stats/proto_data_manager.h"

namespace discarena {

namespace {

constexpr const char* kFormatError = "Input string was not in a correct format.";

// Text of white space alone gives an empty string. For " 42 " the first kept position is 1 and the
// last is 2, so 2 - 1 + 1 = 2 characters are copied.
std::string Trimmed(const std::string& text) {
  const char* spaces = " \t\n\r\f\v";
  const size_t first = text.find_first_not_of(spaces);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// Throws when the field is missing, because a handler cannot go on without its input; Fill merely
// skips such a field, so the screen can still start.
std::string TextOf(const engine::Ref<engine::ui::InputField>& field) {
  engine::ui::InputField* input = field.get();
  Precondition::CheckNotNull(input);
  return input->text();
}

void Fill(const engine::Ref<engine::ui::InputField>& field, std::string text) {
  if (engine::ui::InputField* input = field.get()) input->SetText(std::move(text));
}

}  // namespace

std::int32_t DemoEventProtoSend::ParseInt(const std::string& text) {
  std::string digits = Trimmed(text);
  // from_chars takes a minus sign but no plus sign, so a leading plus is removed first.
  if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
  const bool negative = !digits.empty() && digits[0] == '-';
  const size_t start = negative ? 1 : 0;
  // Empty text has size 0 and start 0, a lone minus size 1 and start 1; both are refused here.
  if (digits.size() == start) throw std::invalid_argument(kFormatError);
  for (size_t i = start; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') throw std::invalid_argument(kFormatError);
  }
  long long value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Only digits and an optional minus get this far, so a failure here is one of range. 2147483648
  // is read into the wider type and then refused by the INT32_MAX bound; a number too long even
  // for that type sets the error.
  if (error != std::errc() || end != digits.data() + digits.size() || value < INT32_MIN || value > INT32_MAX)
    throw std::out_of_range("Value was either too large or too small for an Int32.");
  return std::int32_t(value);
}

float DemoEventProtoSend::ParseFloat(const std::string& text) {
  const std::string number = Trimmed(text);
  if (number.empty()) throw std::invalid_argument(kFormatError);
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(number.c_str(), &end);
  // strtof stops at the first character it cannot use, so "0.5x" leaves end short of the text's
  // end. The finite test refuses "nan", "inf" and overflow such as "1e50".
  if (end != number.c_str() + number.size() || !std::isfinite(value)) throw std::invalid_argument(kFormatError);
  return value;
}

std::string DemoEventProtoSend::FormatFloat(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

// The member ApplicationGraph hides the class of the same name here, hence the ::discarena::
// qualifier on the type.
void DemoEventProtoSend::Start() {
  ::discarena::ApplicationGraph* graph = ApplicationGraph.get();
  Precondition::CheckNotNull(graph, "The event demo screen has no application graph");
  // Has to precede the presses, since the statistics manager and ad strategy exist only after it.
  // A graph initialised earlier keeps its own log level and limit.
  graph->Init(LogLevel::Debug, 30);
  if (FpsManager* fps = graph->GetFpsManager()) {
    // Records which graph holds the subscription, so OnDestroy goes back to that one even if the
    // ApplicationGraph reference has changed meanwhile.
    _subscribedGraph = graph;
    _fpsSubscription = fps->SubscribeFpsEvent([this](std::int32_t value) { ShowFps(value); });
  }
  Fill(InputLevelId, "2");
  Fill(InputProgress, FormatFloat(0.25f));
  Fill(InputScore, "255");
  Fill(InputCurrencyChange, "20");
  Fill(InputActionName, "random-action-name");
  Fill(InputMenuName, "random-menu-name");
  Connect(ButtonStartLevel, "StartLevel", &DemoEventProtoSend::StartLevel);
  Connect(ButtonEndLevel, "StopLevel", &DemoEventProtoSend::StopLevel);
  Connect(ButtonProgress, "ProgressChange", &DemoEventProtoSend::ProgressChange);
  Connect(ButtonScore, "ScoreChange", &DemoEventProtoSend::ScoreChange);
  Connect(ButtonAddBonus, "AddBonus", &DemoEventProtoSend::AddBonus);
  Connect(ButtonAddObstacle, "AddObstacle", &DemoEventProtoSend::AddObstacle);
  Connect(ButtonCurrencyChange, "CurrencyChange", &DemoEventProtoSend::CurrencyChange);
  Connect(ButtonPerfectAction, "PerfectAction", &DemoEventProtoSend::PerfectAction);
  Connect(ButtonGenericAction, "GenericAction", &DemoEventProtoSend::GenericAction);
  Connect(ButtonFinishAllLevel, "FinishAllLevels", &DemoEventProtoSend::FinishAllLevels);
  Connect(ButtonEnterMenu, "EnterMenu", &DemoEventProtoSend::EnterMenu);
  Connect(ButtonExitMenu, "ExitMenu", &DemoEventProtoSend::ExitMenu);
}

// The graph usually outlives this screen (it is kept across scene loads): leave nothing of this
// component behind in its meter or in the buttons.
void DemoEventProtoSend::OnDestroy() {
  if (::discarena::ApplicationGraph* graph = _subscribedGraph.get()) {
    if (FpsManager* fps = graph->GetFpsManager()) fps->UnsubscribeFpsEvent(_fpsSubscription);
  }
  _subscribedGraph.Reset();
  for (auto& connection : _connections) {
    if (engine::ui::Button* button = connection.button.get()) button->onClick.Unsubscribe(connection.token);
  }
  _connections.clear();
}

// A press runs inside the UI's pointer dispatch, which does not expect errors: a failing
// handler is reported the way a failing frame callback is, and the screen goes on.
void DemoEventProtoSend::Connect(const engine::Ref<engine::ui::Button>& button, const char* name,
                                 void (DemoEventProtoSend::*handler)()) {
  // A button missing from the scene is skipped. The name is stored as a bare pointer and must
  // outlive the connection, as the string literals passed by Start do.
  engine::ui::Button* target = button.get();
  if (!target) return;
  // The handler looks the screen up through this reference at each press and returns quietly when
  // there is none.
  engine::Ref<DemoEventProtoSend> self(this);
  auto token = target->onClick.Subscribe([self, name, handler] {
    DemoEventProtoSend* screen = self.get();
    if (!screen) return;
    try {
      (screen->*handler)();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Exception in ") + name + " of DemoEventProtoSend on '" +
                         screen->gameObject().name() + "': " + error.what());
    }
  });
  _connections.push_back({button, token});
}

// A reading of 58 with a target of 60 shows "58/60fps".
void DemoEventProtoSend::ShowFps(std::int32_t fps) {
  if (engine::ui::Text* label = FpsCounterText.get())
    label->SetText(std::to_string(fps) + "/" + std::to_string(engine::Application::targetFrameRate()) + "fps");
}

namespace {
GameEventSender& SenderOf(const engine::Ref<ApplicationGraph>& graph) {
  Precondition::CheckNotNull(graph.get());
  GameEventSender* sender = graph->GetGameEventSender();
  Precondition::CheckNotNull(sender);
  return *sender;
}

// The graph has no statistics manager until its Init has run; the check turns that case into an
// exception instead of a null reference.
ProtoDataManager& StatisticsOf(const engine::Ref<ApplicationGraph>& graph) {
  Precondition::CheckNotNull(graph.get());
  ProtoDataManager* statistics = graph->GetProtoDataManager();
  Precondition::CheckNotNull(statistics);
  return *statistics;
}
}  // namespace

// Parsing comes first, so bad text throws before anything is logged or sent.
void DemoEventProtoSend::StartLevel() {
  const std::int32_t id = ParseInt(TextOf(InputLevelId));
  engine::Log::Info("Test: " + std::to_string(id));
  SenderOf(ApplicationGraph).SendStartLevelEvent(id, 10, 0);
}

void DemoEventProtoSend::StopLevel() {
  const std::int32_t id = ParseInt(TextOf(InputLevelId));
  engine::Log::Info("Test: " + std::to_string(id));
  SenderOf(ApplicationGraph).SendEndLevelEvent(id, true);
  // The graph is used without a check because SenderOf has just tested the same reference; keep
  // this line after it. The strategy reports nothing until its minimum time has built up.
  if (AdsEventStrategy* ads = ApplicationGraph->GetAdsStrategy()) ads->SendAdEventIfAppropriate();
}

// Both fields are parsed before the send, so a bad progress text stops the event even when the
// level is fine. The sample texts log "Test: 2 & 0.25".
void DemoEventProtoSend::ProgressChange() {
  const std::int32_t id = ParseInt(TextOf(InputLevelId));
  const float progress = ParseFloat(TextOf(InputProgress));
  engine::Log::Info("Test: " + std::to_string(id) + " & " + FormatFloat(progress));
  SenderOf(ApplicationGraph).SendLevelProgressChangeEvent(id, progress);
}

void DemoEventProtoSend::ScoreChange() {
  const std::int32_t id = ParseInt(TextOf(InputLevelId));
  const std::int32_t score = ParseInt(TextOf(InputScore));
  engine::Log::Info("Test: " + std::to_string(id) + " & " + std::to_string(score));
  SenderOf(ApplicationGraph).SendLevelScoreChangeEvent(id, score);
}

void DemoEventProtoSend::AddBonus() { StatisticsOf(ApplicationGraph).AddBonus(1); }

void DemoEventProtoSend::AddObstacle() { StatisticsOf(ApplicationGraph).AddObstacle(1); }

// ParseInt accepts a minus sign, so "-20" reaches the sender as -20.
void DemoEventProtoSend::CurrencyChange() {
  const std::int32_t value = ParseInt(TextOf(InputCurrencyChange));
  engine::Log::Info("Test: " + std::to_string(value));
  SenderOf(ApplicationGraph).SendSoftCurrencyChangeEvent(value, "test");
}

void DemoEventProtoSend::PerfectAction() {
  const std::int32_t id = ParseInt(TextOf(InputLevelId));
  const std::string action = TextOf(InputActionName);
  engine::Log::Info("Test: " + action);
  SenderOf(ApplicationGraph).SendPerfectActionEvent(id, action);
}

void DemoEventProtoSend::GenericAction() {
  const std::int32_t id = ParseInt(TextOf(InputLevelId));
  const std::string action = TextOf(InputActionName);
  engine::Log::Info("Test: " + action);
  // The map is local, so the pointer passed below is good only until this handler returns.
  engine::ValueMap value;
  value.Add("test_value", "test");
  SenderOf(ApplicationGraph).SendGenericActionEvent(id, action, &value);
}

void DemoEventProtoSend::FinishAllLevels() { SenderOf(ApplicationGraph).SendFinishAllLevelsEvent(); }

void DemoEventProtoSend::EnterMenu() {
  const std::string menu = TextOf(InputMenuName);
  engine::Log::Info("Test: " + menu);
  SenderOf(ApplicationGraph).SendEnterMenuEvent(menu);
}

void DemoEventProtoSend::ExitMenu() {
  const std::string menu = TextOf(InputMenuName);
  engine::Log::Info("Test: " + menu);
  SenderOf(ApplicationGraph).SendExitMenuEvent(menu);
}

// Both texts go to the sender as typed, neither trimmed nor parsed.
void DemoEventProtoSend::SendEvent() {
  const std::string eventType = TextOf(EventTypeInput);
  const std::string eventValue = TextOf(ValueInput);
  SenderOf(ApplicationGraph).SendEvent(eventType, eventValue);
}

// Starting at zero makes the first Update throw.
void CrashTesterBehavior::Start() { updatesBeforeException = 0; }

// After a throw the next 500 updates count down from 500 to 0 and the one after them throws again,
// so the exception comes once in 501 updates.
void CrashTesterBehavior::Update() {
  if (updatesBeforeException <= 0) {
    // Reset before the throw, which leaves the method at once; otherwise the count would stay at
    // zero and each later update would throw.
    updatesBeforeException = 500;
    throw std::runtime_error("test exception please ignore");
  }
  --updatesBeforeException;
}

}  // namespace discarena
