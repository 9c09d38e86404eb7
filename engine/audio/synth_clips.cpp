#include "engine/audio/synth_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kRate = float(SynthClips::SampleRate);

std::vector<float> Silence(float seconds) { return std::vector<float>(size_t(seconds * kRate), 0.0f); }

// Noise of our own, so making the sounds never moves the game's random sequence.
struct Noise {
  std::uint32_t state = 0x9E3779B9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / 2147483648.0f - 1.0f;
  }
};

// Adds a sine note with a soft attack and an exponential decay, plus a quiet octave for warmth.
void AddNote(std::vector<float>& out, float start, float seconds, float hz, float level, float decay) {
  size_t first = size_t(start * kRate);
  size_t count = size_t(seconds * kRate);
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    float t = float(i) / kRate;
    float attack = std::min(t / 0.008f, 1.0f);
    float release = std::min((seconds - t) / 0.03f, 1.0f);
    float envelope = attack * release * std::exp(-t * decay);
    float tone = std::sin(kTwoPi * hz * t) + 0.25f * std::sin(kTwoPi * 2 * hz * t);
    out[first + i] += level * envelope * tone;
  }
}

// Short fades at both ends and a peak of `peak`, so no clip starts, ends or plays harshly.
std::shared_ptr<AudioClip> Finish(const char* name, std::vector<float> samples, float peak) {
  const size_t fadeIn = size_t(0.002f * kRate), fadeOut = size_t(0.006f * kRate);
  for (size_t i = 0; i < samples.size(); ++i) {
    float gain = 1;
    if (i < fadeIn) gain = float(i) / float(fadeIn);
    if (samples.size() - i <= fadeOut) gain = std::min(gain, float(samples.size() - i - 1) / float(fadeOut));
    samples[i] *= gain;
  }
  float largest = 0;
  for (float v : samples) largest = std::max(largest, std::fabs(v));
  if (largest > 0) {
    for (float& v : samples) v *= peak / largest;
  }
  return AudioClip::Create(name, std::move(samples), 1, SynthClips::SampleRate);
}

}  // namespace

std::shared_ptr<AudioClip> SynthClips::Win() {
  auto out = Silence(1.05f);
  const float notes[] = {523.25f, 659.26f, 783.99f};  // C5 E5 G5, then C6 held
  for (int i = 0; i < 3; ++i) AddNote(out, 0.12f * float(i), 0.22f, notes[i], 0.5f, 6.0f);
  AddNote(out, 0.36f, 0.68f, 1046.5f, 0.5f, 3.0f);
  AddNote(out, 0.36f, 0.68f, 783.99f, 0.25f, 3.0f);
  return Finish("Win", std::move(out), 0.45f);
}

std::shared_ptr<AudioClip> SynthClips::Throw() {
  auto out = Silence(0.3f);
  Noise noise;
  float low = 0, band = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    float shape = std::sin(3.14159265f * t / 0.3f);  // swells and fades like air past the ear
    float cutoff = 300.0f + 2200.0f * shape;
    float k = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
    float n = noise.Next();
    low += (n - low) * k;
    band += (low - band) * 0.08f;  // takes out the rumble under the whoosh
    out[i] = (low - band) * shape * shape;
  }
  return Finish("Throw", std::move(out), 0.35f);
}

std::shared_ptr<AudioClip> SynthClips::Ricochet() {
  auto out = Silence(0.08f);
  Noise noise;
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    float hz = 620.0f + 380.0f * std::exp(-t * 60.0f);
    phase += kTwoPi * hz / kRate;
    float body = std::sin(phase) * std::exp(-t * 55.0f);
    float click = noise.Next() * std::exp(-t * 400.0f) * 0.3f;
    out[i] = body + click;
  }
  return Finish("Ricochet", std::move(out), 0.4f);
}

std::shared_ptr<AudioClip> SynthClips::PickUp() {
  auto out = Silence(0.42f);
  AddNote(out, 0.0f, 0.2f, 1318.5f, 0.4f, 12.0f);   // E6
  AddNote(out, 0.08f, 0.34f, 1975.5f, 0.4f, 9.0f);  // B6
  return Finish("PickUp", std::move(out), 0.35f);
}

std::shared_ptr<AudioClip> SynthClips::KnockOut() {
  auto out = Silence(0.2f);
  Noise noise;
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    float hz = 110.0f + 330.0f * std::exp(-t * 25.0f);
    phase += kTwoPi * hz / kRate;
    float attack = std::min(t / 0.004f, 1.0f);
    out[i] = attack * std::exp(-t * 18.0f) * (std::sin(phase) + 0.15f * noise.Next() * std::exp(-t * 80.0f));
  }
  return Finish("KnockOut", std::move(out), 0.5f);
}

std::vector<std::shared_ptr<AudioClip>> SynthClips::All() { return {Win(), Throw(), Ricochet(), PickUp(), KnockOut()}; }

}  // namespace engine
