#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(samples)) {
  channels_ = (channels == 2) ? 2 : 1;
  frequency_ = std::clamp(frequency, 8000, 192000);
  data_.resize(data_.size() - data_.size() % size_t(channels_));
  for (float& value : data_) {
    if (!std::isfinite(value)) value = 0;
  }
}

float AudioClip::peak() const {
  float peak = 0;
  for (float value : data_) peak = std::max(peak, std::fabs(value));
  return peak;
}

}  // namespace engine
