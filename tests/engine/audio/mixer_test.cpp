/*
 * Checks the mixer's arithmetic on its own, without a World or a device. The first tests feed it
 * constant clips, whose output level and play position can be worked out by hand. The last one
 * mixes noise block by block next to a plain reference loop and demands the same bits, so the
 * order of the floating-point operations in that loop matters.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = 48000;

// The length is cut to whole frames before it is multiplied by the channels, so a stereo clip
// cannot end on half a frame.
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
    // The settings are volume, pitch, loop and group, in that order. The number before them is the
    // owner, which UpdateOwner uses later to find the voice.
    VoiceId voice = mixer.Start(Constant(0.5f, 1.0f), 1, {c.voice, 1, false, effects});
    mixer.Mix(out.data(), 256);
    // The first and last floats of 256 stereo frames: a new voice has its full gain from the first
    // sample. In the third case, 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_NEAR(out[0], c.expected, 1e-5f);
    EXPECT_NEAR(out[511], c.expected, 1e-5f);
    EXPECT_NEAR(mixer.Position(voice), 256.0f / kRate, 1e-6f) << "a muted voice still advances";
    // Without this the next case would hear this voice as well.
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
  // 0.3 + 0.2 + 0.9 = 1.4, which is limited to 1.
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
  // 0.4 s have now been mixed. The slow voice is at 0.2 s of its 0.5 s.
  mixer.Mix(out.data(), 4800);
  EXPECT_FALSE(mixer.IsPlaying(fast)) << "0.5 s at double speed ends after 0.25 s";
  EXPECT_TRUE(mixer.IsPlaying(slow));
  EXPECT_TRUE(mixer.IsPlaying(looped));
  EXPECT_EQ(mixer.voiceCount(), 2);

  // Out-of-range settings are clamped rather than trusted.
  VoiceId wild = mixer.Start(Constant(0.1f, 1.0f), 4, {7.0f, 100.0f, false, nullptr});
  mixer.Mix(out.data(), 4800);
  // 0.1 s of output moved the clip by 0.3 s, so the pitch of 100 was held to 3.
  EXPECT_NEAR(mixer.Position(wild), 0.3f, 1e-4f);
  EXPECT_EQ(mixer.Start(nullptr, 5, {}), 0u);
}

// The mixing loop written plainly, one voice at full master volume: what the mixer must add up to.
struct PlainVoice {
  std::vector<float> data;
  int channels;
  double position = 0;
  // Negative means nothing has been mixed yet: the first block then starts at its target gain
  // instead of ramping up to it.
  float gain = -1;
  bool finished = false;

  void Mix(float* out, int frames, double step, bool loop, float target) {
    const int length = int(data.size()) / channels;
    float g = gain < 0 ? target : gain;
    // The gain moves by equal parts and is raised before use, so the last frame of the block
    // arrives at the target. From 0.8 to 0.35 over 73 frames, each frame takes off about 0.0062.
    const float ramp = (target - g) / float(std::max(frames, 1));
    for (int frame = 0; frame < frames; ++frame) {
      g += ramp;
      int index = int(position);
      float frac = float(position - index);
      int nextIndex = index + 1;
      // The last sample blends towards the first one in a loop, and towards silence in a clip that
      // plays once.
      if (nextIndex >= length) nextIndex = loop ? 0 : -1;
      for (int side = 0; side < 2; ++side) {
        // A mono clip feeds both sides from its only channel.
        int channel = channels == 2 ? side : 0;
        float a = data[size_t(index * channels + channel)];
        float b = nextIndex >= 0 ? data[size_t(nextIndex * channels + channel)] : 0.0f;
        out[frame * 2 + side] += (a + (b - a) * frac) * g;
      }
      position += step;
      if (position >= length) {
        if (!loop) {
          finished = true;
          break;
        }
        // A remainder rather than one subtraction, since a step may be longer than a tiny clip:
        // with length 1, position 2.75 becomes 0.75.
        position = std::fmod(position, double(length));
      }
    }
    // Set outright so that rounding in the ramp does not carry over into the next block.
    gain = target;
  }
};

TEST(Mixer, MixesEverySampleAsThePlainLoopDoes) {
  struct Case {
    int channels, frames, rate;
    float pitch;
    bool loop;
  } cases[] = {
      // At the output's rate and whole or half steps, a frame lands exactly on the clip's last one.
      {1, 1000, kRate, 1.0f, false}, {2, 1000, kRate, 1.0f, true},  {1, 999, kRate, 0.5f, true},
      {2, 333, kRate, 2.0f, true},   {1, 997, 44100, 1.37f, true},  {2, 997, 44100, 0.5f, false},
      {1, 3, 44100, 2.9f, true},     {2, 2, kRate, 1.0f, true},     {1, 1, 44100, 0.3f, true},
      {2, 1, 44100, 3.0f, false},    {1, 50, 44100, 0.0f, true},    {2, 4410, 44100, 1.09f, true},
      {1, 777, 22050, 3.0f, true},
  };
  // A fixed seed gives the same noise on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> sample(-1.6f, 1.6f);  // loud enough to be limited at times
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.frames << " frames at " << c.rate << ", pitch " << c.pitch
                                    << (c.loop ? ", looped" : ""));
    std::vector<float> data(size_t(c.frames) * size_t(c.channels));
    for (float& v : data) v = sample(random);
    Mixer mixer(kRate);
    VoiceId voice = mixer.Start(AudioClip::Create("Noise", data, c.channels, c.rate), 1, {0.8f, c.pitch, c.loop, nullptr});
    PlainVoice plain{data, c.channels};
    // Clip frames per output frame: 44100 Hz at pitch 1.37 gives about 1.259.
    const double step = double(c.pitch) * c.rate / kRate;
    // Together 3190 frames. The 1000-frame clip played once at step 1 ends inside the block of
    // 300, so an ending in mid-block is covered too.
    for (int block : {256, 1, 73, 512, 300, 2048}) {
      const float volume = block == 73 ? 0.35f : 0.8f;  // a volume change ramps over the next block
      mixer.UpdateOwner(1, volume, c.pitch, nullptr);
      std::vector<float> got(size_t(block) * 2), want(size_t(block) * 2, 0.0f);
      mixer.Mix(got.data(), block);
      // After the end the wanted block stays all zeros, so the mixer must deliver silence.
      if (!plain.finished) plain.Mix(want.data(), block, step, c.loop, volume);
      float peak = 0;
      for (float& v : want) {
        // Limits the stored sample itself, as the comparison below is with the limited output.
        v = std::clamp(v, -1.0f, 1.0f);
        peak = std::max(peak, std::fabs(v));
      }
      ASSERT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(float))) << "block of " << block;
      ASSERT_EQ(mixer.lastPeak(), peak) << "block of " << block;
      ASSERT_EQ(mixer.IsPlaying(voice), !plain.finished);
    }
  }
}

}  // namespace
}  // namespace engine
