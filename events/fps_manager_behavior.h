#pragma once
// The frame-rate meter component: every frame it averages the instantaneous frame rates of the
// last 20 frames and announces the average. Frames of zero duration (time scale 0) are left
// out: they neither enter the average nor announce it. The sum of the rates is rounded to the
// nearest whole frame before it is divided, so float sums of a steady 60 fps read 60, not 59.
//
// The slow frames of start-up and scene loading say nothing about the game's frame rate: the
// meter starts afresh when a scene has loaded, and reads as settled only one second (unscaled)
// after its start or the last scene load. The critical frame-rate check waits for that.

#include <cstdint>
#include <deque>

#include "engine/core/component.h"
#include "engine/core/notification.h"
#include "stats/fps_manager.h"

namespace discarena {

class FpsManagerBehavior : public engine::Component, public FpsManager {
 public:
  static constexpr int NbFrameToComputeFps = 20;
  static constexpr float SettleSeconds = 1.0f;

  Subscription SubscribeFpsEvent(FpsListener listener) override { return FpsEvent.Subscribe(std::move(listener)); }
  void UnsubscribeFpsEvent(Subscription subscription) override { FpsEvent.Unsubscribe(subscription); }
  std::int32_t GetFps() override { return _currentFps; }
  // True once a second has passed since the meter started or a scene last loaded.
  bool settled() const { return _settledFor >= SettleSeconds; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  engine::Notification<std::int32_t> FpsEvent;

 private:
  void StartAfresh();

  std::deque<float> _lastPeriodFramerate;
  std::int32_t _currentFps = 0;
  float _settledFor = 0;
  std::uint64_t _sceneToken = 0;
};

}  // namespace discarena
