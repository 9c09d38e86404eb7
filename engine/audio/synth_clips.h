#pragma once
// The game's sounds, synthesised by code: short, soft, with smooth edges (no clicks).
// Mono, 44.1 kHz, peaks at most 0.5. Each call gives a fresh clip that makes its samples when
// first played or read (AudioClip::OnDemand), so a sound never played costs nothing.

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

// "Beep": a soft countdown blip, about 0.15 s.
std::shared_ptr<AudioClip> Beep();
// "Go": the countdown's last beat, higher and brighter, about 0.35 s.
std::shared_ptr<AudioClip> Go();
// "Click": a tiny button tick, about 0.05 s.
std::shared_ptr<AudioClip> Click();
// "Pop": an orb bursting, a quick rising bubble, about 0.12 s.
std::shared_ptr<AudioClip> Pop();
// "Lose": a gentle falling two-note sting, about 0.8 s.
std::shared_ptr<AudioClip> Lose();
// The five above, in that order.
std::vector<std::shared_ptr<AudioClip>> Extra();
// "Music": a quiet, bright loop of about 9.6 s (four bars at 100 beats a minute) that joins its
// end to its start without a seam; meant to play looping at a low volume.
std::shared_ptr<AudioClip> Music();
}  // namespace SynthClips

}  // namespace engine
