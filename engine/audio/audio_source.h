#pragma once
// Plays clips on a game object through its world's mixer: one main clip (Play, Stop, loop)
// and any number of overlapping one-shots.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip takes effect at the next Play.
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  // Linear gain 0..1; applies at once to everything this source plays.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Playback rate 0..3 (1 is the recorded pitch); applies at once, one-shots included.
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  // The main clip starts over at its end.
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  // Silences this source; its sounds keep running.
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  // Starts the clip when the component becomes enabled.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  // The group this source plays into; the world's master group when none is set.
  const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
  void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

  // Starts the clip from its beginning (a clip already playing restarts).
  void Play();
  // Stops the main clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once beside whatever plays already; the loop flag does not apply.
  // `volumeScale` 0..1 multiplies the source's volume for this play.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

  // True while the main clip or any one-shot sounds.
  bool isPlaying() const;
  // Sounds of this source still running (the main clip and one-shots).
  int voiceCount() const;
  // Seconds into the main clip.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Mixer* FindMixer() const;
  VoiceSettings Settings() const;
  void Push();

  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<AudioMixerGroup> group_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = false;
  VoiceId main_ = 0;
  Mixer* mixer_ = nullptr;  // the world's mixer, which outlives every component of the world
};

}  // namespace engine
