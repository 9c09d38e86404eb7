#include "engine/audio/synth_clips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/audio/mixer.h"
#include "engine/core/random.h"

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
  // Given at once or made on demand, the samples are repaired the same way.
  const std::vector<float> odd = {0.1f, NAN, 0.3f, INFINITY, 0.5f, 0.2f, 0.1f, -INFINITY, 0.4f};
  for (bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "made on demand" : "given");
    auto clip = onDemand ? AudioClip::OnDemand("Odd", [&] { return odd; }, 2, 1) : AudioClip::Create("Odd", odd, 2, 1);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_EQ(clip->data(), (std::vector<float>{0.1f, 0.0f, 0.3f, 0.0f, 0.5f, 0.2f, 0.1f, 0.0f}));
  }
  AudioClip surround("Six", std::vector<float>(12, 0.1f), 6, 44100);
  EXPECT_EQ(surround.channels(), 1);
}

// The game makes its sounds when they are first played. A sound made then, after the game has run
// a while (its random sequence moved, other sounds made and played), is the one it would have
// been at start, sample for sample.
TEST(SynthClips, AClipMadeOnFirstPlayIsTheClipMadeAtStart) {
  auto everyClip = [] {
    auto clips = SynthClips::All();
    for (auto& clip : SynthClips::Extra()) clips.push_back(clip);
    clips.push_back(SynthClips::Music());
    return clips;
  };
  const auto atStart = everyClip();
  for (const auto& clip : atStart) clip->data();
  const auto later = everyClip();
  for (const auto& clip : later) EXPECT_FALSE(clip->made()) << clip->name() << " is made before it is needed";

  Random::InitState(7);
  for (int i = 0; i < 100; ++i) Random::Range(0.0f, 1.0f);
  Mixer mixer;
  std::vector<float> block(2 * 512);
  for (size_t i = 0; i < later.size(); ++i) {
    SCOPED_TRACE(later[i]->name());
    ASSERT_NE(mixer.Start(later[i], 1, {}), 0u);
    EXPECT_TRUE(later[i]->made());
    mixer.Mix(block.data(), 512);
    EXPECT_GT(mixer.lastPeak(), 0.0f);
    ASSERT_EQ(later[i]->data().size(), atStart[i]->data().size());
    EXPECT_EQ(std::memcmp(later[i]->data().data(), atStart[i]->data().data(), atStart[i]->data().size() * sizeof(float)), 0);
    EXPECT_EQ(later[i]->length(), atStart[i]->length());
  }
}

// The audio thread and the game may ask for a clip at the same moment: it is made once, and
// everybody reads that one.
TEST(AudioClip, OnDemandIsMadeOnceWhoeverAsksFirst) {
  std::atomic<int> made{0};
  auto clip = AudioClip::OnDemand("Slow", [&] {
    ++made;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::vector<float>(4410, 0.25f);
  }, 1, 44100);
  EXPECT_EQ(clip->name(), "Slow");
  EXPECT_EQ(made.load(), 0);
  std::vector<const float*> seen(6);
  std::vector<std::thread> askers;
  for (size_t t = 0; t < seen.size(); ++t) askers.emplace_back([&, t] { seen[t] = clip->data().data(); });
  for (auto& asker : askers) asker.join();
  EXPECT_EQ(made.load(), 1);
  for (const float* data : seen) EXPECT_EQ(data, seen.front());
  EXPECT_EQ(clip->samples(), 4410);
  EXPECT_FLOAT_EQ(clip->peak(), 0.25f);
}

}  // namespace
}  // namespace engine
