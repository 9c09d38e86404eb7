#pragma once
// The game's sounds, synthesised at start: short, soft, with smooth edges (no clicks).
// Mono, 44.1 kHz, peaks at most 0.5. Each call makes a fresh clip.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace SynthClips {
inline constexpr int SampleRate = 44100;
// "Win": a rising major arpeggio with a held last note, about 1 s.
std::shared_ptr<AudioClip> Win();
// "Throw": a breathy whoosh of swept noise, about 0.3 s.
std::shared_ptr<AudioClip> Throw();
// "Ricochet": a short wooden "tok", about 0.08 s.
std::shared_ptr<AudioClip> Ricochet();
// "PickUp": a two-note bell chime, about 0.4 s.
std::shared_ptr<AudioClip> PickUp();
// "KnockOut": a round pop that falls in pitch, about 0.2 s.
std::shared_ptr<AudioClip> KnockOut();
// All five, in the order above.
std::vector<std::shared_ptr<AudioClip>> All();
}  // namespace SynthClips

}  // namespace engine
