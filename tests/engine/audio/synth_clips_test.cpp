#include "engine/audio/synth_clips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(SynthClips, AreShortSoftAndFreeOfClicks) {
  struct Expect {
    const char* name;
    float minSeconds, maxSeconds;
  } expected[] = {{"Win", 0.6f, 1.5f}, {"Throw", 0.15f, 0.5f}, {"Ricochet", 0.03f, 0.15f},
                  {"PickUp", 0.2f, 0.6f}, {"KnockOut", 0.1f, 0.4f}, {"Beep", 0.08f, 0.25f},
                  {"Go", 0.2f, 0.5f},     {"Click", 0.02f, 0.1f},     {"Pop", 0.05f, 0.2f},
                  {"Lose", 0.5f, 1.2f},   {"Music", 8.0f, 12.0f}};
  auto clips = SynthClips::All();
  ASSERT_EQ(clips.size(), 5u);
  for (auto& clip : SynthClips::Extra()) clips.push_back(clip);
  clips.push_back(SynthClips::Music());
  ASSERT_EQ(clips.size(), std::size(expected));
  for (size_t i = 0; i < clips.size(); ++i) {
    const AudioClip& clip = *clips[i];
    SCOPED_TRACE(clip.name());
    EXPECT_EQ(clip.name(), expected[i].name);
    EXPECT_GE(clip.length(), expected[i].minSeconds);
    EXPECT_LE(clip.length(), expected[i].maxSeconds);
    EXPECT_GT(clip.peak(), 0.2f) << "audible";
    EXPECT_LE(clip.peak(), 0.5f + 1e-6f) << "never loud";
    EXPECT_LT(std::fabs(clip.data().front()), 0.01f);
    EXPECT_LT(std::fabs(clip.data().back()), 0.01f);
    // No jump between neighbouring samples that would sound as a click.
    float largestStep = 0;
    for (size_t s = 1; s < clip.data().size(); ++s) {
      largestStep = std::max(largestStep, std::fabs(clip.data()[s] - clip.data()[s - 1]));
    }
    EXPECT_LT(largestStep, 0.35f);
  }
}

// The notes sound at their pitch: "Beep" is an A5 (880 Hz) with a quiet octave, which keeps two
// zero crossings a period.
TEST(SynthClips, NotesSoundAtTheirPitch) {
  const auto beep = SynthClips::Beep();
  const std::vector<float>& data = beep->data();
  int crossings = 0;
  for (size_t s = 1; s < data.size(); ++s) crossings += (data[s - 1] < 0) != (data[s] < 0);
  const float hz = float(crossings) / 2 / beep->length();
  EXPECT_NEAR(hz, 880.0f, 880.0f * 0.02f);
}

TEST(AudioClip, RepairsBadInput) {
  AudioClip clip("Odd", {0.1f, NAN, 0.3f, INFINITY, 0.5f}, 2, 1);
  EXPECT_EQ(clip.channels(), 2);
  EXPECT_EQ(clip.samples(), 2);
  EXPECT_EQ(clip.frequency(), 8000);
  EXPECT_EQ(clip.data()[1], 0.0f);
  EXPECT_EQ(clip.data()[3], 0.0f);
  AudioClip surround("Six", std::vector<float>(12, 0.1f), 6, 44100);
  EXPECT_EQ(surround.channels(), 1);
}

}  // namespace
}  // namespace engine
