#pragma once
// The frame-rate meter component: every frame it averages the instantaneous frame rates of the
// last 20 frames and announces the average. Frames of zero duration (time scale 0) are left
// out: they neither enter the average nor announce it.

#include <cstdint>
#include <deque>

#include "engine/core/component.h"
#include "engine/core/notification.h"
#include "stats/fps_manager.h"

namespace discarena {

class FpsManagerBehavior : public engine::Component, public FpsManager {
 public:
  static constexpr int NbFrameToComputeFps = 20;

  Subscription SubscribeFpsEvent(FpsListener listener) override { return FpsEvent.Subscribe(std::move(listener)); }
  void UnsubscribeFpsEvent(Subscription subscription) override { FpsEvent.Unsubscribe(subscription); }
  std::int32_t GetFps() override { return _currentFps; }

  void Update() override;

  engine::Notification<std::int32_t> FpsEvent;

 private:
  std::deque<float> _lastPeriodFramerate;
  std::int32_t _currentFps = 0;
};

}  // namespace discarena
