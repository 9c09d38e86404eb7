// Faults thrown by game code are caught by the frame step: the log names the callback, the
// component's type and its object, and the frames go on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

struct FailingStart : Component {
  void Start() override { throw std::runtime_error("start fault"); }
};
struct FailingLateUpdate : Component {
  void LateUpdate() override { throw std::runtime_error("late fault"); }
};
// Overrides no callback; it lends its type name and its object to a routine that fails.
struct FailingRoutineHost : Component {};
struct FrameCounter : Component {
  int updates = 0;
  void Update() override { ++updates; }
};

// The co_return is never reached, but its presence makes this a coroutine, so the throw happens
// inside the routine's body and not as an ordinary exception at the call in the test.
Routine FailAtOnce() {
  throw std::runtime_error("routine fault");
  co_return;
}

TEST(ExceptionReport, NamesTheComponentAndItsObjectAndTheFramesGoOn) {
  World world;
  world.CreateGameObject("starter")->AddComponent<FailingStart>();
  world.CreateGameObject("late")->AddComponent<FailingLateUpdate>();
  auto* host = world.CreateGameObject("runner")->AddComponent<FailingRoutineHost>();
  auto* counter = world.CreateGameObject("counter")->AddComponent<FrameCounter>();
  // Must exist before StartCoroutine, because the routine's body throws without first waiting for
  // a frame.
  LogCapture capture;
  host->StartCoroutine(FailAtOnce());
  world.StepFrames(3);
  EXPECT_EQ(counter->updates, 3);
  const struct {
    const char* type;
    const char* object;
    const char* what;
  } cases[] = {{"FailingStart", "'starter'", "start fault"},
               {"FailingLateUpdate", "'late'", "late fault"},
               {"FailingRoutineHost", "'runner'", "routine fault"}};
  for (const auto& c : cases) {
    EXPECT_TRUE(capture.Contains(c.type)) << c.type;
    EXPECT_TRUE(capture.Contains(c.object)) << c.object;
    EXPECT_TRUE(capture.Contains(c.what)) << c.what;
  }
  int lateReports = 0;
  // Adds 1 for a line that holds the text and 0 otherwise, since find returns npos on a miss.
  for (const LogLine& line : capture.lines()) lateReports += line.text.find("late fault") != std::string::npos;
  EXPECT_EQ(lateReports, 3) << "a failing LateUpdate is reported every frame and stays";
}

}  // namespace
