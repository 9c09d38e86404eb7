/*
 * Checks components that move an object over a set time or tie it to another transform. The timed
 * movers remove themselves once they have landed, so a test can look both at the final position
 * and at whether the component is still there. The others are judged by how the object stands
 * after a number of frames.
 */
#include <gtest/gtest.h>

#include "behaviours/drift_follow.h"
#include "behaviours/timed_motion.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

using namespace engine;
using namespace discarena;

namespace {

TEST(TimedMotion, MoveToPositionEndsExactlyAndLeavesTheFrameAfter) {
  World world;
  auto* object = world.CreateGameObject("icon");
  auto* move = object->AddComponent<MoveToPosition>();
  move->starPosition = {0, 0, 0};
  move->endPosition = {3, 0, 1};
  move->duration = 1;
  world.StepFrames(60, 1.0f / 60);  // one second: at the end position by interpolation
  EXPECT_NE(object->GetComponent<MoveToPosition>(), nullptr);
  world.StepFrames(2, 1.0f / 60);   // the frame after the time has run out snaps and removes
  EXPECT_EQ(object->GetComponent<MoveToPosition>(), nullptr);
  EXPECT_EQ(object->transform().position(), (Vector3{3, 0, 1}));
}

TEST(TimedMotion, ResetRestartsFromTheStart) {
  World world;
  auto* object = world.CreateGameObject("icon");
  auto* move = object->AddComponent<MoveToPosition>();
  move->starPosition = {1, 0, 0};
  move->endPosition = {5, 0, 0};
  move->duration = 1;
  world.StepFrames(30, 1.0f / 60);
  EXPECT_GT(object->transform().position().x, 2.5f);
  move->Reset();
  EXPECT_EQ(object->transform().position(), (Vector3{1, 0, 0}));
  world.StepFrames(30, 1.0f / 60);
  // Half a second at 4 units per second from x = 1 gives 3. Had Reset moved the object but kept
  // the old clock, it would be near 5.
  EXPECT_NEAR(object->transform().position().x, 3.0f, 0.15f);
}

TEST(TimedMotion, MoveToTargetLandsOnAMovingTarget) {
  World world;
  auto* target = world.CreateGameObject("target");
  auto* object = world.CreateGameObject("icon");
  auto* move = object->AddComponent<MoveToTarget>();
  move->target = &target->transform();
  move->duration = 0.5f;
  for (int i = 0; i < 40; ++i) {
    target->transform().SetPosition({float(i) * 0.1f, 2, 1});
    world.Step(1.0f / 60);
  }
  EXPECT_EQ(object->GetComponent<MoveToTarget>(), nullptr);
  Vector3 end = object->transform().position();
  // x is left out because the target keeps moving 0.1 per frame after the landing, which falls at
  // about frame 30 of 40.
  EXPECT_NEAR(end.y, 2, 1e-5);
  EXPECT_NEAR(end.z, 1, 1e-5);
}

TEST(Following, FollowTransformWithFrozenHeight) {
  World world;
  auto* target = world.CreateGameObject("target");
  target->transform().SetPosition({4, 3, 4});
  auto* object = world.CreateGameObject("label");
  object->transform().SetPosition({0, 1, 0});
  auto* follow = object->AddComponent<FollowTransform>();
  follow->targetToFollow = &target->transform();
  follow->y = false;
  world.StepFrames(240);
  Vector3 p = object->transform().position();
  EXPECT_NEAR(p.x, 4, 1e-2);
  EXPECT_NEAR(p.z, 4, 1e-2);
  // With y false the object keeps its own height of 1, although the target stands at 3.
  EXPECT_FLOAT_EQ(p.y, 1);
}

TEST(Following, FixRotationStartsHalfOfItsCopiesTurned) {
  Random::InitState(11);
  World world;
  std::vector<GameObject*> copies;
  for (int i = 0; i < 200; ++i) {
    auto* object = world.CreateGameObject("ring");
    object->AddComponent<FixRotation>()->rotation = {0, 90, 0};
    copies.push_back(object);
  }
  Time::SetTimeScale(0);  // only the first-frame turn, no drift
  world.Step(1.0f / 60);
  int turned = 0;
  for (auto* object : copies) turned += object->transform().eulerAngles().y > 45 ? 1 : 0;
  // About 100 of 200 are expected. The standard deviation of a fair draw is about 7, so 30 either
  // way is over four times that, while all or none turned still fails.
  EXPECT_GT(turned, 70);
  EXPECT_LT(turned, 130);
}

}  // namespace
