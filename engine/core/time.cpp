/*
 * Answers time queries from the current world's clock, looked up afresh on each call. During a
 * fixed step, the delta times and the game time switch to their fixed-step values, so the same
 * gameplay code works in both kinds of step. The setters write straight to that clock and clamp
 * most values to a lower bound.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

namespace {
Clock& CurrentClock() {
  static Clock idle;  // answers when no world runs, e.g. before the first one is created
  World* world = World::Current();
  return world ? world->clock() : idle;
}
}  // namespace

float Time::deltaTime() {
  const Clock& c = CurrentClock();
  return c.inFixedTimeStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() {
  const Clock& c = CurrentClock();
  // The unscaled delta is the fixed step here too, with no time scale divided out.
  return c.inFixedTimeStep ? c.fixedDeltaTime : c.unscaledDeltaTime;
}
float Time::fixedDeltaTime() { return CurrentClock().fixedDeltaTime; }
// The lower bound keeps the step above zero.
void Time::SetFixedDeltaTime(float seconds) { CurrentClock().fixedDeltaTime = std::max(seconds, 0.0001f); }
float Time::maximumDeltaTime() { return CurrentClock().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { CurrentClock().maximumDeltaTime = std::max(seconds, 0.001f); }
// A float near 131072 seconds, about 36 hours, moves in steps of 1/64 second; use timeAsDouble for
// long runs.
float Time::time() { return float(timeAsDouble()); }
double Time::timeAsDouble() {
  const Clock& c = CurrentClock();
  return c.inFixedTimeStep ? c.fixedTime : c.time;
}
float Time::unscaledTime() { return float(CurrentClock().unscaledTime); }
float Time::fixedTime() { return float(CurrentClock().fixedTime); }
float Time::realtimeSinceStartup() { return float(CurrentClock().realtime); }
double Time::realtimeSinceStartupAsDouble() { return CurrentClock().realtime; }
float Time::timeScale() { return CurrentClock().timeScale; }
void Time::SetTimeScale(float scale) { CurrentClock().timeScale = std::max(scale, 0.0f); }
std::int64_t Time::frameCount() { return CurrentClock().frameCount; }
bool Time::inFixedTimeStep() { return CurrentClock().inFixedTimeStep; }
float Time::fixedInterpolation() {
  const Clock& c = CurrentClock();
  if (c.fixedDeltaTime <= 0) return 1.0f;
  // With 0.005 seconds left over and a 0.02 step this gives 0.25; a backlog longer than one step
  // reads as 1.
  return float(std::clamp(c.fixedAccumulator / c.fixedDeltaTime, 0.0, 1.0));
}

int Application::targetFrameRate() { return CurrentClock().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { CurrentClock().targetFrameRate = framesPerSecond; }

}  // namespace engine
