#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviours/prop_motion.h"
#include "behaviours/tween_motion.h"
#include "engine/anim/tween_service.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

using namespace engine;
using namespace discarena;

namespace {

// Frames of 1/64 s add up exactly, so legs end on known frames.
constexpr float kMotionFrame = 1.0f / 64;

TEST(TweenedMotion, CoupleAlternatesItsTwoLegsAndResetStopsWhereItStarted) {
  World world;
  auto* prop = world.CreateGameObject("orb");
  auto* couple = prop->AddComponent<MovementTweenCouple>();
  couple->target = &prop->transform();
  couple->startPosition = {0, 0, 0};
  couple->endPosition = {4, 0, 0};
  couple->TweenFunction1 = Easing::Linear;
  couple->duration1 = 1;
  couple->TweenFunction2 = Easing::Linear;
  couple->duration2 = 3;

  // Frames on which the prop stands exactly on one of its ends.
  std::vector<std::pair<int, float>> ends;
  for (int frame = 1; frame <= 512; ++frame) {
    world.Step(kMotionFrame);
    const float x = prop->transform().localPosition().x;
    if (x == 0.0f || x == 4.0f) ends.emplace_back(frame, x);
  }
  // Out in 1 s (64 frames), back in 3 s (192), out in 1 s, back in 3 s.
  const std::vector<std::pair<int, float>> expected{{64, 4.0f}, {256, 0.0f}, {320, 4.0f}, {512, 0.0f}};
  EXPECT_EQ(ends, expected);
  EXPECT_TRUE(TweenService::Of(world).IsRunning("MovementCircle" + std::to_string(prop->instanceId())));

  world.StepFrames(40, kMotionFrame);
  couple->Reset();
  EXPECT_FALSE(couple->running());
  world.StepFrames(10, kMotionFrame);
  EXPECT_EQ(prop->transform().localPosition(), couple->startPosition);
}

TEST(TweenedMotion, MovementAndRotationTweensGoBackAndForth) {
  World world;
  auto* prop = world.CreateGameObject("star");
  auto* move = prop->AddComponent<MovementTween>();
  move->target = &prop->transform();
  move->endPosition = {0, 1, 0};
  auto* turn = prop->AddComponent<RotationTween>();
  turn->target = &prop->transform();
  turn->endAngle = {0, 90, 0};
  world.StepFrames(128, kMotionFrame);  // the default two-second leg, cubic in and out
  EXPECT_FLOAT_EQ(prop->transform().localPosition().y, 1.0f);
  EXPECT_NEAR(prop->transform().localEulerAngles().y, 90.0f, 1e-3);
  EXPECT_NEAR(turn->EulerRotationStar().y, 90.0f, 1e-3);  // the ends swapped for the way back
  world.StepFrames(64, kMotionFrame);
  EXPECT_NEAR(prop->transform().localPosition().y, 0.5f, 1e-3);
  EXPECT_NEAR(prop->transform().localEulerAngles().y, 45.0f, 1e-2);
  world.StepFrames(64, kMotionFrame);
  EXPECT_FLOAT_EQ(prop->transform().localPosition().y, 0.0f);

  world.StepFrames(20, kMotionFrame);
  turn->Reset();
  EXPECT_FALSE(turn->running());
  EXPECT_LT(Quaternion::Angle(prop->transform().localRotation(), Quaternion::identity()), 1e-2f);
  EXPECT_TRUE(move->running());
}

TEST(TweenedMotion, Tween2MovementRunsBetweenItsOffsetsAndSwitchTurnsItAround) {
  World world;
  auto* prop = world.CreateGameObject("orb");
  prop->transform().SetPosition({5, 0, 0});
  auto* tween = prop->AddComponent<Tween2Movement>();
  tween->startP = {0, 0, 0};
  tween->endP = {0, 2, 0};
  tween->duration = 1;

  // Halfway up, a switch: the object jumps to the top it was heading for and comes back down.
  world.StepFrames(32, kMotionFrame);
  ASSERT_FALSE(tween->inLeft());
  EXPECT_NEAR(prop->transform().position().y, 1.0f, 1e-3);
  tween->Switch();
  world.Step(kMotionFrame);
  EXPECT_GT(prop->transform().position().y, 1.99f);
  world.StepFrames(63, kMotionFrame);
  EXPECT_EQ(prop->transform().position().y, 0.0f);

  float lowest = 10, highest = -10;
  for (int frame = 0; frame < 256; ++frame) {
    world.Step(kMotionFrame);
    const Vector3 p = prop->transform().position();
    EXPECT_EQ(p.x, 5.0f);
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }
  EXPECT_EQ(lowest, 0.0f);
  EXPECT_EQ(highest, 2.0f);
}

TEST(TweenedMotion, TheLastFrameOfALegStopsOnTheEndPoint) {
  World world;
  auto* prop = world.CreateGameObject("orb");
  // The curve is read when the component becomes active, so it is set before that.
  AddConfigured<Tween2Movement>(*prop, [](Tween2Movement& tween) {
    tween.TweenFunction = Easing::Linear;
    tween.endP = {0, 2, 0};
    tween.duration = 1;
  });
  // Frames of 0.08 s: the thirteenth runs 1.04 s into a one-second leg.
  std::vector<float> heights;
  for (int frame = 0; frame < 30; ++frame) {
    world.Step(0.08f);
    heights.push_back(prop->transform().position().y);
  }
  EXPECT_EQ(heights[12], 2.0f);  // not 2.08
  EXPECT_NEAR(heights[13], 1.84f, 1e-4);  // the way back starts over
  for (float y : heights) {
    EXPECT_GE(y, 0.0f);
    EXPECT_LE(y, 2.0f);
  }
}

TEST(TweenedMotion, LocalCopiesStartOutOfStepAndStayBetweenTheirEnds) {
  Random::InitState(5);
  World world;
  auto* parent = world.CreateGameObject("ring");
  parent->transform().SetPosition({10, 0, 0});
  std::vector<GameObject*> orbs;
  for (int i = 0; i < 6; ++i) {
    auto* orb = world.CreateGameObject("orb", &parent->transform());
    AddBobbing(*orb, 0.5f, 1.0f);
    orbs.push_back(orb);
  }
  world.Step(kMotionFrame);
  int distinct = 0;
  for (size_t i = 1; i < orbs.size(); ++i)
    distinct += orbs[i]->transform().localPosition().y != orbs[0]->transform().localPosition().y;
  EXPECT_GE(distinct, 4);
  for (int frame = 0; frame < 200; ++frame) {
    world.Step(kMotionFrame);
    for (auto* orb : orbs) {
      const Vector3 local = orb->transform().localPosition();
      ASSERT_GE(local.y, 0.0f);
      ASSERT_LE(local.y, 0.5f);
      ASSERT_EQ(local.x, 0.0f);
    }
  }
}

}  // namespace
