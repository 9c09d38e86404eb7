#pragma once
// The project's mixer: plays voices (a clip with a volume, a pitch and a loop flag) into a
// stereo float stream. The audio device's thread calls Mix; the game calls the rest. Every
// call is safe from either thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"

namespace engine {

using VoiceId = std::uint64_t;  // 0 is no voice

struct VoiceSettings {
  float volume = 1;  // linear gain 0..1
  float pitch = 1;   // playback rate 0..3; 0 holds the voice where it is
  bool loop = false;
  std::shared_ptr<AudioMixerGroup> group;
};

class Mixer {
 public:
  // `sampleRate` of the output stream in frames per second.
  explicit Mixer(int sampleRate = 48000);

  int sampleRate() const { return sampleRate_; }

  // Starts a voice owned by `owner` (an id that groups the voices of one source).
  // `volumeScale` multiplies the owner's volume for this voice only. 0 when `clip` is empty.
  VoiceId Start(std::shared_ptr<const AudioClip> clip, std::uint64_t owner, const VoiceSettings& settings,
                float volumeScale = 1);
  void Stop(VoiceId voice);
  void StopOwner(std::uint64_t owner);
  // New volume, pitch and group for every voice of `owner` (each voice keeps its volume scale).
  void UpdateOwner(std::uint64_t owner, float volume, float pitch, const std::shared_ptr<AudioMixerGroup>& group);
  void SetLoop(VoiceId voice, bool loop);
  void SetPaused(VoiceId voice, bool paused);

  bool IsPlaying(VoiceId voice) const;
  // Voices of `owner` still sounding (paused ones included).
  int PlayingCount(std::uint64_t owner) const;
  int voiceCount() const;
  // Seconds into the clip of a voice; 0 when it is not playing.
  float Position(VoiceId voice) const;

  // Gain after every group; 0..1.
  void SetMasterVolume(float volume);
  float masterVolume() const;
  // Silences the output; voices keep advancing, so sounds end when they would have.
  void SetMasterMute(bool mute);
  bool masterMute() const;

  // Mixes `frames` stereo frames (2 floats each) into `out`, overwriting it, and advances
  // every voice. The result is limited to -1..1.
  void Mix(float* out, int frames);
  // Largest absolute output value of the last Mix.
  float lastPeak() const;

 private:
  struct Voice {
    VoiceId id;
    std::uint64_t owner;
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // clip frames
    float volume = 1;
    float volumeScale = 1;
    float pitch = 1;
    float gain = -1;      // gain applied at the end of the last block; ramps to avoid clicks
    bool loop = false;
    bool paused = false;
    bool finished = false;
    std::shared_ptr<AudioMixerGroup> group;
  };
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  void MixVoice(Voice& voice, float* out, int frames, float master);

  mutable std::mutex mutex_;
  int sampleRate_;
  std::vector<Voice> voices_;
  VoiceId lastId_ = 0;
  float masterVolume_ = 1;
  bool masterMute_ = false;
  float lastPeak_ = 0;
};

}  // namespace engine
