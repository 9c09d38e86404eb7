// The event demo screen on a small canvas, pressed with synthetic mouse clicks, posting to a real
// HTTP endpoint on 127.0.0.1.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "events/application_graph.h"
#include "events/event_demo_screen.h"
#include "events/install_analytics.h"
#include "sender_support.h"

using namespace events_test;
using discarena::DemoEventProtoSend;
namespace ui = engine::ui;

namespace {

// Puts the screen on a canvas and drives it as a user would: Click() presses a button, Deliver()
// lets the sender post, and Posted() reads back what reached the collector. SetUp() has an order
// to keep: the collector's address goes into the options before the services are installed, and
// BuildScreen() comes last because it hands services_.graph to the screen.
class EventDemoTest : public SenderTest {
 protected:
  void SetUp() override {
    SenderTest::SetUp();
    engine::Input::Of(*world_);
    discarena::AnalyticsOptions options;
    options.eventEndpoint = collector_.url();
    options.initialiseOnFirstFrame = false;  // the screen initialises the graph
    services_ = discarena::InstallAnalytics(*world_, options);
    BuildScreen();
  }

  ui::RectTransform* Place(engine::GameObject* object, float y) {
    auto* rect = object->AddComponent<ui::RectTransform>();
    // Rows are 60 high and 70 apart, so neighbours keep a gap of 10 and a click in the middle of
    // one control can't land on the next.
    rect->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, y}, {800, 60});
    return rect;
  }
  engine::Ref<ui::InputField> Field(const char* name) {
    auto* object = world_->CreateGameObject(name, &canvas_->transform());
    // The row counter is shared with Button(): the first field sits at y = -50, the second at
    // -120, and the Start button, the eighth control, at -50 - 70 * 7 = -540.
    Place(object, -50 - 70.0f * float(rows_++));
    object->AddComponent<ui::Image>();
    auto* field = object->AddComponent<ui::InputField>();
    auto* label = world_->CreateGameObject("Text", &object->transform())->AddComponent<ui::Text>();
    label->rectTransform().Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    field->SetTextComponent(label);
    return field;
  }
  engine::Ref<ui::Button> Button(const char* name) {
    auto* object = world_->CreateGameObject(name, &canvas_->transform());
    Place(object, -50 - 70.0f * float(rows_++));
    object->AddComponent<ui::Image>();
    return object->AddComponent<ui::Button>();
  }
  void BuildScreen() {
    canvas_ = world_->CreateGameObject("Canvas");
    canvas_->AddComponent<ui::Canvas>();
    auto* object = world_->CreateGameObject("EventDemo");
    world_->BuildPrefab(*object, engine::Prefab{"demo", [&](engine::GameObject& root) {
      screen_ = root.AddComponent<DemoEventProtoSend>();
      screen_->ApplicationGraph = services_.graph;
      screen_->FpsCounterText = world_->CreateGameObject("Fps", &canvas_->transform())->AddComponent<ui::Text>();
      screen_->InputLevelId = Field("LevelId");
      screen_->InputProgress = Field("Progress");
      screen_->InputScore = Field("Score");
      screen_->InputActionName = Field("ActionName");
      screen_->InputMenuName = Field("MenuName");
      screen_->EventTypeInput = Field("EventType");
      screen_->ValueInput = Field("Value");
      screen_->ButtonStartLevel = Button("Start");
      screen_->ButtonEndLevel = Button("End");
      screen_->ButtonGenericAction = Button("Generic");
      screen_->ButtonEnterMenu = Button("EnterMenu");
    }});
  }
  // A mouse click in the middle of a control, delivered over the next frames.
  void Click(engine::Component* control) {
    // The bounds are read once, so press and release hit the same point. Each has its own frame,
    // so the input system sees the button go down before it comes up; a click therefore costs two
    // frames of game time.
    const ui::Rect bounds = control->GetComponent<ui::RectTransform>()->screenBounds();
    auto& input = engine::Input::Of(*world_);
    input.PushPointer(0, engine::PointerPhase::Down, bounds.center());
    world_->Step(kFrame);
    input.PushPointer(0, engine::PointerPhase::Up, bounds.center());
    world_->Step(kFrame);
  }
  // The values of the posted events of one type, in order.
  std::vector<std::string> Posted(const std::string& type) const {
    std::vector<std::string> values;
    // Requests come in arrival order and events in batch order. The status answered isn't looked
    // at, so an event posted twice would be listed twice.
    for (auto& request : collector_.requests())
      for (auto& event : EventsOf(request.body))
        if (event["event_type"] == type) values.push_back(event["value"]);
    return values;
  }

  discarena::AnalyticsServices services_;
  engine::GameObject* canvas_ = nullptr;
  DemoEventProtoSend* screen_ = nullptr;
  int rows_ = 0;
};

TEST_F(EventDemoTest, TheFirstFrameInitialisesTheGraphAndFillsTheInputs) {
  ASSERT_FALSE(services_.graph->initialised());
  world_->StepFrames(25, kFrame);
  EXPECT_TRUE(services_.graph->initialised());
  EXPECT_EQ(screen_->InputLevelId->text(), "2");
  EXPECT_EQ(screen_->InputProgress->text(), "0.25");
  EXPECT_EQ(screen_->InputScore->text(), "255");
  EXPECT_EQ(screen_->InputActionName->text(), "random-action-name");
  EXPECT_EQ(screen_->InputMenuName->text(), "random-menu-name");
  // The target rate is a process-wide setting, so the last line of the test puts it back to -1 for
  // the tests that follow.
  engine::Application::SetTargetFrameRate(60);
  world_->Step(kFrame);
  const std::string fps = screen_->FpsCounterText->text();
  EXPECT_TRUE(fps.ends_with("/60fps")) << fps;
  // std::stoi stops at the first character that isn't a digit, so "58/60fps" reads as 58, the
  // lowest rate accepted here.
  EXPECT_NEAR(std::stoi(fps), 60, 2) << fps;
  engine::Application::SetTargetFrameRate(-1);
}

TEST_F(EventDemoTest, StartAndGenericActionButtonsPostTheirEvents) {
  // One frame must pass first: it fills the inputs, and the buttons read the level id 2 and the
  // action name from them.
  world_->Step(kFrame);
  Click(screen_->ButtonStartLevel.get());
  Click(screen_->ButtonGenericAction.get());
  Deliver(services_.sender);

  const auto starts = Posted("start_level");
  ASSERT_EQ(starts.size(), 1u);
  const auto start = nlohmann::json::parse(starts[0]);
  EXPECT_EQ(start["levelId"], 2);
  EXPECT_EQ(start["level_max_obstacle"], 10);
  EXPECT_EQ(start["level_max_bonus"], 0);
  const auto generic = Posted("generic_action");
  ASSERT_EQ(generic.size(), 1u);
  // The value of an event is itself JSON text. Checking the raw ending shows that the nested
  // object stays an object, not a quoted string, and comes last.
  EXPECT_TRUE(generic[0].ends_with(R"("value":{"test_value":"test"}})")) << generic[0];
  EXPECT_EQ(nlohmann::json::parse(generic[0])["action"], "random-action-name");

  Click(screen_->ButtonEndLevel.get());
  Deliver(services_.sender);
  const auto ends = Posted("end_level");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(ends[0])["win"], true);
}

TEST_F(EventDemoTest, BadInputAndRefusedCallsAreLoggedAndSendNothing) {
  world_->Step(kFrame);
  engine::LogCapture log;
  engine::Ref<ui::InputField> level = screen_->InputLevelId;
  level->SetText("two");
  Click(screen_->ButtonStartLevel.get());
  EXPECT_TRUE(log.Contains("Input string was not in a correct format."));
  level->SetText("2");
  Click(screen_->ButtonStartLevel.get());
  Click(screen_->ButtonStartLevel.get());  // a second start without a stop
  EXPECT_TRUE(log.Contains("[ProtoData] Stop level before calling StartLevel()"));
  // Three clicks on Start give one event: the first fails on the text "two", the second starts the
  // level, and the third is refused because that level still runs.
  Deliver(services_.sender);
  EXPECT_EQ(Posted("start_level").size(), 1u);

  // The free event takes its type and value from the two inputs.
  screen_->EventTypeInput->SetText("custom_event");
  screen_->ValueInput->SetText("hello");
  screen_->SendEvent();
  Deliver(services_.sender);
  EXPECT_EQ(Posted("custom_event"), std::vector<std::string>{"hello"});
}

TEST(EventDemoParsing, NumbersParseAsTheScreenExpects) {
  EXPECT_EQ(DemoEventProtoSend::ParseInt(" 42 "), 42);
  EXPECT_EQ(DemoEventProtoSend::ParseInt("-7"), -7);
  EXPECT_EQ(DemoEventProtoSend::ParseInt("+3"), 3);
  // Surrounding spaces and one sign are accepted; a string with no digits, a second sign or
  // anything left over after the number is refused as a bad format.
  for (const char* bad : {"", " ", "1.5", "12a", "--1", "-"})
    EXPECT_THROW(DemoEventProtoSend::ParseInt(bad), std::invalid_argument) << bad;
  // One more than the largest int, 2147483647: well formed but too large, so it has its own
  // exception type.
  EXPECT_THROW(DemoEventProtoSend::ParseInt("2147483648"), std::out_of_range);
  EXPECT_FLOAT_EQ(DemoEventProtoSend::ParseFloat(DemoEventProtoSend::FormatFloat(0.25f)), 0.25f);
  // The C library's strtof reads "inf" and "nan" as numbers, so the refusal of these two has to be
  // deliberate.
  for (const char* bad : {"", "abc", "0.5x", "inf", "nan"})
    EXPECT_THROW(DemoEventProtoSend::ParseFloat(bad), std::invalid_argument) << bad;
}

TEST(CrashTester, RaisesOnTheFirstFrameAndEvery501stWhileFramesGoOn) {
  engine::World world;
  auto* tester = world.CreateGameObject("CrashTester")->AddComponent<discarena::CrashTesterBehavior>();
  struct Counter : engine::Component {
    int frames = 0;
    void Update() override { ++frames; }
  };
  auto* counter = world.CreateGameObject("counter")->AddComponent<Counter>();
  engine::LogCapture log;
  engine::Log::SetQuiet(true);
  std::vector<int> raisedOn;
  for (int frame = 1; frame <= 1100; ++frame) {
    const size_t before = log.lines().size();
    world.Step(kFrame);
    for (size_t i = before; i < log.lines().size(); ++i)
      if (log.lines()[i].text.find("test exception please ignore") != std::string::npos) raisedOn.push_back(frame);
  }
  engine::Log::SetQuiet(false);
  // After a raise 500 quiet updates follow before the next one: 1, then 1 + 501 = 502, then 502 +
  // 501 = 1003.
  EXPECT_EQ(raisedOn, (std::vector<int>{1, 502, 1003}));
  // The counter ran on every frame, so a component that throws doesn't stop the updates of
  // another.
  EXPECT_EQ(counter->frames, 1100);
  EXPECT_TRUE(log.Contains("CrashTesterBehavior"));
  // The countdown starts again at 500 on frame 1003 and loses one per frame, so 97 frames later it
  // stands at 403.
  EXPECT_EQ(tester->updatesBeforeException, 500 - (1100 - 1003));
}

}  // namespace
