/*
 * Keeps a name-to-record table and one audio source per registered record on the surviving
 * manager's object. Awake either makes this manager the survivor or hands its records to the
 * existing one; both paths go through RegisterSounds, which reads `instance`, so that must be set
 * first. The Play overloads then vary volume and pitch before starting the record's source.
 */
#include "game/audio_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace discarena {

void AudioManager::Awake() {
  if (instance && instance.get() != this) {
    RegisterSounds();
    world().Destroy(&gameObject());
    return;
  }
  instance = engine::Ref<AudioManager>(this);
  _listSound = {};
  _listSound.reserve(sounds.size());
  world().DontDestroyOnLoad(gameObject());
  RegisterSounds();
}

const AudioManager::SoundList& AudioManager::listSound() {
  static const SoundList none;
  return instance ? instance->_listSound : none;
}

void AudioManager::RegisterSounds() {
  engine::GameObject& host = instance->gameObject();
  SoundList& listSound = instance->_listSound;
  for (auto& s : sounds) {
    // A record skipped here for a taken name keeps its own `source` unset, so playing that record
    // directly stays silent.
    if (!s || listSound.contains(s->name)) continue;
    auto* source = host.AddComponent<engine::AudioSource>();
    s->source = engine::Ref<engine::AudioSource>(source);
    source->SetClip(s->clip);
    source->SetLoop(s->loop);
    source->SetVolume(s->volume);
    source->SetPitch(s->pitch);
    // The group is this manager's own, although the source sits on the survivor's object.
    source->SetOutputAudioMixerGroup(mixerGroup);
    listSound.emplace(s->name, s);
  }
}

void AudioManager::Vary(Sound& s) {
  float a = engine::Random::Range(-s.volumeVariance / 2, s.volumeVariance / 2);
  float b = engine::Random::Range(-s.pitchVariance / 2, s.pitchVariance / 2);
  // Scales the record's base volume, so variation never builds up over plays: volume 0.5 with
  // variance 0.2 lands between 0.45 and 0.55.
  s.source->SetVolume(s.volume * (1 + a));
  s.source->SetPitch(s.pitch * (1 + b));
}

void AudioManager::Play(const std::string& sound) {
  if (!soundEnabled) return;
  auto it = std::find_if(sounds.begin(), sounds.end(), [&](auto& s) { return s && s->name == sound; });
  if (it == sounds.end()) {
    engine::Log::Warning("Sound: " + sound + " not found!");
    return;
  }
  Sound& s = **it;
  if (!s.source) return;  // its name was registered by an earlier record, which has the source
  Vary(s);
  s.source->Play();
}

void AudioManager::Play(Sound* s) {
  if (!instance || !instance->soundEnabled) return;
  if (!s) {
    engine::Log::Warning("Sound: null!");
    return;
  }
  if (!s->source) return;  // never registered, or its manager's world is gone
  Vary(*s);
  s->source->PlayOneShot(s->clip);
}

void AudioManager::play(const std::string& name) {
  const SoundList& list = listSound();
  auto it = list.find(name);
  if (it == list.end()) {
    engine::Log::Warning("Sound: " + name + " not found!");
    return;
  }
  Play(it->second.get());
}

}  // namespace discarena
