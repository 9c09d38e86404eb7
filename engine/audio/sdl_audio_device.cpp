#include "engine/audio/sdl_audio_device.h"

#include "engine/platform/sdl_library.h"

#include "engine/audio/mixer.h"

namespace engine {

namespace {
void Pull(void* user, Uint8* stream, int bytes) {
  static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float) * 2));
}
}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(Mixer& mixer, std::string& error) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = mixer.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 10 ms at 48 kHz: short enough for a throw to sound on its frame
  want.callback = Pull;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to the hardware's format
  if (device_ == 0) {
    error = SDL_GetError();
    Close();
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver ? driver : "sdl";
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for the callback to return
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  driver_.clear();
}

}  // namespace engine
