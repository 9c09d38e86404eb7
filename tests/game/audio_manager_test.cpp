/*
 * Checks how AudioManager plays sounds by name or by record, what it logs when it can't, and what
 * happens when a second manager wakes in the same world. The fixture gives each test a world with
 * one awake manager holding two sounds. Tests look at the outcome through the source that the
 * manager attaches to a sound record and through captured log lines. Sound time moves only when a
 * test steps the world.
 */
#include "game/audio_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/synth_clips.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace discarena {
namespace {

constexpr float kAudioFrame = 1.0f / 60.0f;

// Leaves the record's source unset, since attaching one is the manager's work on waking. Volume
// and pitch keep their defaults, which the spread test relies on.
std::shared_ptr<Sound> MakeSound(std::string name, std::shared_ptr<engine::AudioClip> clip) {
  auto sound = std::make_shared<Sound>();
  sound->name = std::move(name);
  sound->clip = std::move(clip);
  return sound;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes the random draws repeat from run to run, so the checks on extremes don't
    // depend on luck.
    engine::Random::InitState(7);
    manager = AddManager("AudioManager", {MakeSound("Win", engine::SynthClips::Win()),
                                          MakeSound("Throw", engine::SynthClips::Throw())});
  }
  // Builds a manager the way a scene does: fields first, then the component wakes.
  AudioManager* AddManager(const char* name, std::vector<std::shared_ptr<Sound>> table) {
    // The capture copies the pointers, not the records, so a test sees the sources the manager
    // later sets on its own Sound objects.
    engine::Prefab prefab{name, [table](engine::GameObject& root) {
                            auto* m = root.AddComponent<AudioManager>();
                            m->sounds = table;
                            m->mixerGroup = std::make_shared<engine::AudioMixerGroup>("SFX");
                          }};
    // Instantiate is given no world, so this one has to be current first.
    world.MakeCurrent();
    return engine::Instantiate(prefab)->GetComponent<AudioManager>();
  }

  engine::World world;
  AudioManager* manager = nullptr;
};

// The bounds are 5% either side of the defaults: 0.75 gives 0.7125 to 0.7875, and 1 gives 0.95 to
// 1.05.
TEST_F(AudioManagerTest, EachPlayVariesVolumeAndPitchWithinTheirSpread) {
  auto& win = *manager->sounds[0];
  ASSERT_TRUE(win.source);
  EXPECT_EQ(win.source->clip(), win.clip);
  EXPECT_EQ(win.source->outputAudioMixerGroup(), manager->mixerGroup);
  // Each extreme starts beyond the opposite bound, so the first sample replaces it.
  float lowVolume = 1, highVolume = 0, lowPitch = 2, highPitch = 0;
  for (int i = 0; i < 400; ++i) {
    if (i % 2) {
      manager->Play("Win");
    } else {
      AudioManager::play("Win");
    }
    float volume = win.source->volume(), pitch = win.source->pitch();
    EXPECT_GE(volume, 0.7125f - 1e-6f);
    EXPECT_LE(volume, 0.7875f + 1e-6f);
    EXPECT_GE(pitch, 0.95f - 1e-6f);
    EXPECT_LE(pitch, 1.05f + 1e-6f);
    lowVolume = std::min(lowVolume, volume);
    highVolume = std::max(highVolume, volume);
    lowPitch = std::min(lowPitch, pitch);
    highPitch = std::max(highPitch, pitch);
  }
  // Each limit lies a tenth of the range in from its end: 0.7125 + 0.1 * 0.075 = 0.72.
  EXPECT_LT(lowVolume, 0.72f) << "the spread is used, not a fixed value";
  EXPECT_GT(highVolume, 0.78f);
  EXPECT_LT(lowPitch, 0.96f);
  EXPECT_GT(highPitch, 1.04f);
}

TEST_F(AudioManagerTest, NamedPlaysOverlapWhileTheInstancePlayRestarts) {
  auto& win = *manager->sounds[0];
  AudioManager::play("Win");
  // Six frames are 0.1 s, so the first sound is still running when the second starts.
  world.StepFrames(6, kAudioFrame);
  AudioManager::play("Win");
  EXPECT_EQ(win.source->voiceCount(), 2) << "one-shots of one sound overlap";

  // Clears the two one-shot voices, which would otherwise be included in the next count.
  win.source->Stop();
  manager->Play("Win");
  world.StepFrames(6, kAudioFrame);
  manager->Play("Win");
  EXPECT_EQ(win.source->voiceCount(), 1) << "the instance play restarts its source";
  // Ninety frames are 1.5 s, enough for the clip to run out.
  world.StepFrames(90, kAudioFrame);
  EXPECT_FALSE(win.source->isPlaying());
}

TEST_F(AudioManagerTest, UnknownAndMissingSoundsWarnLetterForLetter) {
  engine::LogCapture log;
  manager->Play("Jingle");
  AudioManager::play("Boom");
  // The cast makes this a missing record rather than a missing name.
  AudioManager::Play(static_cast<Sound*>(nullptr));
  EXPECT_EQ(log.Count("Sound: Jingle not found!"), 1);
  EXPECT_EQ(log.Count("Sound: Boom not found!"), 1);
  EXPECT_EQ(log.Count("Sound: null!"), 1);
  // The total rules out further lines besides the three matched above.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].type, engine::LogType::Warning);
}

// Repeats the calls that warn when sound is enabled, so the flag must be tested before the lookup
// reports anything.
TEST_F(AudioManagerTest, WithSoundDisabledNothingPlaysAndNothingIsLogged) {
  manager->soundEnabled = false;
  engine::LogCapture log;
  manager->Play("Win");
  manager->Play("Jingle");
  AudioManager::play("Win");
  AudioManager::Play(static_cast<Sound*>(nullptr));
  EXPECT_FALSE(manager->sounds[0]->source->isPlaying());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioManagerTest, ALaterManagerAddsItsSoundsToTheSurvivorAndGoes) {
  EXPECT_EQ(manager->gameObject().scene(), &world.persistentScene()) << "kept across scene loads";
  // Same name as the first manager's sound but another clip, so only the name can make it a
  // duplicate.
  auto otherWin = MakeSound("Win", engine::SynthClips::PickUp());
  auto pop = MakeSound("KnockOut", engine::SynthClips::KnockOut());
  AudioManager* second = AddManager("AudioManager (level 2)", {otherWin, pop});
  EXPECT_EQ(AudioManager::instance.get(), manager);
  // Taken before the step because `second` dangles once its object is destroyed, while the Ref
  // then tests false.
  engine::Ref<engine::GameObject> secondObject(&second->gameObject());
  world.Step(kAudioFrame);
  EXPECT_FALSE(secondObject) << "the second manager removes itself";

  // Win, Throw and KnockOut: the duplicate Win adds no entry.
  EXPECT_EQ(AudioManager::listSound().size(), 3u);
  EXPECT_EQ(AudioManager::listSound().at("Win"), manager->sounds[0]) << "the first registration of a name wins";
  EXPECT_FALSE(otherWin->source);
  ASSERT_TRUE(pop->source);
  EXPECT_EQ(&pop->source->gameObject(), &manager->gameObject());

  AudioManager::play("KnockOut");
  EXPECT_TRUE(pop->source->isPlaying()) << "its sounds play from the surviving manager";
  AudioManager::Play(otherWin);  // a record without a source plays nothing
}

}  // namespace
}  // namespace discarena
