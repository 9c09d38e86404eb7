#include "engine/anim/animation.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"

namespace engine {
namespace {

constexpr float kAnimationFrame = 1.0f / 60.0f;

TEST(Animation, PlaysItsClipOnceFiresItsBeatsAndStops) {
  World world;
  GameObject* flash = world.CreateGameObject("Flash");
  auto clip = std::make_shared<AnimationClip>("BlackFlash", 0.5f);
  clip->AddEvent(0.0f, "Start");
  clip->AddEvent(0.25f, "Dark");
  clip->AddEvent(0.5f, "End");
  clip->AddKeys("", CurveChannel::LocalScale, {{0, {1, 1, 1}}, {0.5f, {3, 3, 3}}});
  auto* animation = flash->AddComponent<Animation>();
  std::vector<std::pair<std::string, double>> beats;
  for (const char* name : {"Start", "Dark", "End"}) {
    animation->AddEventHandler(name, [&, name](const AnimationEvent&) { beats.push_back({name, world.clock().time}); });
  }
  animation->SetClip(clip);
  EXPECT_FLOAT_EQ(animation->clipLength(), 0.5f);
  EXPECT_TRUE(animation->Play());
  EXPECT_TRUE(animation->isPlaying());

  world.StepFrames(20, kAnimationFrame);
  EXPECT_TRUE(animation->isPlaying());
  EXPECT_NEAR(flash->transform().localScale().x, 1.0f + 2.0f * (20 * kAnimationFrame / 0.5f), 1e-3f);
  world.StepFrames(20, kAnimationFrame);
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_NEAR(flash->transform().localScale().x, 3.0f, 1e-4f);

  ASSERT_EQ(beats.size(), 3u);
  EXPECT_EQ(beats[0].first, "Start");
  EXPECT_EQ(beats[1].first, "Dark");
  EXPECT_NEAR(beats[1].second, 0.25, kAnimationFrame + 1e-4);
  EXPECT_EQ(beats[2].first, "End");

  // Playing again starts from the beginning.
  EXPECT_TRUE(animation->Play("BlackFlash"));
  world.Step(kAnimationFrame);
  EXPECT_EQ(beats.size(), 4u);
  EXPECT_FALSE(animation->Play("Missing"));
}

TEST(Animation, PlaysAutomaticallyWhenEnabledAndLoopsForever) {
  World world;
  GameObject* prop = world.CreateGameObject("Prop");
  prop->SetActive(false);
  auto* animation = prop->AddComponent<Animation>();
  auto loop = std::make_shared<AnimationClip>("Pulse", 0.2f, WrapMode::Loop);
  int beats = 0;
  loop->AddEvent(0.1f, "Beat");
  animation->AddEventHandler("Beat", [&](const AnimationEvent&) { ++beats; });
  animation->SetClip(loop);
  EXPECT_FALSE(animation->isPlaying());
  prop->SetActive(true);
  EXPECT_TRUE(animation->isPlaying());
  world.StepFrames(60, kAnimationFrame);  // one second: five loops
  EXPECT_TRUE(animation->isPlaying());
  EXPECT_EQ(beats, 5);
  animation->Stop();
  EXPECT_FALSE(animation->isPlaying());
}

}  // namespace
}  // namespace engine
