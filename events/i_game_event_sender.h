#pragma once
// The event sender's interface: free events, interceptors and the typed events of the game.
// Typed events update and read the statistics first and carry their figures in the event's
// "value" text, a JSON object whose keys come in a fixed order.

#include <cstdint>
#include <memory>

#include "engine/platform/value_map.h"
#include "events/event.h"
#include "events/event_interceptor.h"

namespace discarena {

using VARN::GameEventProto::Event;
using VARN::GameEventProto::EventInterceptor;
using VARN::GameEventProto::TextArg;

class IGameEventSender {
 public:
  virtual ~IGameEventSender() = default;

  // An event of `eventType` whose "value" is `value`; both required ("Should not be null").
  virtual void SendEvent(TextArg eventType, TextArg value) = 0;
  // A builder prepared by the caller (it holds "event_type" and "value" already).
  virtual void SendEvent(Event::Builder eventBuilder) = 0;
  // Registers an interceptor, called on every event after enrichment; a second registration of
  // the same object has no effect.
  virtual void AddInterceptor(std::shared_ptr<EventInterceptor> interceptor) = 0;

  // "application_start": max_level_app, played_games, total_app_time, total_played_time.
  virtual void SendApplicationStartEvent(std::int32_t maxLevel) = 0;
  // "start_level", after StartLevel on the statistics; remembers levelId for later events.
  virtual void SendStartLevelEvent(std::int32_t levelId, std::int32_t levelMaxObstacle,
                                   std::int32_t levelMaxBonus) = 0;
  // "end_level", after StopLevel on the statistics.
  virtual void SendEndLevelEvent(std::int32_t levelId, bool win) = 0;
  // "finish_game".
  virtual void SendFinishAllLevelsEvent() = 0;
  // "level_progress_change", after SetLevelProgress.
  virtual void SendLevelProgressChangeEvent(std::int32_t levelId, float progress) = 0;
  // "level_score_change", after SetLevelScore.
  virtual void SendLevelScoreChangeEvent(std::int32_t levelId, std::int32_t score) = 0;
  // "critical_framerate", with the level id of the last level start (0 before any).
  virtual void SendCriticalFramerateEvent() = 0;
  // "perfect_action"; a null action is written as null.
  virtual void SendPerfectActionEvent(std::int32_t levelId, TextArg action) = 0;
  // "enter_menu" and "exit_menu"; a null name is written as null.
  virtual void SendEnterMenuEvent(TextArg menuName) = 0;
  virtual void SendExitMenuEvent(TextArg menuName) = 0;
  // "soft_currency_change": old balance, new value, reason; the balance becomes newValue.
  virtual void SendSoftCurrencyChangeEvent(std::int32_t newValue, TextArg reason) = 0;
  // "hard_currency_change": old value always 0; nothing is recorded.
  virtual void SendHardCurrencyChangeEvent(std::int32_t newValue, TextArg reason) = 0;
  // "generic_action": levelId, action, level_time, then `value` as a nested object when given.
  virtual void SendGenericActionEvent(std::int32_t levelId, TextArg action, const engine::ValueMap* value) = 0;
  // "simulate_ad_display" with an empty value.
  virtual void SendAdDisplayed() = 0;
};

}  // namespace discarena
