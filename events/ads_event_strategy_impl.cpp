/*
 * Reports an ad display once the accumulated time reaches the minimum, then counts from zero
 * again: at 31.5 seconds the extra 1.5 is dropped, not carried over.
 */
#include "events/ads_event_strategy_impl.h"

#include "engine/core/precondition.h"
#include "events/i_game_event_sender.h"

namespace discarena {

AdsEventStrategyImpl::AdsEventStrategyImpl(IGameEventSender* gameEventSender) : _gameEventSender(gameEventSender) {
  Precondition::CheckNotNull(gameEventSender);
}

void AdsEventStrategyImpl::SendAdEventIfAppropriate() {
  if (_currentAccumulatedTime < MIN_TIME_BEFORE_DISPLAYING_ADS) return;
  _currentAccumulatedTime = 0;
  _gameEventSender->SendAdDisplayed();
}

}  // namespace discarena
