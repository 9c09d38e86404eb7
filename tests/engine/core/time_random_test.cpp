/*
 * Exercises the world's clock and the seeded random generator through their visible results.
 * Counting components show how frame lengths turn into fixed steps, while a small random walk
 * shows that a seed settles a whole run. Time and Random are reached through static calls, so the
 * random tests seed first and the clock is read after stepping a world.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

struct StepCounter : Component {
  int fixedSteps = 0;
  void FixedUpdate() override { ++fixedSteps; }
};

TEST(Time, FixedStepsPerFrame) {
  struct Case {
    float frame;
    int frames;
    int expectedSteps;
  };
  // Steps are total time over 0.02 s: 60 frames of 1/60 make 1 s and 50 steps, 60 of 1/30 make 2 s
  // and 100.
  const Case cases[] = {{1.0f / 60, 60, 50}, {1.0f / 30, 60, 100}, {0.02f, 10, 10}};
  for (const Case& c : cases) {
    World world;
    auto* counter = world.CreateGameObject("c")->AddComponent<StepCounter>();
    world.StepFrames(c.frames, c.frame);
    EXPECT_EQ(counter->fixedSteps, c.expectedSteps) << "frame " << c.frame;
  }
}

TEST(Time, LongFramesAreClampedAndPauseStopsSteps) {
  World world;
  auto* counter = world.CreateGameObject("c")->AddComponent<StepCounter>();
  world.Step(2.0f);  // a hitch: the game slows down instead of running 100 steps
  EXPECT_LE(counter->fixedSteps, 5);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.0f);
  Time::SetTimeScale(0);
  int before = counter->fixedSteps;
  float gameTime = Time::time();
  world.StepFrames(30);
  EXPECT_EQ(counter->fixedSteps, before);
  EXPECT_FLOAT_EQ(Time::time(), gameTime);
  // Paused frames still count: the hitch plus 30 makes 31.
  EXPECT_EQ(Time::frameCount(), 31);
}

TEST(Random, RangesIncludeTheirEnds) {
  Random::InitState(7);
  bool sawFirst = false, sawLast = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Int(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    sawFirst |= v == 0;
    sawLast |= v == 3;
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
    ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
  }
  EXPECT_TRUE(sawFirst && sawLast);
  EXPECT_EQ(Random::Int(5, 5), 5);
  // With the ends reversed, the first argument comes back.
  EXPECT_EQ(Random::Int(5, 2), 5);
}

// A small simulation whose outcome depends on every random draw and every frame.
std::vector<float> Simulate(std::uint64_t seed) {
  Random::InitState(seed);
  World world;
  struct Walker : Component {
    void Update() override {
      // Braces evaluate left to right, so x takes the first draw and z the second.
      transform().Translate(Vector3{Random::Range(-1, 1), 0, Random::Range(-1, 1)} * Time::deltaTime());
    }
  };
  std::vector<Walker*> walkers;
  for (int i = 0; i < 5; ++i) walkers.push_back(world.CreateGameObject("w")->AddComponent<Walker>());
  world.StepFrames(600);
  std::vector<float> result;
  for (auto* w : walkers) result.push_back(w->transform().position().x);
  return result;
}

TEST(Random, SameSeedSameRun) {
  EXPECT_EQ(Simulate(3), Simulate(3));
  EXPECT_NE(Simulate(3), Simulate(4));
}

}  // namespace
