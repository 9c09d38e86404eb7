#pragma once
// The frame-rate meter: the average frame rate of the last frames, announced every frame.

#include <cstdint>
#include <functional>

#include "engine/core/notification.h"

namespace discarena {

class FpsManager {
 public:
  using FpsListener = std::function<void(std::int32_t fps)>;
  using Subscription = engine::Notification<std::int32_t>::Token;

  virtual ~FpsManager() = default;
  // Adds a listener to FpsEvent, called with the frame rate (frames per second) every frame.
  virtual Subscription SubscribeFpsEvent(FpsListener listener) = 0;
  virtual void UnsubscribeFpsEvent(Subscription subscription) = 0;
  // The last computed average, frames per second (0 before the first frame).
  virtual std::int32_t GetFps() = 0;
};

}  // namespace discarena
