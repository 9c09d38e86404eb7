#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
float Clamp(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }
}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(std::clamp(sampleRate, 8000, 192000)) {}

VoiceId Mixer::Start(std::shared_ptr<const AudioClip> clip, std::uint64_t owner, const VoiceSettings& settings,
                     float volumeScale) {
  if (!clip || clip->samples() == 0) return 0;
  std::lock_guard lock(mutex_);
  Voice voice;
  voice.id = ++lastId_;
  voice.owner = owner;
  voice.clip = std::move(clip);
  voice.volume = Clamp(settings.volume, 0, 1);
  voice.volumeScale = Clamp(volumeScale, 0, 1);
  voice.pitch = Clamp(settings.pitch, 0, 3);
  voice.loop = settings.loop;
  voice.group = settings.group;
  voices_.push_back(std::move(voice));
  return lastId_;
}

Mixer::Voice* Mixer::Find(VoiceId id) {
  for (auto& voice : voices_) {
    if (voice.id == id && !voice.finished) return &voice;
  }
  return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

void Mixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.id == id; });
}

void Mixer::StopOwner(std::uint64_t owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.owner == owner; });
}

void Mixer::UpdateOwner(std::uint64_t owner, float volume, float pitch, const std::shared_ptr<AudioMixerGroup>& group) {
  std::lock_guard lock(mutex_);
  for (auto& voice : voices_) {
    if (voice.owner != owner) continue;
    voice.volume = Clamp(volume, 0, 1);
    voice.pitch = Clamp(pitch, 0, 3);
    voice.group = group;
  }
}

void Mixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->loop = loop;
}

void Mixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->paused = paused;
}

bool Mixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return id != 0 && Find(id) != nullptr;
}

int Mixer::PlayingCount(std::uint64_t owner) const {
  std::lock_guard lock(mutex_);
  return int(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == owner && !v.finished; }));
}

int Mixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return int(voices_.size());
}

float Mixer::Position(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = Find(id);
  return voice ? float(voice->position / voice->clip->frequency()) : 0.0f;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = Clamp(volume, 0, 1);
}

float Mixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

void Mixer::SetMasterMute(bool mute) {
  std::lock_guard lock(mutex_);
  masterMute_ = mute;
}

bool Mixer::masterMute() const {
  std::lock_guard lock(mutex_);
  return masterMute_;
}

float Mixer::lastPeak() const {
  std::lock_guard lock(mutex_);
  return lastPeak_;
}

void Mixer::MixVoice(Voice& voice, float* out, int frames, float master) {
  const AudioClip& clip = *voice.clip;
  const std::vector<float>& data = clip.data();
  const int channels = clip.channels();
  const int length = clip.samples();
  const double step = double(voice.pitch) * clip.frequency() / sampleRate_;
  float target = voice.volume * voice.volumeScale * master * (voice.group ? voice.group->effectiveVolume() : 1.0f);
  float gain = voice.gain < 0 ? target : voice.gain;
  const float ramp = (target - gain) / float(std::max(frames, 1));
  for (int frame = 0; frame < frames; ++frame) {
    gain += ramp;
    int index = int(voice.position);
    float frac = float(voice.position - index);
    int nextIndex = index + 1;
    if (nextIndex >= length) nextIndex = voice.loop ? 0 : -1;
    for (int side = 0; side < 2; ++side) {
      int channel = channels == 2 ? side : 0;
      float a = data[size_t(index * channels + channel)];
      float b = nextIndex >= 0 ? data[size_t(nextIndex * channels + channel)] : 0.0f;
      out[frame * 2 + side] += (a + (b - a) * frac) * gain;
    }
    voice.position += step;
    if (voice.position >= length) {
      if (!voice.loop) {
        voice.finished = true;
        break;
      }
      voice.position = std::fmod(voice.position, double(length));
    }
  }
  voice.gain = target;
}

void Mixer::Mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
  std::lock_guard lock(mutex_);
  // Muted output still advances the voices so sounds end when they would have.
  const float master = masterMute_ ? 0.0f : masterVolume_;
  for (auto& voice : voices_) {
    if (!voice.paused && !voice.finished) MixVoice(voice, out, frames, master);
  }
  std::erase_if(voices_, [](const Voice& v) { return v.finished; });
  float peak = 0;
  for (int i = 0; i < frames * 2; ++i) {
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
    peak = std::max(peak, std::fabs(out[i]));
  }
  lastPeak_ = peak;
}

}  // namespace engine
