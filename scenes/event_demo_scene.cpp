/*
 * Builds the event demo's screen in code: a canvas with eight captioned input fields, a grid of
 * twelve buttons and one separate send button. The analytics graph is found or installed first,
 * then the widgets are made, and finally a DemoEventProtoSend component receives references to the
 * graph, fields and grid buttons. The send button is the exception, being subscribed directly to
 * that component's SendEvent. Vertical placement flows from a single running row position, so the
 * grid follows the fields when rows are added or removed.
 */
#include "scenes/event_demo_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "events/application_graph.h"
#include "events/event_demo_screen.h"
#include "events/install_analytics.h"
#include "scenes/menu_scene.h"

namespace discarena {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::World;
namespace ui = engine::ui;

namespace {

// Reuses a graph already in the world, so opening this screen doesn't install a second one. The
// options apply only when a new graph is installed; an existing one keeps whatever set-up it has.
ApplicationGraph* FindOrInstallGraph(World& world) {
  if (auto* graph = world.FindObjectOfType<ApplicationGraph>(true)) return graph;
  AnalyticsOptions options;
  options.initialiseOnFirstFrame = false;  // the screen initialises it
  return InstallAnalytics(world, options).graph;
}

// A cursor that walks down the canvas: each Row call places itself at `y` and then moves it, so
// the order of the calls is the order on screen.
struct Layout {
  World& world;
  GameObject* canvas;
  float y = -350;  // the next row's centre, from the top of the canvas

  // A caption on the left and a field on the right.
  Ref<ui::InputField> Row(const char* name, const char* caption, ui::ContentType type) {
    // The pivot is on the caption's right edge, so captions of any length end at the same line,
    // 150 units left of the canvas centre.
    GameObject* label = DemoUi::Rect(world, (std::string(name) + "Label").c_str(), canvas, {0.5f, 1}, {0.5f, 1},
                                     {1, 0.5f}, {-150, y}, {380, 80});
    DemoUi::Label(label, caption, 46, ui::TextAnchor::MiddleRight);
    ui::InputField* field = DemoUi::Field(world, name, canvas, {-120, y}, {610, 80}, type);
    // Rows are 80 high and 100 apart, leaving a gap of 20. The first is centred at -350, the
    // second at -450.
    y -= 100;
    return field;
  }
};

constexpr Color kSend = Color::FromRgb(0x2F, 0x6F, 0xD6);
constexpr Color kStats = Color::FromRgb(0x18, 0xA9, 0x8C);
constexpr Color kLevel = Color::FromRgb(0xFF, 0x8A, 0x1F);

}  // namespace

// Returns the screen component once everything is wired. The fields and buttons must exist before
// the prefab lambda runs, because it copies their references into the component.
DemoEventProtoSend* BuildEventDemoScene(World& world) {
  ApplicationGraph* graph = FindOrInstallGraph(world);
  DemoUi::Backdrop(world, Color::FromRgb(0x27, 0x3B, 0x5C));
  GameObject* canvas = DemoUi::Canvas(world, kEventDemoCanvas);
  GameObject* title = DemoUi::Rect(world, "Title", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -170}, {0, 110});
  DemoUi::Label(title, "Event demo", 84, ui::TextAnchor::MiddleCenter);
  GameObject* fpsObject = DemoUi::Rect(world, "FpsCounter", canvas, {1, 1}, {1, 1}, {1, 1}, {-40, -50}, {300, 90});
  // Starts empty; the label is handed to the screen below as its FpsCounterText.
  ui::Text* fps = DemoUi::Label(fpsObject, "", 50, ui::TextAnchor::MiddleRight, Color::FromRgb(0x9C, 0xF5, 0x8A));
  DemoUi::BackToMenu(world, canvas);

  Layout rows{world, canvas};
  auto levelId = rows.Row("InputLevelId", "Level id", ui::ContentType::IntegerNumber);
  auto progress = rows.Row("InputProgress", "Progress", ui::ContentType::DecimalNumber);
  auto score = rows.Row("InputScore", "Score", ui::ContentType::IntegerNumber);
  auto currency = rows.Row("InputCurrencyChange", "Currency", ui::ContentType::IntegerNumber);
  auto action = rows.Row("InputActionName", "Action name", ui::ContentType::Standard);
  auto menuName = rows.Row("InputMenuName", "Menu name", ui::ContentType::Standard);
  auto eventType = rows.Row("EventTypeInput", "Event type", ui::ContentType::Standard);
  auto value = rows.Row("ValueInput", "Value", ui::ContentType::Standard);

  // Twelve buttons, three to a row, then the free event's button.
  struct Entry {
    const char* name;
    const char* label;
    Color color;
  };
  // The order matters twice: it sets each button's place in the grid, and the assignments to
  // `screen` below pick buttons by the same index. Moving an entry without changing those would
  // connect a caption to another button's action.
  const Entry entries[] = {
      {"ButtonStartLevel", "Start level", kLevel},   {"ButtonEndLevel", "End level", kLevel},
      {"ButtonProgress", "Progress", kLevel},        {"ButtonScore", "Score", kLevel},
      {"ButtonAddBonus", "Add bonus", kStats},       {"ButtonAddObstacle", "Add obstacle", kStats},
      {"ButtonCurrencyChange", "Currency", kStats},  {"ButtonPerfectAction", "Perfect", kSend},
      {"ButtonGenericAction", "Generic", kSend},     {"ButtonFinishAllLevel", "Finish all", kSend},
      {"ButtonEnterMenu", "Enter menu", kSend},      {"ButtonExitMenu", "Exit menu", kSend},
  };
  Ref<ui::Button> buttons[12];
  // After eight rows `y` is -350 - 800 = -1150, so the grid's first row is centred at -1190.
  const float top = rows.y - 40;
  for (int i = 0; i < 12; ++i) {
    // The column runs from -1 to 1 and centres the grid on x 0. Button 4 has column 0 and row 1,
    // so it lands at (0, top - 135). Steps of 352 by 135 around buttons of 340 by 115 leave gaps
    // of 12 and 20.
    const Vector2 at{float(i % 3 - 1) * 352, top - float(i / 3) * 135};
    buttons[i] = DemoUi::Button(world, entries[i].name, canvas, at, {340, 115}, entries[i].label, entries[i].color, 42);
  }
  // The grid uses rows 0 to 3, so four steps down is the first free row, and 10 more units set
  // this button apart: -1190 - 540 - 10 = -1740.
  ui::Button* send = DemoUi::Button(world, kEventDemoSendEvent, canvas, {0, top - 4 * 135 - 10}, {680, 115},
                                    "Send event", Color::FromRgb(0x8E, 0x5B, 0xE8), 50);

  GameObject* object = world.CreateGameObject(kEventDemoScreen);
  DemoEventProtoSend* screen = nullptr;
  // The lambda captures locals by reference, and `screen` is read straight after the call. It
  // therefore relies on BuildPrefab running it before returning; kept for later, it would refer to
  // variables that no longer exist.
  world.BuildPrefab(*object, engine::Prefab{kEventDemoScreen, [&](GameObject& root) {
    screen = root.AddComponent<DemoEventProtoSend>();
    screen->ApplicationGraph = graph;
    screen->EventTypeInput = eventType;
    screen->ValueInput = value;
    screen->FpsCounterText = fps;
    screen->InputLevelId = levelId;
    screen->InputProgress = progress;
    screen->InputScore = score;
    screen->InputCurrencyChange = currency;
    screen->InputActionName = action;
    screen->InputMenuName = menuName;
    screen->ButtonStartLevel = buttons[0];
    screen->ButtonEndLevel = buttons[1];
    screen->ButtonProgress = buttons[2];
    screen->ButtonScore = buttons[3];
    screen->ButtonAddBonus = buttons[4];
    screen->ButtonAddObstacle = buttons[5];
    screen->ButtonCurrencyChange = buttons[6];
    screen->ButtonPerfectAction = buttons[7];
    screen->ButtonGenericAction = buttons[8];
    screen->ButtonFinishAllLevel = buttons[9];
    screen->ButtonEnterMenu = buttons[10];
    screen->ButtonExitMenu = buttons[11];
  }});
  // The free event's button, wired here as a scene would wire it by hand.
  Ref<DemoEventProtoSend> handler(screen);
  // Captures a Ref and not the raw pointer, so the handler can check whether the screen still
  // exists; a click after it has gone does nothing.
  send->onClick.Subscribe([handler] {
    DemoEventProtoSend* target = handler.get();
    if (!target) return;
    // A failing send is logged here and doesn't travel up into the button's click handling. Only
    // exceptions derived from std::exception are caught.
    try {
      target->SendEvent();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Exception in SendEvent of DemoEventProtoSend: ") + error.what());
    }
  });

  world.CreateGameObject("CrashTester")->AddComponent<CrashTesterBehavior>();
  return screen;
}

}  // namespace discarena
