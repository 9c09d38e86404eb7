#pragma once
// A sound as PCM float samples. Clips are immutable once made and shared between sources
// (std::shared_ptr), so the mixer may read them while the game runs.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // `samples` interleaved, in -1..1; `channels` 1 or 2; `frequency` in samples per second
  // (8000 to 192000). Bad values are repaired: other channel counts become mono, a trailing
  // partial frame is dropped, samples that are not finite become 0, the rate is clamped.
  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels, int frequency) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
  }

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one value per channel each).
  int samples() const { return int(data_.size()) / channels_; }
  // Seconds.
  float length() const { return float(samples()) / float(frequency_); }
  const std::vector<float>& data() const { return data_; }
  // Largest absolute sample value.
  float peak() const;

 private:
  std::string name_;
  std::vector<float> data_;
  int channels_ = 1;
  int frequency_ = 44100;
};

}  // namespace engine
