#pragma once
// A named sound of the sound player's table, edited with the scene.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace discarena {

struct Sound {
  std::string name;                                     // what the sound is played by
  std::shared_ptr<engine::AudioClip> clip;
  float volume = 0.75f;                                 // 0..1
  float volumeVariance = 0.1f;                          // relative spread of the volume per play
  float pitch = 1.0f;
  float pitchVariance = 0.1f;                           // relative spread of the pitch per play
  bool loop = false;
  std::shared_ptr<engine::AudioMixerGroup> mixerGroup;  // not used: the manager's group is
  engine::Ref<engine::AudioSource> source;              // made when the sound is registered
};

}  // namespace discarena
