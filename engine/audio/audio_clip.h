#pragma once
// A sound as PCM float samples. Clips are immutable once made and shared between sources
// (std::shared_ptr), so the mixer may read them while the game runs.
//
// A clip may also be made on demand: it knows its name, channels and rate at once and makes its
// samples the first time anything asks for them (its first play, or any accessor below), exactly
// once whichever thread asks first. A sound the game only might play then costs nothing at start.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  using Maker = std::function<std::vector<float>()>;

  // `samples` interleaved, in -1..1; `channels` 1 or 2; `frequency` in samples per second
  // (8000 to 192000). Bad values are repaired: other channel counts become mono, a trailing
  // partial frame is dropped, samples that are not finite become 0, the rate is clamped.
  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
  // The samples come from `make` when first needed, repaired as above.
  AudioClip(std::string name, Maker make, int channels, int frequency);

  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels, int frequency) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
  }
  static std::shared_ptr<AudioClip> OnDemand(std::string name, Maker make, int channels, int frequency) {
    return std::make_shared<AudioClip>(std::move(name), std::move(make), channels, frequency);
  }

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one value per channel each).
  int samples() const { return int(data().size()) / channels_; }
  // Seconds.
  float length() const { return float(samples()) / float(frequency_); }
  const std::vector<float>& data() const {
    if (!made_.load(std::memory_order_acquire)) Make();
    return data_;
  }
  // Largest absolute sample value.
  float peak() const;
  // Whether the samples exist yet (always for a clip given its samples).
  bool made() const { return made_.load(std::memory_order_acquire); }

 private:
  void Make() const;
  void Repair() const;

  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  mutable Maker make_;
  mutable std::vector<float> data_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> made_{false};
};

}  // namespace engine
