/*
 * Keeps one vibration device in a shared State and sends both kinds of pulse through Deliver,
 * which drops or counts them. Init looks for an SDL device once, and does nothing when SetDevice
 * has supplied one. For SDL rumble, call Init after the window exists: an earlier call finds no
 * device yet still sets initialised, so later calls are skipped until Shutdown or a null SetDevice
 * clears it.
 */
#include "engine/platform/haptics.h"

#include "engine/platform/sdl_library.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {

class SdlRumble : public HapticsDevice {
 public:
  explicit SdlRumble(SDL_Haptic* haptic) : haptic_(haptic) {}
  // Undoes Open in reverse: the device is closed before the haptic subsystem started there is
  // given back.
  ~SdlRumble() override {
    SDL_HapticClose(haptic_);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
  void Pulse(float strength, int milliseconds) override {
    // Clamping comes before the cast: -5 ms as Uint32 would be over four billion, but here becomes
    // 1.
    SDL_HapticRumblePlay(haptic_, std::clamp(strength, 0.0f, 1.0f), Uint32(std::clamp(milliseconds, 1, 1000)));
  }

  // The first haptic device with rumble, or null. Needs SDL's video to be up (a window), so
  // headless runs never touch SDL.
  static std::unique_ptr<HapticsDevice> Open() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
      SDL_Haptic* haptic = SDL_HapticOpen(i);
      if (!haptic) continue;
      // Compared with SDL_TRUE because errors come back as -1, which a plain truth test would
      // accept.
      if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
        Log::Info(std::string("haptics: rumble on ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "device"));
        return std::make_unique<SdlRumble>(haptic);
      }
      SDL_HapticClose(haptic);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
  }

 private:
  SDL_Haptic* haptic_;
};

struct State {
  std::unique_ptr<HapticsDevice> device;
  bool deviceGiven = false;
  bool initialised = false;
  bool enabled = true;
  long delivered = 0;
};

State& state() {
  static State instance;
  return instance;
}

void Deliver(float strength, int milliseconds) {
  State& s = state();
  if (!s.enabled || !s.device) return;
  s.device->Pulse(strength, milliseconds);
  // Counts pulses handed over, whether or not the device really vibrated.
  ++s.delivered;
}

}  // namespace

namespace Haptics {

void Init() {
  State& s = state();
  if (s.initialised || s.deviceGiven) return;
  s.initialised = true;
  s.device = SdlRumble::Open();
}

void SetDevice(std::unique_ptr<HapticsDevice> device) {
  State& s = state();
  s.device = std::move(device);
  // A null device leaves both flags false, so the next Init may open SDL rumble.
  s.deviceGiven = s.device != nullptr;
  s.initialised = s.deviceGiven;
}

bool hasDevice() { return state().device != nullptr; }
void SetEnabled(bool enabled) { state().enabled = enabled; }
bool enabled() { return state().enabled; }
void Pop() { Deliver(0.5f, 40); }
void Peek() { Deliver(0.25f, 20); }
long pulsesDelivered() { return state().delivered; }

void Shutdown() {
  State& s = state();
  s.device.reset();
  s.deviceGiven = false;
  s.initialised = false;
}

}  // namespace Haptics

}  // namespace engine
