/*
 * Ties a world's mixer to an output that pulls samples from it. With a device open, the device
 * drives the mixer; without one, EndFrame mixes the elapsed time into a scratch buffer, so sounds
 * still advance.
 */
#include "engine/audio/audio_system.h"

#include <cmath>

#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"

namespace engine {

AudioSystem::AudioSystem(World& world, int sampleRate)
    : world_(&world), mixer_(sampleRate), master_(std::make_shared<AudioMixerGroup>("Master")) {}

// Closes the device while the mixer it was opened on still exists.
AudioSystem::~AudioSystem() { CloseDevice(); }

bool AudioSystem::OpenDevice() {
  auto device = std::make_unique<SdlAudioDevice>();
  std::string error;
  if (!device->Open(mixer_, error)) {
    Log::Warning("No audio output (" + error + "); sounds play silently");
    return false;
  }
  // Stored only after opening succeeded, so a failure leaves EndFrame mixing as before.
  device_ = std::move(device);
  return true;
}

void AudioSystem::CloseDevice() {
  if (device_) device_->Close();
  device_.reset();
}

std::string AudioSystem::deviceName() const { return device_ ? device_->driver() : "null"; }

std::shared_ptr<AudioMixerGroup> AudioSystem::CreateGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent) {
  return std::make_shared<AudioMixerGroup>(std::move(name), parent ? std::move(parent) : master_);
}

void AudioSystem::EndFrame() {
  if (device_) return;  // the device thread pulls on its own clock
  // Real time, not game time: a paused game still lets its sounds finish.
  owedFrames_ += double(world_->clock().unscaledDeltaTime) * mixer_.sampleRate();
  int frames = int(std::floor(owedFrames_));
  if (frames <= 0) return;
  // The fraction is carried over: at 48000 Hz, 1/144 s owes about 333.3 frames, so 333 are mixed
  // and 0.3 waits.
  owedFrames_ -= frames;
  scratch_.resize(size_t(frames) * 2);
  mixer_.Mix(scratch_.data(), frames);
}

}  // namespace engine
