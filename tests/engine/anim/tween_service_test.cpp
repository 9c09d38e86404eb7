/*
 * Plays tweens on a World that is stepped by hand, and checks what reached their setters and
 * completion callbacks. Each test takes the service of its own World, starts tweens under a string
 * key, steps some frames and then reads local variables the callbacks captured by reference. Those
 * locals must outlive the stepping. A tween can be addressed by its handle or by its key.
 */
#include "engine/anim/tween_service.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"

namespace engine {
namespace {

constexpr float kTweenFrame = 0.0625f;  // exact in binary, so leg ends fall on frames

TEST(TweenService, RunsOnScaledTimeEndsExactlyAndCompletesOnce) {
  World world;
  auto& tweens = TweenService::Of(world);
  Vector3 value;
  int done = 0;
  TweenHandle handle = tweens.Run("Move", Vector3(0, 0, 0), Vector3(10, 0, 0), 1.0f, Tween::Function(Easing::Linear),
                                  [&](Vector3 v) { value = v; }, [&] { ++done; });
  // Eight frames of 0.0625 s make 0.5 s, half of the one-second tween, so the linear value is 5.
  world.StepFrames(8, kTweenFrame);
  EXPECT_NEAR(value.x, 5.0f, 1e-4f);
  EXPECT_TRUE(tweens.IsRunning(handle));

  world.clock().timeScale = 0;  // the game's pause holds scaled time
  world.StepFrames(8, kTweenFrame);
  EXPECT_NEAR(value.x, 5.0f, 1e-4f);
  world.clock().timeScale = 1;

  world.StepFrames(8, kTweenFrame);
  EXPECT_EQ(value, Vector3(10, 0, 0));
  EXPECT_EQ(done, 1);
  world.StepFrames(4, kTweenFrame);
  EXPECT_EQ(value, Vector3(10, 0, 0));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tweens.IsRunning(handle));
  EXPECT_EQ(tweens.count(), 0);
}

TEST(TweenService, StopLeavesTheValueWhereItStandsAndSkipsCompletion) {
  World world;
  auto& tweens = TweenService::Of(world);
  float value = -1;
  bool done = false;
  TweenHandle handle = tweens.Run("Fade", 0.0f, 1.0f, 1.0f, Tween::Function(Easing::QuadraticEaseIn),
                                  [&](float v) { value = v; }, [&] { done = true; });
  world.StepFrames(8, kTweenFrame);
  // Quadratic ease-in squares the progress: 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(value, 0.25f, 1e-4f);
  EXPECT_TRUE(tweens.Stop(handle));
  EXPECT_FALSE(tweens.Stop(handle));
  world.StepFrames(10, kTweenFrame);
  EXPECT_NEAR(value, 0.25f, 1e-4f);
  EXPECT_FALSE(done);
}

TEST(TweenService, AKeyHoldsOneTweenAndCompletionMayStartTheNextLeg) {
  World world;
  auto& tweens = TweenService::Of(world);
  float first = 0, second = 0;
  tweens.Run("Leg", 0.0f, 1.0f, 1.0f, {}, [&](float v) { first = v; });
  tweens.Run("Leg", 0.0f, 5.0f, 1.0f, {}, [&](float v) { second = v; });
  world.StepFrames(8, kTweenFrame);
  // The second Run took over the key before any step, so the first setter never moved its
  // variable.
  EXPECT_EQ(first, 0.0f);
  EXPECT_NEAR(second, 2.5f, 1e-4f);
  EXPECT_EQ(tweens.count(), 1);
  EXPECT_TRUE(tweens.Stop("Leg"));

  // Back and forth: each completion starts the next leg under the same key.
  int legs = 0;
  // A std::function rather than auto, because the lambda has to name itself to pass itself on.
  std::function<void()> leg = [&] {
    ++legs;
    tweens.Run("PingPong", 0.0f, 1.0f, 0.5f, {}, {}, leg);
  };
  tweens.Run("PingPong", 0.0f, 1.0f, 0.5f, {}, {}, leg);
  world.StepFrames(50, kTweenFrame);  // legs of 8 frames, each started from the previous one's end
  // 50 frames hold six full legs of 8, and the last 2 frames belong to a seventh that is still
  // running.
  EXPECT_EQ(legs, 6);
  EXPECT_TRUE(tweens.IsRunning("PingPong"));
}

TEST(TweenService, EndsSilentlyWhenItsOwnerIsDestroyedAndTurnsRotationsTheShortWay) {
  World world;
  GameObject* target = world.CreateGameObject("Target");
  auto& tweens = TweenService::Of(world);
  Transform* t = &target->transform();
  tweens.Run("Turn", Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 1.0f, {},
             [t](Quaternion q) { t->SetLocalRotation(q); }, {}, Ref<Object>(target));
  world.StepFrames(8, kTweenFrame);
  // From 350 to 10 degrees the short way is 20 degrees, with 0 at its middle. The long way would
  // be at 180 here.
  EXPECT_NEAR(Quaternion::Angle(t->localRotation(), Quaternion::identity()), 0.0f, 0.1f);
  world.DestroyImmediate(target);
  world.Step(kTweenFrame);  // the tween had half its time left; it must not write through the freed transform
  EXPECT_EQ(tweens.count(), 0);
}

}  // namespace
}  // namespace engine
