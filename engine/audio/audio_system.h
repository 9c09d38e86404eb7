#pragma once
// The audio of a world: the mixer, its master group and the output device. Without a device
// (headless, tests) the null device mixes each frame's worth of samples into a scratch buffer
// at the end of the frame, so playback positions, ends of clips and overlaps behave as they
// would with sound.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/mixer.h"
#include "engine/core/world.h"

namespace engine {

class SdlAudioDevice;

class AudioSystem : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Audio; }
  explicit AudioSystem(World& world, int sampleRate = 48000);
  ~AudioSystem() override;
  // The system of a world, created on first use with the null device.
  static AudioSystem& Of(World& world) { return world.GetOrAddSystem<AudioSystem>(world); }

  Mixer& mixer() { return mixer_; }
  const Mixer& mixer() const { return mixer_; }

  // Opens the SDL audio output (SDL picks the driver; SDL_AUDIODRIVER chooses one). On
  // failure logs a warning, keeps the null device and returns false.
  bool OpenDevice();
  void CloseDevice();
  bool hasDevice() const { return device_ != nullptr; }
  // "null" or the SDL driver's name.
  std::string deviceName() const;

  // The sound toggle: silences everything without stopping it.
  void SetMasterMute(bool mute) { mixer_.SetMasterMute(mute); }
  bool masterMute() const { return mixer_.masterMute(); }
  void SetMasterVolume(float volume) { mixer_.SetMasterVolume(volume); }

  // The root group; groups made with CreateGroup hang below it by default.
  const std::shared_ptr<AudioMixerGroup>& masterGroup() const { return master_; }
  std::shared_ptr<AudioMixerGroup> CreateGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr);

  // The last block the null device mixed (stereo, interleaved).
  const std::vector<float>& lastBlock() const { return scratch_; }

  void EndFrame() override;

 private:
  World* world_;
  Mixer mixer_;
  std::shared_ptr<AudioMixerGroup> master_;
  std::unique_ptr<SdlAudioDevice> device_;
  double owedFrames_ = 0;
  std::vector<float> scratch_;
};

}  // namespace engine
