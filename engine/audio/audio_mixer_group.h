#pragma once
// A mixer group: sources play into it, and its volume and mute apply to all of them and to
// every group below it. Shared (std::shared_ptr) between the sources that output to it.

#include <atomic>
#include <memory>
#include <string>

namespace engine {

class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr)
      : name_(std::move(name)), parent_(std::move(parent)) {}

  const std::string& name() const { return name_; }
  const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }

  // Linear gain 0 to 1 (values outside are clamped; a non-number counts as 0).
  float volume() const { return volume_.load(std::memory_order_relaxed); }
  void SetVolume(float volume) { volume_.store(volume > 0 ? (volume < 1 ? volume : 1.0f) : 0.0f, std::memory_order_relaxed); }
  bool mute() const { return mute_.load(std::memory_order_relaxed); }
  void SetMute(bool mute) { mute_.store(mute, std::memory_order_relaxed); }

  // The gain this group and every group above it give together; 0 when any is muted.
  float effectiveVolume() const {
    float gain = 1;
    for (const AudioMixerGroup* group = this; group; group = group->parent_.get()) {
      if (group->mute()) return 0;
      gain *= group->volume();
    }
    return gain;
  }

 private:
  std::string name_;
  std::shared_ptr<AudioMixerGroup> parent_;  // fixed at creation, so the mixer may walk it at any time
  std::atomic<float> volume_{1.0f};
  std::atomic<bool> mute_{false};
};

}  // namespace engine
