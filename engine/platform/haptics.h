#pragma once
// The device vibration service: two short pulses that mark rewards. A phone build supplies its
// own HapticsDevice (the platform's vibrator); on the desktop Init() opens an SDL rumble device
// when a window is up and SDL finds a haptic device, else pulses go nowhere.
// Pulses are dropped while the service is disabled (the player's vibration setting).

#include <memory>

namespace engine {

// What a platform's vibrator does. Implemented by the desktop SDL rumble and by phone builds.
class HapticsDevice {
 public:
  virtual ~HapticsDevice() = default;
  // One vibration of `strength` (0..1) for `milliseconds` (1..1000).
  virtual void Pulse(float strength, int milliseconds) = 0;
};

namespace Haptics {
// Picks the device: the one given to SetDevice, else SDL rumble when SDL video is running and
// a haptic device with rumble exists, else none. Safe to call more than once.
void Init();
// Replaces the device (a phone build, tests); null leaves no device.
void SetDevice(std::unique_ptr<HapticsDevice> device);
// True when pulses reach a device.
bool hasDevice();
// False drops every pulse (the vibration setting is off).
void SetEnabled(bool enabled);
bool enabled();
// A short pop: an icon leaves for the HUD.
void Pop();
// A shorter, lighter peek: an icon lands.
void Peek();
// Pulses handed to a device since start-up (dropped ones are not counted).
long pulsesDelivered();
// Closes the device (SDL rumble is released).
void Shutdown();
}  // namespace Haptics

}  // namespace engine
