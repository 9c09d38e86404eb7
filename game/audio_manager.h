#pragma once
// Plays short named sounds. The first manager survives scene loads; a later one adds its
// sounds to the first and removes itself. Records are shared (std::shared_ptr) so sounds of a
// removed manager keep playing from the surviving one. The list of registered sounds lives on
// the surviving manager, so it goes with that manager's world.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_mixer_group.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/sound.h"

namespace discarena {

class AudioManager : public engine::Component {
 public:
  // The surviving manager.
  static inline engine::Ref<AudioManager> instance;
  using SoundList = std::unordered_map<std::string, std::shared_ptr<Sound>>;
  // Every registered sound of every manager met so far, by name (the first registration wins);
  // empty without a surviving manager.
  static const SoundList& listSound();

  std::shared_ptr<engine::AudioMixerGroup> mixerGroup;  // output of all this manager's sources
  std::vector<std::shared_ptr<Sound>> sounds;           // this manager's table
  bool soundEnabled = true;                             // false: nothing plays

  void Awake() override;

  // Plays the sound of this manager's own table with that name (a playing one restarts).
  void Play(const std::string& sound);
  // Plays the record once; plays of one sound may overlap.
  static void Play(Sound* s);
  static void Play(const std::shared_ptr<Sound>& s) { Play(s.get()); }
  // Plays the registered sound with that name once.
  static void play(const std::string& name);

 private:
  void RegisterSounds();
  static void Vary(Sound& s);

  SoundList _listSound;  // the surviving manager's
};

}  // namespace discarena
