#pragma once
// Reports a simulated ad display at most once per 30 seconds of accumulated game time.

#include "events/ads_event_strategy.h"

namespace discarena {

class IGameEventSender;

class AdsEventStrategyImpl : public AdsEventStrategy {
 public:
  static constexpr float MIN_TIME_BEFORE_DISPLAYING_ADS = 30.0f;  // seconds

  // Throws "Object is null" without a sender.
  explicit AdsEventStrategyImpl(IGameEventSender* gameEventSender);

  void SendAdEventIfAppropriate() override;
  void UpdateTime(float timeInSec) override { _currentAccumulatedTime += timeInSec; }

  float currentAccumulatedTime() const { return _currentAccumulatedTime; }

 private:
  IGameEventSender* const _gameEventSender;
  float _currentAccumulatedTime = 0;
};

}  // namespace discarena
