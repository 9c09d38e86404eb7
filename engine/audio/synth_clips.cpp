#include "engine/audio/synth_clips.h"

#include "engine/audio/float_lanes.h"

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

using lanes::Float4;
using lanes::Load;
using lanes::Store;

// Adds a sine note with a soft attack and an exponential decay, plus a quiet octave for warmth.
// The tone and the decay advance by a fixed factor a sample (a turning phasor, sin 2a = 2 sin a
// cos a for the octave) instead of calling sin and exp for each one: the music alone is about two
// million note samples. Sixteen samples are worked out side by side (four groups of four lanes)
// so their sums do not wait on each other, and every few hundred the phasors start again from the
// exact phase and decay, so rounding never piles up.
// The note's first `count` samples go to `samples`: added to what is there, or (kAdd false)
// written over it.
template <bool kAdd>
void RenderNote(float* samples, size_t count, float seconds, float hz, float level, float decay) {
  constexpr int kLanes = 16;
  constexpr int kGroups = kLanes / 4;
  constexpr size_t kFreshEvery = 512;  // samples, a multiple of kLanes
  const double step = double(kTwoPi) * double(hz) / double(kRate);
  const double fall = -double(decay) / double(kRate);
  const float turnC = float(std::cos(step * kLanes)), turnS = float(std::sin(step * kLanes));
  const float fallLanes = float(std::exp(fall * kLanes));
  // The phase and decay of the next fresh start, carried in double precision from one to the next,
  // and each lane's offset from it.
  double startC = 1, startS = 0, startE = 1;
  const double freshC = std::cos(step * kFreshEvery), freshS = std::sin(step * kFreshEvery);
  const double freshE = std::exp(fall * kFreshEvery);
  double laneC[kLanes], laneS[kLanes], laneE[kLanes];
  for (int j = 0; j < kLanes; ++j) {
    laneC[j] = std::cos(step * j);
    laneS[j] = std::sin(step * j);
    laneE[j] = std::exp(fall * j);
  }
  // The attack and the release shape only the ends; in between the gain is the level itself.
  const size_t attackEnd = size_t(0.008f * kRate) + 2;
  const size_t releaseStart = count > size_t(0.03f * kRate) + 2 ? count - size_t(0.03f * kRate) - 2 : 0;
  auto addEdge = [&](size_t k, float c, float s, float e) {
    const float t = float(k) / kRate;
    const float gain = level * (std::min(t / 0.008f, 1.0f) * std::min((seconds - t) / 0.03f, 1.0f));
    const float value = gain * e * (s + 0.5f * s * c);
    if constexpr (kAdd) samples[k] += value;
    else samples[k] = value;
  };
  // Sixteen samples that end after this have an edge in them.
  const size_t middleEnd = std::min(releaseStart, count);
  Float4 c[kGroups], s[kGroups], e[kGroups];
  for (size_t block = 0; block < count; block += kFreshEvery) {
    for (int j = 0; j < kLanes; ++j) {
      c[j / 4][j % 4] = float(startC * laneC[j] - startS * laneS[j]);
      s[j / 4][j % 4] = float(startS * laneC[j] + startC * laneS[j]);
      e[j / 4][j % 4] = float(startE * laneE[j]);
    }
    const double nextC = startC * freshC - startS * freshS;
    startS = startS * freshC + startC * freshS;
    startC = nextC;
    startE *= freshE;
    // Each group of lanes turns on its own, so one group at a time runs through the block with
    // its phasor held in registers.
    const size_t blockEnd = std::min(count, block + kFreshEvery);
    for (int g = 0; g < kGroups; ++g) {
      Float4 cg = c[g], sg = s[g], eg = e[g];
      auto turn = [&] {
        const Float4 nc = cg * turnC - sg * turnS;
        sg = sg * turnC + cg * turnS;
        cg = nc;
        eg *= fallLanes;
      };
      float* lanes = samples + 4 * g;
      for (size_t i = block; i < blockEnd;) {
        if (i >= attackEnd && i + kLanes <= middleEnd) {
          // Sixteen samples at a time with no edge in them, up to the release or the block's end.
          const size_t stop = std::min(blockEnd, middleEnd - kLanes + 1);
          for (; i < stop; i += kLanes) {
            const Float4 value = level * eg * (sg + 0.5f * sg * cg);
            if constexpr (kAdd) Store(lanes + i, Load(lanes + i) + value);
            else Store(lanes + i, value);
            turn();
          }
          continue;
        }
        const size_t k = i + size_t(4 * g);
        for (int l = 0; l < 4 && k + size_t(l) < count; ++l) addEdge(k + size_t(l), cg[l], sg[l], eg[l]);
        turn();
        i += kLanes;
      }
    }
  }
}

void AddNote(std::vector<float>& out, float start, float seconds, float hz, float level, float decay) {
  const size_t first = size_t(start * kRate);
  if (first >= out.size()) return;
  RenderNote<true>(out.data() + first, std::min(size_t(seconds * kRate), out.size() - first), seconds, hz, level, decay);
}

// A note's samples do not depend on where it starts, and a tune plays the same note many times
// (the music: 60 notes, 25 different ones). Each different note is made once, alone, and added
// wherever it plays; a sum of the same values in the same order, so the result is unchanged.
class NoteCache {
 public:
  void Add(std::vector<float>& out, float start, float seconds, float hz, float level, float decay) {
    const Note& note = Find(seconds, hz, level, decay);
    const size_t first = size_t(start * kRate);
    if (first >= out.size()) return;
    const size_t count = std::min(note.count, out.size() - first);
    float* to = out.data() + first;
    const float* from = note.samples.get();
    const size_t whole = count / 8 * 8;
    for (size_t k = 0; k < whole; k += 8) {
      const Float4 a = Load(to + k) + Load(from + k), b = Load(to + k + 4) + Load(from + k + 4);
      Store(to + k, a);
      Store(to + k + 4, b);
    }
    for (size_t k = whole; k < count; ++k) to[k] += from[k];
  }

 private:
  struct Note {
    float seconds, hz, level, decay;
    size_t count;
    std::unique_ptr<float[]> samples;  // every one written by the render
  };
  const Note& Find(float seconds, float hz, float level, float decay) {
    for (const Note& note : notes_) {
      if (note.seconds == seconds && note.hz == hz && note.level == level && note.decay == decay) return note;
    }
    const size_t count = size_t(seconds * kRate);
    Note note{seconds, hz, level, decay, count, std::unique_ptr<float[]>(new float[std::max<size_t>(count, 1)])};
    RenderNote<false>(note.samples.get(), count, seconds, hz, level, decay);
    notes_.push_back(std::move(note));
    return notes_.back();
  }
  std::vector<Note> notes_;
};

float Largest(const std::vector<float>& samples) { return lanes::LargestMagnitude(samples.data(), samples.size()); }

// Short fades at both ends and a peak of `peak`, so no clip starts, ends or plays harshly.
std::vector<float> Finish(std::vector<float> samples, float peak) {
  const size_t fadeIn = size_t(0.002f * kRate), fadeOut = size_t(0.006f * kRate);
  auto fade = [&](size_t i) {
    float gain = 1;
    if (i < fadeIn) gain = float(i) / float(fadeIn);
    if (samples.size() - i <= fadeOut) gain = std::min(gain, float(samples.size() - i - 1) / float(fadeOut));
    samples[i] *= gain;
  };
  // Only the two ends change; a gain of 1 leaves the middle as it is.
  const size_t head = std::min(fadeIn, samples.size());
  for (size_t i = 0; i < head; ++i) fade(i);
  for (size_t i = std::max(head, samples.size() - std::min(fadeOut, samples.size())); i < samples.size(); ++i) fade(i);
  const float largest = Largest(samples);
  if (largest > 0) {
    const float scale = peak / largest;
    const size_t whole = samples.size() / 4 * 4;
    for (size_t i = 0; i < whole; i += 4) Store(samples.data() + i, Load(samples.data() + i) * scale);
    for (size_t i = whole; i < samples.size(); ++i) samples[i] *= scale;
  }
  return samples;
}

// A clip of ours, made the first time it is played or read.
std::shared_ptr<AudioClip> Clip(const char* name, std::vector<float> (*make)()) {
  return AudioClip::OnDemand(name, make, 1, SynthClips::SampleRate);
}

}  // namespace

std::shared_ptr<AudioClip> SynthClips::Win() {
  return Clip("Win", [] {
    auto out = Silence(1.05f);
    const float notes[] = {523.25f, 659.26f, 783.99f};  // C5 E5 G5, then C6 held
    for (int i = 0; i < 3; ++i) AddNote(out, 0.12f * float(i), 0.22f, notes[i], 0.5f, 6.0f);
    AddNote(out, 0.36f, 0.68f, 1046.5f, 0.5f, 3.0f);
    AddNote(out, 0.36f, 0.68f, 783.99f, 0.25f, 3.0f);
    return Finish(std::move(out), 0.45f);
  });
}

std::shared_ptr<AudioClip> SynthClips::Throw() {
  return Clip("Throw", [] {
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
    return Finish(std::move(out), 0.35f);
  });
}

std::shared_ptr<AudioClip> SynthClips::Ricochet() {
  return Clip("Ricochet", [] {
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
    return Finish(std::move(out), 0.4f);
  });
}

std::shared_ptr<AudioClip> SynthClips::PickUp() {
  return Clip("PickUp", [] {
    auto out = Silence(0.42f);
    AddNote(out, 0.0f, 0.2f, 1318.5f, 0.4f, 12.0f);   // E6
    AddNote(out, 0.08f, 0.34f, 1975.5f, 0.4f, 9.0f);  // B6
    return Finish(std::move(out), 0.35f);
  });
}

std::shared_ptr<AudioClip> SynthClips::KnockOut() {
  return Clip("KnockOut", [] {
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
    return Finish(std::move(out), 0.5f);
  });
}

std::vector<std::shared_ptr<AudioClip>> SynthClips::All() { return {Win(), Throw(), Ricochet(), PickUp(), KnockOut()}; }

std::shared_ptr<AudioClip> SynthClips::Beep() {
  return Clip("Beep", [] {
    auto out = Silence(0.15f);
    AddNote(out, 0.0f, 0.15f, 880.0f, 0.5f, 14.0f);  // A5
    return Finish(std::move(out), 0.3f);
  });
}

std::shared_ptr<AudioClip> SynthClips::Go() {
  return Clip("Go", [] {
    auto out = Silence(0.36f);
    AddNote(out, 0.0f, 0.36f, 1318.5f, 0.5f, 7.0f);  // E6 over A5
    AddNote(out, 0.0f, 0.36f, 880.0f, 0.3f, 7.0f);
    return Finish(std::move(out), 0.35f);
  });
}

std::shared_ptr<AudioClip> SynthClips::Click() {
  return Clip("Click", [] {
    auto out = Silence(0.05f);
    float phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      float t = float(i) / kRate;
      phase += kTwoPi * 1800.0f / kRate;
      float attack = std::min(t / 0.002f, 1.0f);
      out[i] = attack * std::exp(-t * 90.0f) * std::sin(phase);
    }
    return Finish(std::move(out), 0.25f);
  });
}

std::shared_ptr<AudioClip> SynthClips::Pop() {
  return Clip("Pop", [] {
    auto out = Silence(0.12f);
    float phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      float t = float(i) / kRate;
      float hz = 500.0f + 1400.0f * (1.0f - std::exp(-t * 30.0f));  // a bubble rises as it bursts
      phase += kTwoPi * hz / kRate;
      float attack = std::min(t / 0.003f, 1.0f);
      out[i] = attack * std::exp(-t * 32.0f) * std::sin(phase);
    }
    return Finish(std::move(out), 0.3f);
  });
}

std::shared_ptr<AudioClip> SynthClips::Lose() {
  return Clip("Lose", [] {
    auto out = Silence(0.8f);
    AddNote(out, 0.0f, 0.3f, 493.88f, 0.45f, 5.0f);   // B4
    AddNote(out, 0.22f, 0.58f, 369.99f, 0.45f, 3.5f);  // F#4, held
    AddNote(out, 0.22f, 0.58f, 293.66f, 0.25f, 3.5f);  // D4 under it
    return Finish(std::move(out), 0.35f);
  });
}

std::vector<std::shared_ptr<AudioClip>> SynthClips::Extra() { return {Beep(), Go(), Click(), Pop(), Lose()}; }

std::shared_ptr<AudioClip> SynthClips::Music() {
  return Clip("Music", [] {
    constexpr float kBeat = 0.6f;  // 100 beats a minute
    constexpr int kBars = 4;
    const float length = kBeat * 4 * kBars;
    auto out = Silence(length);
    // I - vi - IV - V in C: soft pad chords on each bar, a plucked arpeggio on the eighths and a
    // round bass on the beats. Every note ends inside the loop, so the join is silent-free and clean.
    const float chords[kBars][3] = {{261.63f, 329.63f, 392.0f},
                                    {220.0f, 261.63f, 329.63f},
                                    {174.61f, 220.0f, 261.63f},
                                    {196.0f, 246.94f, 293.66f}};
    const float bass[kBars] = {65.41f, 55.0f, 87.31f, 98.0f};
    NoteCache notes;
    for (int bar = 0; bar < kBars; ++bar) {
      const float start = float(bar) * kBeat * 4;
      for (float hz : chords[bar]) notes.Add(out, start, kBeat * 4 - 0.02f, hz, 0.12f, 0.6f);
      for (int beat = 0; beat < 4; ++beat) notes.Add(out, start + float(beat) * kBeat, kBeat * 0.9f, bass[bar] * 2, 0.3f, 4.0f);
      for (int eighth = 0; eighth < 8; ++eighth) {
        const float hz = chords[bar][eighth % 3] * (eighth % 4 == 3 ? 4.0f : 2.0f);
        notes.Add(out, start + float(eighth) * kBeat * 0.5f, kBeat * 0.45f, hz, 0.1f, 9.0f);
      }
    }
    return Finish(std::move(out), 0.3f);
  });
}

}  // namespace engine
