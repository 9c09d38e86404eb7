#pragma once
// Frame time, fixed physics step, game time, real time and time scale of the running world.
// Inside FixedUpdate and physics callbacks, deltaTime() is the fixed step and time() the
// fixed-step clock.

#include <cstdint>

namespace engine {

// The clock a world advances each frame. Time of day never enters it: it is a function of
// the frame times it is given, so headless runs are reproducible.
struct Clock {
  float deltaTime = 0;           // scaled seconds of this frame
  float unscaledDeltaTime = 0;   // seconds of this frame before the time scale
  float fixedDeltaTime = 0.02f;  // seconds per physics step
  float maximumDeltaTime = 0.1f; // longest frame the simulation accepts; longer ones slow the game
  float timeScale = 1.0f;        // 0 pauses scaled time, 1 is normal speed
  double time = 0;               // scaled seconds since the world started
  double unscaledTime = 0;       // unscaled seconds since the world started
  double fixedTime = 0;          // scaled seconds of physics steps taken
  double realtime = 0;           // real seconds since start-up (not clamped, not scaled)
  double fixedAccumulator = 0;   // scaled time not yet consumed by physics steps
  std::int64_t frameCount = 0;   // frames completed
  bool inFixedTimeStep = false;
  int targetFrameRate = -1;      // frames per second the window loop aims for; -1 = display rate
};

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
void SetFixedDeltaTime(float seconds);
float maximumDeltaTime();
void SetMaximumDeltaTime(float seconds);
float time();
float unscaledTime();
double timeAsDouble();
float fixedTime();
float realtimeSinceStartup();
double realtimeSinceStartupAsDouble();
float timeScale();
// Values below 0 are taken as 0.
void SetTimeScale(float scale);
std::int64_t frameCount();
bool inFixedTimeStep();
// Fraction 0..1 of a physics step since the last one, for drawing moved bodies in between.
float fixedInterpolation();
}  // namespace Time

namespace Application {
int targetFrameRate();
void SetTargetFrameRate(int framesPerSecond);
}  // namespace Application

}  // namespace engine
