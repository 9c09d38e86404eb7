#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

constexpr int kRate = 48000;

std::shared_ptr<AudioClip> Constant(float value, float seconds, int channels = 1) {
  return AudioClip::Create("Constant", std::vector<float>(size_t(seconds * kRate) * size_t(channels), value), channels, kRate);
}

TEST(Mixer, GainsOfVoiceGroupAndMasterMultiplyAndVoicesAdd) {
  Mixer mixer(kRate);
  auto music = std::make_shared<AudioMixerGroup>("Music");
  auto master = std::make_shared<AudioMixerGroup>("Master");
  auto effects = std::make_shared<AudioMixerGroup>("Effects", master);
  std::vector<float> out(2 * 256);

  struct Case {
    float voice, group, parent, master;
    bool muted;
    float expected;
  } cases[] = {
      {1.0f, 1.0f, 1.0f, 1.0f, false, 0.5f},
      {0.5f, 1.0f, 1.0f, 1.0f, false, 0.25f},
      {0.5f, 0.5f, 1.0f, 1.0f, false, 0.125f},
      {1.0f, 0.5f, 0.5f, 1.0f, false, 0.125f},
      {1.0f, 1.0f, 1.0f, 0.5f, false, 0.25f},
      {1.0f, 1.0f, 1.0f, 1.0f, true, 0.0f},
  };
  for (const auto& c : cases) {
    effects->SetVolume(c.group);
    master->SetVolume(c.parent);
    mixer.SetMasterVolume(c.master);
    mixer.SetMasterMute(c.muted);
    VoiceId voice = mixer.Start(Constant(0.5f, 1.0f), 1, {c.voice, 1, false, effects});
    mixer.Mix(out.data(), 256);
    EXPECT_NEAR(out[0], c.expected, 1e-5f);
    EXPECT_NEAR(out[511], c.expected, 1e-5f);
    EXPECT_NEAR(mixer.Position(voice), 256.0f / kRate, 1e-6f) << "a muted voice still advances";
    mixer.Stop(voice);
  }
  mixer.SetMasterMute(false);
  mixer.SetMasterVolume(1);

  // Two voices sum; the sum is limited to full scale.
  mixer.Start(Constant(0.3f, 1.0f), 1, {1, 1, false, music});
  mixer.Start(Constant(0.2f, 1.0f, 2), 2, {1, 1, false, music});
  mixer.Mix(out.data(), 256);
  EXPECT_NEAR(out[10], 0.5f, 1e-5f);
  mixer.Start(Constant(0.9f, 1.0f), 3, {1, 1, false, music});
  mixer.Mix(out.data(), 256);
  EXPECT_FLOAT_EQ(out[10], 1.0f);
  EXPECT_FLOAT_EQ(mixer.lastPeak(), 1.0f);
}

TEST(Mixer, PitchSetsThePaceAndLoopsWrapWhileOnceEnds) {
  Mixer mixer(kRate);
  std::vector<float> out(2 * 4800);
  VoiceId fast = mixer.Start(Constant(0.1f, 0.5f), 1, {1, 2.0f, false, nullptr});
  VoiceId slow = mixer.Start(Constant(0.1f, 0.5f), 2, {1, 0.5f, false, nullptr});
  VoiceId looped = mixer.Start(Constant(0.1f, 0.25f), 3, {1, 1.0f, true, nullptr});
  mixer.Mix(out.data(), 4800);  // 0.1 s
  EXPECT_NEAR(mixer.Position(fast), 0.2f, 1e-4f);
  EXPECT_NEAR(mixer.Position(slow), 0.05f, 1e-4f);
  for (int block = 0; block < 2; ++block) mixer.Mix(out.data(), 4800);
  EXPECT_NEAR(mixer.Position(looped), 0.05f, 1e-4f);  // 0.3 s into a 0.25 s loop
  mixer.Mix(out.data(), 4800);
  EXPECT_FALSE(mixer.IsPlaying(fast)) << "0.5 s at double speed ends after 0.25 s";
  EXPECT_TRUE(mixer.IsPlaying(slow));
  EXPECT_TRUE(mixer.IsPlaying(looped));
  EXPECT_EQ(mixer.voiceCount(), 2);

  // Out-of-range settings are clamped rather than trusted.
  VoiceId wild = mixer.Start(Constant(0.1f, 1.0f), 4, {7.0f, 100.0f, false, nullptr});
  mixer.Mix(out.data(), 4800);
  EXPECT_NEAR(mixer.Position(wild), 0.3f, 1e-4f);
  EXPECT_EQ(mixer.Start(nullptr, 5, {}), 0u);
}

}  // namespace
}  // namespace engine
