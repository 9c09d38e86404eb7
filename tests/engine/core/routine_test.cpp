/*
 * Tests coroutines run by a World on behalf of a component. StartCoroutine runs the body at once
 * up to its first co_await; after that the frame step resumes it when the awaited frame, time,
 * phase or condition arrives. A routine ends by returning, throwing, being stopped, or when its
 * owner is destroyed or deactivated. The small routines report through pointers to the test's
 * locals, so progress can be read between steps.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

struct Host : Component {};

// Never returns by itself, so the counter shows how often the routine has been resumed, plus one
// for the start.
Routine CountFrames(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame{};
  }
}

Routine WaitScaled(bool* done, float seconds) {
  co_await WaitForSeconds{seconds};
  *done = true;
}

Routine WaitReal(bool* done, float seconds) {
  co_await WaitForSecondsRealtime{seconds};
  *done = true;
}

TEST(Routine, RunsAtOnceThenOncePerFrame) {
  World world;
  auto* host = world.CreateGameObject("h")->AddComponent<Host>();
  int counter = 0;
  Coroutine handle = host->StartCoroutine(CountFrames(&counter));
  EXPECT_EQ(counter, 1);
  EXPECT_TRUE(handle.running());
  world.Step(1.0f / 60);  // started this "frame 0": resumes in frame 1 on
  EXPECT_EQ(counter, 2);
  world.StepFrames(3);
  // One run at the start, one in the first step and three more here make 5.
  EXPECT_EQ(counter, 5);
  host->StopCoroutine(handle);
  world.StepFrames(3);
  EXPECT_EQ(counter, 5);
  EXPECT_FALSE(handle.running());
  EXPECT_EQ(world.routineCount(), 0);
}

TEST(Routine, StopsWhenOwnerIsDestroyedOrDeactivated) {
  World world;
  auto* destroyed = world.CreateGameObject("d");
  auto* deactivated = world.CreateGameObject("e");
  int a = 0, b = 0;
  destroyed->AddComponent<Host>()->StartCoroutine(CountFrames(&a));
  deactivated->AddComponent<Host>()->StartCoroutine(CountFrames(&b));
  world.Step(1.0f / 60);
  Destroy(destroyed);
  deactivated->SetActive(false);
  world.StepFrames(5);
  // Both stand at 2, from the start and one step; the five frames after the owners went away add
  // nothing.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  deactivated->SetActive(true);  // reactivation does not revive it
  world.StepFrames(2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(world.routineCount(), 0);
}

TEST(Routine, ScaledWaitsFreezeAtTimeScaleZeroRealTimeGoesOn) {
  World world;
  auto* host = world.CreateGameObject("h")->AddComponent<Host>();
  bool scaled = false, real = false;
  host->StartCoroutine(WaitScaled(&scaled, 0.5f));
  host->StartCoroutine(WaitReal(&real, 0.5f));
  Time::SetTimeScale(0);
  world.StepFrames(60);
  // At scale 0 the scaled wait makes no progress, while the same 60 frames are enough for the
  // real-time one.
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1);
  // The frozen frames count for nothing: the scaled wait still needs more than 29 frames from here
  // and is over by the 31st.
  world.StepFrames(29);
  EXPECT_FALSE(scaled);
  world.StepFrames(2);
  EXPECT_TRUE(scaled);
}

Routine Inner(std::vector<int>* trace) {
  trace->push_back(1);
  co_await NextFrame{};
  trace->push_back(2);
}

Routine Outer(std::vector<int>* trace) {
  trace->push_back(0);
  // The awaited routine begins within the same call, which is why the trace already reads 0, 1
  // before any step.
  co_await Inner(trace);
  trace->push_back(3);
  co_await WaitUntil{[trace] { return trace->size() > 10; }};
}

TEST(Routine, AwaitsAnotherRoutineAndConditions) {
  World world;
  auto* host = world.CreateGameObject("h")->AddComponent<Host>();
  std::vector<int> trace;
  Coroutine handle = host->StartCoroutine(Outer(&trace));
  EXPECT_EQ(trace, (std::vector<int>{0, 1}));
  world.Step(1.0f / 60);
  // Inner finishes in this frame and Outer goes on in the same one, with no extra frame for the
  // handover.
  EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(handle.running());
  // Growing the trace to 11 entries makes the condition, size above 10, true at the next check.
  trace.resize(11);
  world.Step(1.0f / 60);
  EXPECT_FALSE(handle.running());
}

Routine PhaseProbe(std::vector<std::string>* trace) {
  co_await WaitForFixedUpdate{};
  trace->push_back("fixed");
  co_await WaitForEndOfFrame{};
  trace->push_back("end");
}

TEST(Routine, FixedAndEndOfFrameWaits) {
  World world;
  auto* host = world.CreateGameObject("h")->AddComponent<Host>();
  std::vector<std::string> trace;
  host->StartCoroutine(PhaseProbe(&trace));
  // One step covers both phases: the fixed update resumes the routine, which then still catches
  // the end of the same frame.
  world.Step(0.02f);
  EXPECT_EQ(trace, (std::vector<std::string>{"fixed", "end"}));
}

Routine Failing() {
  co_await NextFrame{};
  throw std::runtime_error("routine failed");
}

TEST(Routine, ExceptionEndsTheRoutineOnly) {
  World world;
  auto* host = world.CreateGameObject("h")->AddComponent<Host>();
  int counter = 0;
  host->StartCoroutine(Failing());
  host->StartCoroutine(CountFrames(&counter));
  LogCapture capture;
  world.StepFrames(3);
  EXPECT_TRUE(capture.Contains("routine failed"));
  // One run at the start and one in each of the three frames: the neighbour on the same host never
  // misses a turn.
  EXPECT_EQ(counter, 4);
}

TEST(Routine, RefusedOnInactiveObject) {
  World world;
  auto* object = world.CreateGameObject("h");
  auto* host = object->AddComponent<Host>();
  object->SetActive(false);
  int counter = 0;
  LogCapture capture;
  Coroutine handle = host->StartCoroutine(CountFrames(&counter));
  EXPECT_FALSE(handle.running());
  // The body has not run even up to its first wait.
  EXPECT_EQ(counter, 0);
  EXPECT_TRUE(capture.Contains("inactive"));
}

}  // namespace
