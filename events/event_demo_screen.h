#pragma once
// A test screen for the event kit: text fields and buttons that send each kind of event by
// hand, a frame-rate label, and a component that raises a test error at intervals.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/notification.h"
#include "engine/core/object.h"
#include "stats/fps_manager.h"

namespace engine::ui {
class Button;
class InputField;
class Text;
}  // namespace engine::ui

namespace discarena {

class ApplicationGraph;

class DemoEventProtoSend : public engine::Component {
 public:
  engine::Ref<::discarena::ApplicationGraph> ApplicationGraph;
  engine::Ref<engine::ui::InputField> EventTypeInput;
  engine::Ref<engine::ui::InputField> ValueInput;
  engine::Ref<engine::ui::Text> FpsCounterText;
  engine::Ref<engine::ui::InputField> InputLevelId;
  engine::Ref<engine::ui::InputField> InputProgress;
  engine::Ref<engine::ui::InputField> InputScore;
  engine::Ref<engine::ui::InputField> InputCurrencyChange;
  engine::Ref<engine::ui::InputField> InputActionName;
  engine::Ref<engine::ui::InputField> InputMenuName;
  engine::Ref<engine::ui::Button> ButtonStartLevel;
  engine::Ref<engine::ui::Button> ButtonEndLevel;
  engine::Ref<engine::ui::Button> ButtonProgress;
  engine::Ref<engine::ui::Button> ButtonScore;
  engine::Ref<engine::ui::Button> ButtonAddBonus;
  engine::Ref<engine::ui::Button> ButtonAddObstacle;
  engine::Ref<engine::ui::Button> ButtonCurrencyChange;
  engine::Ref<engine::ui::Button> ButtonPerfectAction;
  engine::Ref<engine::ui::Button> ButtonGenericAction;
  engine::Ref<engine::ui::Button> ButtonFinishAllLevel;
  engine::Ref<engine::ui::Button> ButtonEnterMenu;
  engine::Ref<engine::ui::Button> ButtonExitMenu;

  // Initialises the graph (Debug, critical limit 30), shows the frame rate, fills the inputs
  // and connects the twelve buttons.
  void Start() override;
  void OnDestroy() override;

  // Button handlers. Level ids, scores and currency values parse as decimal integers, the
  // progress as a float; text that does not parse throws std::invalid_argument and sends nothing.
  // A handler that throws from a button press is logged as an error and the screen goes on.
  void StartLevel();
  void StopLevel();
  void ProgressChange();
  void ScoreChange();
  void AddBonus();
  void AddObstacle();
  void CurrencyChange();
  void PerfectAction();
  void GenericAction();
  void FinishAllLevels();
  void EnterMenu();
  void ExitMenu();
  // A free event with the texts of EventTypeInput and ValueInput (for a button wired by hand).
  void SendEvent();

  // Decimal integer with optional sign and surrounding spaces; throws std::invalid_argument
  // ("Input string was not in a correct format.") or std::out_of_range beyond 32 bits.
  static std::int32_t ParseInt(const std::string& text);
  // Float in the current locale's number format; the same errors.
  static float ParseFloat(const std::string& text);
  // A float as the current locale writes it ("0.25").
  static std::string FormatFloat(float value);

 private:
  void Connect(const engine::Ref<engine::ui::Button>& button, const char* name, void (DemoEventProtoSend::*handler)());
  void ShowFps(std::int32_t fps);

  struct Connection {
    engine::Ref<engine::ui::Button> button;
    engine::Notification<>::Token token;
  };
  std::vector<Connection> _connections;
  engine::Ref<::discarena::ApplicationGraph> _subscribedGraph;
  FpsManager::Subscription _fpsSubscription = 0;
};

// Raises "test exception please ignore" on its first frame and then every 501st frame; the
// frame step logs it and the application goes on.
class CrashTesterBehavior : public engine::Component {
 public:
  std::int32_t updatesBeforeException = 0;  // frames left before the next test error

  void Start() override;
  void Update() override;
};

}  // namespace discarena
