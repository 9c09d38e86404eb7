#pragma once
// The SDL2 audio output: a device thread that pulls stereo float blocks from the mixer.

#include <cstdint>
#include <string>

namespace engine {

class Mixer;

class SdlAudioDevice {
 public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Opens the default output at the mixer's rate and starts pulling; false with `error` set
  // when SDL has no usable output.
  bool Open(Mixer& mixer, std::string& error);
  void Close();
  const std::string& driver() const { return driver_; }

 private:
  std::uint32_t device_ = 0;
  bool subsystem_ = false;
  std::string driver_;
};

}  // namespace engine
