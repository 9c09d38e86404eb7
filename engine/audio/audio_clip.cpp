#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/float_lanes.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frequency_(std::clamp(frequency, 8000, 192000)),
      data_(std::move(samples)) {
  Repair();
  made_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, Maker make, int channels, int frequency)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frequency_(std::clamp(frequency, 8000, 192000)),
      make_(std::move(make)) {}

void AudioClip::Make() const {
  std::call_once(once_, [this] {
    if (make_) data_ = make_();
    make_ = nullptr;  // whatever it holds goes with it
    Repair();
    made_.store(true, std::memory_order_release);
  });
}

void AudioClip::Repair() const {
  data_.resize(data_.size() - data_.size() % size_t(channels_));
  // A value is not finite when its exponent bits are all set; the test runs over four lanes at a
  // time without a branch, so a long clip that is all right costs little.
  const lanes::Int4 exponent = {0x7F800000, 0x7F800000, 0x7F800000, 0x7F800000};
  lanes::Int4 bad = {0, 0, 0, 0};
  const size_t whole = data_.size() / 4 * 4;
  for (size_t i = 0; i < whole; i += 4) bad |= (lanes::Int4(lanes::Load(data_.data() + i)) & exponent) == exponent;
  bool anyBad = bad[0] | bad[1] | bad[2] | bad[3];
  for (size_t i = whole; i < data_.size(); ++i) anyBad |= !std::isfinite(data_[i]);
  if (!anyBad) return;
  for (float& value : data_) {
    if (!std::isfinite(value)) value = 0;
  }
}

float AudioClip::peak() const {
  const std::vector<float>& samples = data();
  return lanes::LargestMagnitude(samples.data(), samples.size());
}

}  // namespace engine
