#pragma once
// The one component through which the game reports analytics events. Each event is enriched
// (installation id, time stamp, connectivity, vendor and attribution ids), passed to the
// interceptors, then queued in memory while the device is online or stored in the
// pending-events file while offline. A send job 1.5 seconds of game time after the last online
// event posts everything queued and stored as one batch.
//
// Delivery: at most one POST is in flight. A batch that fails in transport or is answered 408,
// 429 or 5xx goes back to the stored list (ahead of newer stored events, within the 500 limit)
// and leaves with the next job; any other 4xx answer drops it with a warning. When the
// application is paused or quits, or a job finds the network unreachable, the events queued in
// memory move to the stored list and the file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "events/game_event_settings.h"
#include "events/i_game_event_sender.h"

namespace VARN::GameEventProto {
class GameEventStorage;
class InstallationIdProvider;
class Result;
}  // namespace VARN::GameEventProto

namespace discarena {

class ProtoDataManager;

class GameEventSender : public engine::Component, public IGameEventSender {
 public:
  static constexpr int MaximumNumberOfEventsPersisted = 500;
  static constexpr float SendJobDebounceTime = 1.5f;  // seconds of game time

  // Keys of the typed events' values and of "app_ids".
  static constexpr const char* valueMaxLevelApp = "max_level_app";
  static constexpr const char* valueLevelId = "levelId";
  static constexpr const char* valuefps = "fps";
  static constexpr const char* valueLevelMaxObstacle = "level_max_obstacle";
  static constexpr const char* valueLevelMaxBonus = "level_max_bonus";
  static constexpr const char* valueLevelObstacle = "level_obstacle";
  static constexpr const char* valueLevelBonus = "level_bonus";
  static constexpr const char* valueWin = "win";
  static constexpr const char* valueLevelProgress = "level_progress";
  static constexpr const char* valueLevelScore = "level_score";
  static constexpr const char* valueLevelTime = "level_time";
  static constexpr const char* valueAction = "action";
  static constexpr const char* valueMenuName = "menu_name";
  static constexpr const char* valueOldCurrencyValue = "old_value";
  static constexpr const char* valueNewCurrencyValue = "new_value";
  static constexpr const char* valueReason = "reason";
  static constexpr const char* valueGenericActionValue = "value";
  static constexpr const char* valuePrototypeKey = "app_key";

  GameEventSender();
  ~GameEventSender() override;

  // The sender of the process; throws std::invalid_argument
  // "No GameEventSender has been attached to a scene." when there is none.
  static GameEventSender& Instance();
  static bool HasInstance();

  // The installation id ("" when set-up did not get that far).
  const std::string& InstallationId() const;
  // Gives the sender the statistics manager the typed events read and update.
  void Init(ProtoDataManager* protoDataManager);
  // Replaces the settings' production endpoint (local collectors, tests).
  void SetEventEndPoint(std::string url);
  // Set before the sender's object becomes active. Off, the sender sends and stores nothing:
  // no installation id, no pending-events file, no attribution start, every event dropped;
  // the typed events still make their statistics calls.
  void SetSendingEnabled(bool enabled) { _sendingEnabled = enabled; }
  bool sendingEnabled() const { return _sendingEnabled; }

  void SendEvent(TextArg eventType, TextArg value) override;
  void SendEvent(Event::Builder eventBuilder) override;
  void AddInterceptor(std::shared_ptr<EventInterceptor> interceptor) override;

  void SendApplicationStartEvent(std::int32_t maxLevel) override;
  void SendStartLevelEvent(std::int32_t levelId, std::int32_t levelMaxObstacle, std::int32_t levelMaxBonus) override;
  void SendEndLevelEvent(std::int32_t levelId, bool win) override;
  void SendFinishAllLevelsEvent() override;
  void SendLevelProgressChangeEvent(std::int32_t levelId, float progress) override;
  void SendLevelScoreChangeEvent(std::int32_t levelId, std::int32_t score) override;
  void SendCriticalFramerateEvent() override;
  void SendPerfectActionEvent(std::int32_t levelId, TextArg action) override;
  void SendEnterMenuEvent(TextArg menuName) override;
  void SendExitMenuEvent(TextArg menuName) override;
  void SendSoftCurrencyChangeEvent(std::int32_t newValue, TextArg reason) override;
  void SendHardCurrencyChangeEvent(std::int32_t newValue, TextArg reason) override;
  void SendGenericActionEvent(std::int32_t levelId, TextArg action, const engine::ValueMap* value) override;
  void SendAdDisplayed() override;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // State, for tools and tests.
  const GameEventSettings& InternalGameEventSettings() const { return _settings; }
  const std::vector<Event>& persistedEvents() const { return _persistedEvents; }
  const std::vector<Event>& pendingEvents() const { return _pendingEvents; }
  bool sendJobWaiting() const { return _sendJobCoroutine.running(); }
  bool postInFlight() const { return _postInFlight; }
  std::int32_t levelId() const { return _levelId; }

 private:
  void InternalSetup();
  void InternalSendEvent(Event::Builder& builder);
  void EnrichEventBuilder(Event::Builder& builder, bool online);
  void PersistEvent(Event event);
  void ScheduleSendJob();
  engine::Routine SendJob();
  // `status` is the HTTP status of the answer, 0 when none arrived.
  void OnPostFinished(const VARN::GameEventProto::Result& result, long status);
  // Moves the events queued in memory to the stored list and rewrites the file when any moved
  // or `rewrite` is set.
  void StoreQueuedEvents(bool rewrite);
  // Pause or quit: queued events (and the batch in flight) go to the file.
  void StoreForShutdown();
  // Puts `events` ahead of the stored list, keeping the newest 500.
  void RestoreToStored(std::vector<Event> events);
  void SaveStoredEvents();
  static bool IsNetworkReachable();
  static bool IsDevelopmentBuild();
  static bool IsEditor();
  void InitAppsFlyer();
  void InitAppsFlyerForAndroid();
  static std::string GetVendorId();
  void SendAdvertisingIdentifier();
  void SendAppIds();
  ProtoDataManager& Statistics() const;
  // The value text of `map` sent as an event of `eventType`.
  void SendValue(const char* eventType, const engine::ValueMap& map);

  static engine::Ref<GameEventSender> _instance;

  GameEventSettings _settings;
  std::unique_ptr<VARN::GameEventProto::InstallationIdProvider> _installationIdProvider;
  std::unique_ptr<VARN::GameEventProto::GameEventStorage> _eventStorage;
  std::vector<Event> _persistedEvents;
  std::vector<Event> _pendingEvents;
  engine::Coroutine _sendJobCoroutine;
  std::vector<std::shared_ptr<EventInterceptor>> _interceptors;
  ProtoDataManager* _protoDataManager = nullptr;
  std::int32_t _levelId = 0;
  std::string _installationId;
  bool _setUp = false;       // installation id and storage exist
  bool _sendingEnabled = true;
  bool _postInFlight = false;
  std::vector<Event> _inFlight;  // the batch of the POST in flight
  bool _fileHoldsInFlight = false;
};

}  // namespace discarena
