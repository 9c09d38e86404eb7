/*
 * Checks clip playback by stepping a small World at 60 frames per second and reading what event
 * handlers heard and how the object was scaled. One clip plays once and holds its last pose;
 * another loops from the moment its object becomes active. The last test needs no World: it
 * compares LoopRemainder with std::fmod over a table of edge cases and 80,000 generated pairs.
 */
#include "engine/anim/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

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
    // The name is captured by value because the loop variable is gone when the event fires.
    animation->AddEventHandler(name, [&, name](const AnimationEvent&) { beats.push_back({name, world.clock().time}); });
  }
  animation->SetClip(clip);
  EXPECT_FLOAT_EQ(animation->clipLength(), 0.5f);
  EXPECT_TRUE(animation->Play());
  EXPECT_TRUE(animation->isPlaying());

  world.StepFrames(20, kAnimationFrame);
  EXPECT_TRUE(animation->isPlaying());
  // Twenty frames are a third of a second, two thirds of the clip, so the scale is 1 + 2 * 0.667,
  // about 2.33.
  EXPECT_NEAR(flash->transform().localScale().x, 1.0f + 2.0f * (20 * kAnimationFrame / 0.5f), 1e-3f);
  world.StepFrames(20, kAnimationFrame);
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_NEAR(flash->transform().localScale().x, 3.0f, 1e-4f);

  ASSERT_EQ(beats.size(), 3u);
  EXPECT_EQ(beats[0].first, "Start");
  EXPECT_EQ(beats[1].first, "Dark");
  // An event is heard in the frame that passes its time, hence up to one frame late.
  EXPECT_NEAR(beats[1].second, 0.25, kAnimationFrame + 1e-4);
  EXPECT_EQ(beats[2].first, "End");

  // Playing again starts from the beginning.
  EXPECT_TRUE(animation->Play("BlackFlash"));
  world.Step(kAnimationFrame);
  // A single step reaches only the event at time 0, so the count goes from 3 to 4.
  EXPECT_EQ(beats.size(), 4u);
  EXPECT_FALSE(animation->Play("Missing"));
}

TEST(Animation, PlaysAutomaticallyWhenEnabledAndLoopsForever) {
  World world;
  GameObject* prop = world.CreateGameObject("Prop");
  // Inactive while it is set up, so that activating it below is what starts the clip.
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
  // The beats fall at 0.1, 0.3, 0.5, 0.7 and 0.9 s, clear of the end of the second.
  EXPECT_EQ(beats, 5);
  animation->Stop();
  EXPECT_FALSE(animation->isPlaying());
}

// Loop times are wrapped without fmodf where a double holds the sums exactly; the result must be
// fmodf's to the bit, also next to whole loops (where the quotient rounds up to the next count),
// past the range of the short way, and for the inputs it leaves to fmodf.
TEST(AnimationClipTime, LoopRemainderIsFmodBitForBit) {
  auto same = [](float seconds, float length) {
    const float expected = std::fmod(seconds, length), got = LoopRemainder(seconds, length);
    if (std::isnan(expected)) return std::isnan(got);
    // Comparing bytes tells -0 from 0, which == would not. NaN is handled above because its bits
    // may differ.
    return std::memcmp(&expected, &got, sizeof got) == 0;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float table[][2] = {{0.0f, 1.6f},   {-0.0f, 1.6f},     {0.3f, 1.6f},      {1.6f, 1.6f},     {3.2f, 1.6f},
                            {4.8f, 1.6f},   {1e-30f, 0.5f},    {1e9f, 0.5f},      {3e8f, 1.3f},     {1e30f, 1e-3f},
                            {5.0f, 1e-38f}, {inf, 1.6f},       {1.0f, inf},       {NAN, 1.6f},      {1.0f, NAN},
                            {-2.5f, 1.6f},  {2.5f, -1.6f},     {2.5f, 0.0f},      {16777215.0f, 3.0f}};
  for (const auto& c : table) EXPECT_TRUE(same(c[0], c[1])) << c[0] << " % " << c[1];
  std::mt19937 random(7);
  std::uniform_real_distribution<float> lengths(0.01f, 10.0f);
  std::uniform_int_distribution<int> bits(0, 30);  // whole loops from 1 to past the short way's 2^29
  int mismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    const float length = lengths(random);
    const int most = bits(random);
    // With most = 3, for example, this gives 1 to 8 loops; drawing the exponent first keeps small
    // counts as well covered as huge ones.
    const double loops = 1 + double(random() % (std::uint64_t(1) << most));
    // Rounded to float, this lands on a whole number of loops or just beside it, and the
    // neighbours on both sides are tried too.
    const float near = float(loops * length);
    for (float seconds : {near, std::nextafter(near, 0.0f), std::nextafter(near, inf), near * 0.37f})
      mismatches += same(seconds, length) ? 0 : 1;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace engine
