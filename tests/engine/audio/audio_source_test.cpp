/*
 * Plays constant-level clips through an AudioSource and reads the result from the source's state
 * and the last mixed block. In the fixture tests no device is opened, so stepping the World is
 * what advances the sound. The last test opens SDL's dummy device instead and lets that consume
 * the clip in real time.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// One step is 20 ms, or 960 frames of sound at 48000 Hz.
constexpr float kFrame = 1.0f / 50.0f;

// Every sample has the same level, so a single output sample shows the product of the gains and
// the sum of the voices. Half a second gives 24000 samples.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds, float level = 0.25f) {
  return AudioClip::Create(name, std::vector<float>(size_t(seconds * 48000), level), 1, 48000);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source = world.CreateGameObject("Speaker")->AddComponent<AudioSource>();
  }
  World world;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, TheNullDeviceAdvancesPlaybackSoClipsEnd) {
  source->SetClip(Tone("Beep", 0.5f));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  world.StepFrames(10, kFrame);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
  EXPECT_TRUE(source->isPlaying());
  // 26 steps make 0.52 s, just past the clip's 0.5 s.
  world.StepFrames(16, kFrame);
  EXPECT_FALSE(source->isPlaying());

  // Looping keeps it going; Stop ends it.
  source->SetLoop(true);
  source->Play();
  world.StepFrames(50, kFrame);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAPlayingClipAndEachOther) {
  source->SetClip(Tone("Music", 2.0f, 0.1f));
  source->SetLoop(true);
  source->Play();
  auto pop = Tone("Pop", 0.3f, 0.2f);
  source->PlayOneShot(pop);
  world.StepFrames(5, kFrame);
  source->PlayOneShot(pop, 0.5f);
  EXPECT_EQ(source->voiceCount(), 3);
  world.Step(kFrame);
  // Kept as a reference, because the volume and mute checks below read it again after further
  // steps.
  auto& block = AudioSystem::Of(world).lastBlock();
  ASSERT_FALSE(block.empty());
  // Music 0.1, the first pop 0.2, and the second pop 0.2 at half volume, which is 0.1.
  EXPECT_NEAR(block.back(), 0.1f + 0.2f + 0.1f, 1e-4f) << "all three sound together";

  world.StepFrames(11, kFrame);  // 0.34 s: the first one-shot has ended, the second not yet
  EXPECT_EQ(source->voiceCount(), 2);
  // Now 0.44 s in. The second pop began at 0.1 s and lasts 0.3 s, so only the music is left.
  world.StepFrames(5, kFrame);
  EXPECT_EQ(source->voiceCount(), 1);
  EXPECT_TRUE(source->isPlaying());

  // Volume and mute changes reach sounds already playing.
  source->SetVolume(0.5f);
  world.StepFrames(2, kFrame);
  EXPECT_NEAR(block.back(), 0.05f, 1e-4f);
  source->SetMute(true);
  world.StepFrames(2, kFrame);
  EXPECT_NEAR(block.back(), 0.0f, 1e-6f);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, GroupsAndTheMasterMuteShapeTheOutput) {
  auto& audio = AudioSystem::Of(world);
  auto effects = audio.CreateGroup("Effects");
  effects->SetVolume(0.5f);
  source->SetOutputAudioMixerGroup(effects);
  source->SetClip(Tone("Hum", 1.0f, 0.4f));
  source->Play();
  world.StepFrames(2, kFrame);
  // 0.4 from the clip times 0.5 from the group. Halving the master group next brings it to 0.1.
  EXPECT_NEAR(audio.lastBlock().back(), 0.2f, 1e-4f);
  audio.masterGroup()->SetVolume(0.5f);
  world.StepFrames(2, kFrame);
  EXPECT_NEAR(audio.lastBlock().back(), 0.1f, 1e-4f);
  audio.SetMasterMute(true);
  world.StepFrames(2, kFrame);
  EXPECT_NEAR(audio.mixer().lastPeak(), 0.0f, 1e-6f);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceRefusesToPlayAndDisablingStopsIt) {
  source->SetClip(Tone("Beep", 1.0f));
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  // Must exist before the refused Play, or the message would be missed.
  LogCapture log;
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));

  source->SetEnabled(true);
  source->PlayOneShot(nullptr);  // nothing to play: ignored
  EXPECT_FALSE(source->isPlaying());
}

TEST(AudioDevice, TheSdlOutputPullsFromTheMixer) {
  // SDL reads this when its audio starts, so it has to be set before OpenDevice.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  World world;
  auto& audio = AudioSystem::Of(world);
  if (!audio.OpenDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  EXPECT_EQ(audio.deviceName(), "dummy");
  auto* source = world.CreateGameObject("Speaker")->AddComponent<AudioSource>();
  source->SetClip(Tone("Blip", 0.05f));
  source->Play();
  // The world is not stepped here, so only the device can use up the clip. The wait is capped at
  // about 2 s for a clip of 0.05 s.
  for (int wait = 0; wait < 200 && source->isPlaying(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(source->isPlaying()) << "the device thread never consumed the clip";
  audio.CloseDevice();
  EXPECT_EQ(audio.deviceName(), "null");
}

}  // namespace
}  // namespace engine
