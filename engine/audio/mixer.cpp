/*
 * Sums playing voices into blocks of interleaved stereo floats. Start appends a Voice under a
 * fresh id, the setters edit it in place, and Mix has MixVoice add each running voice to the
 * buffer, then drops the ended ones and limits the sum. The public methods here take mutex_ before
 * touching shared state, while Find and MixVoice take no lock and need the caller to hold it. The
 * mutex is not recursive, so a method holding it must not call another that locks.
 */
#include "engine/audio/mixer.h"

#include "engine/audio/float_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Any non-finite value becomes lo, so a NaN or an infinite volume gives 0, not 1. std::clamp alone
// would let NaN through into the sum.
float Clamp(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }
}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(std::clamp(sampleRate, 8000, 192000)) {}

VoiceId Mixer::Start(std::shared_ptr<const AudioClip> clip, std::uint64_t owner, const VoiceSettings& settings,
                     float volumeScale) {
  // MixVoice dereferences the clip and reads its frames unchecked, so a null or empty one must be
  // turned away here.
  if (!clip || clip->samples() == 0) return 0;
  std::lock_guard lock(mutex_);
  Voice voice;
  // Incremented before use, so the first id is 1 and 0 stays free to mean no voice.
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

// The pointer leads into voices_, so it holds only until the vector changes or the lock is
// released.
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
    // voice.gain is left alone, so the next block ramps from the old level to the new one.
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
  const float* data = clip.data().data();
  const int channels = clip.channels();
  const int length = clip.samples();
  // Clip frames per output frame: a 44100 Hz clip at pitch 1 into a 48000 Hz stream moves 0.91875
  // each time.
  const double step = double(voice.pitch) * clip.frequency() / sampleRate_;
  float target = voice.volume * voice.volumeScale * master * (voice.group ? voice.group->effectiveVolume() : 1.0f);
  // A negative gain marks a voice not mixed yet: it starts at its target, with no fade-in.
  float gain = voice.gain < 0 ? target : voice.gain;
  const float ramp = (target - gain) / float(std::max(frames, 1));
  // Before the clip's last frame the next frame is simply the one after, so only the last
  // frame needs to know whether the clip loops or falls silent after it. Both paths do the
  // same sums in the same order.
  const double lastFrame = double(length - 1);
  double position = voice.position;
  for (int frame = 0; frame < frames; ++frame) {
    // Added before use, so the last frame reaches the target: from 0 to 1 over 4 frames gives
    // 0.25, 0.5, 0.75, 1.
    gain += ramp;
    const int index = int(position);
    const float frac = float(position - index);
    float* mixed = out + frame * 2;
    // Below lastFrame, index + 1 is still inside the clip, so reading the following frame needs no
    // check.
    if (position < lastFrame) {
      const float* at = data + size_t(index) * size_t(channels);
      if (channels == 2) {
        mixed[0] += (at[0] + (at[2] - at[0]) * frac) * gain;
        mixed[1] += (at[1] + (at[3] - at[1]) * frac) * gain;
      } else {
        // Without exactly two channels, the first one feeds both sides.
        const float value = at[0] + (at[channels] - at[0]) * frac;
        mixed[0] += value * gain;
        mixed[1] += value * gain;
      }
    } else {
      // With 100 frames and position 99.5, a loop blends frame 99 halfway into frame 0; otherwise
      // it blends halfway into silence.
      const int nextIndex = index + 1 < length ? index + 1 : voice.loop ? 0 : -1;
      for (int side = 0; side < 2; ++side) {
        const int channel = channels == 2 ? side : 0;
        const float a = data[size_t(index * channels + channel)];
        const float b = nextIndex >= 0 ? data[size_t(nextIndex * channels + channel)] : 0.0f;
        mixed[side] += (a + (b - a) * frac) * gain;
      }
    }
    position += step;
    if (position >= length) {
      if (!voice.loop) {
        voice.finished = true;
        break;
      }
      // The overshoot is kept, so the loop stays in time: 100.4 in 100 frames becomes 0.4. fmod
      // also copes with a step longer than the clip.
      position = std::fmod(position, double(length));
    }
  }
  voice.position = position;
  // Stored as the exact target, so rounding in the ramp does not carry into the next block.
  voice.gain = target;
}

void Mixer::Mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  // MixVoice adds to the buffer, so it has to start at zero.
  std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
  std::lock_guard lock(mutex_);
  // Muted output still advances the voices so sounds end when they would have.
  const float master = masterMute_ ? 0.0f : masterVolume_;
  for (auto& voice : voices_) {
    // A paused voice keeps its position and gain, and resumes from both.
    if (!voice.paused && !voice.finished) MixVoice(voice, out, frames, master);
  }
  std::erase_if(voices_, [](const Voice& v) { return v.finished; });
  // Limited to full scale four samples at a time, each lane as std::clamp would.
  using lanes::Float4;
  const Float4 low = {-1, -1, -1, -1}, high = {1, 1, 1, 1};
  const int samples = frames * 2;
  int i = 0;
  for (; i + 4 <= samples; i += 4) {
    const Float4 v = lanes::Load(out + i);
    lanes::Store(out + i, lanes::Select(v < low, low, lanes::Select(high < v, high, v)));
  }
  // The count is even, so two samples may be left: 5 frames make 10, two groups of four and a
  // pair.
  for (; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  const float peak = lanes::LargestMagnitude(out, size_t(samples));
  lastPeak_ = peak;
}

}  // namespace engine
