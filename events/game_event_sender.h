#pragma once
// The one component through which the game reports analytics events. Each event is enriched
// (installation id, time stamp, connectivity, vendor and attribution ids), passed to the
// interceptors and written ahead to the pending-events store, online or not: the stored list
// holds every event the endpoint has not yet taken, oldest first, and the store mirrors it
// before any of it leaves, so a kill at any moment loses nothing (a batch whose answer never
// arrived is sent again: at least once, never dropped). An accepted event is one record appended
// to the store's journal in the same call (no wait for the disk, which is flushed within half a
// second on a helper thread); the whole list is rewritten into the pending-events file when
// events leave, at start, on pause and quit, and when the journal has grown past its bounds. At most 500 are kept once stored
// offline or after a failed attempt; beyond that the oldest go, with a warning giving the count.
// Online events waiting for their first attempt may go over the 500, up to 1000.
//
// Delivery: a send job 1.5 seconds of game time after the last online event posts the oldest
// stored events, at most 100 of them (and about 512 KB) per POST; a backlog also leaves on its
// own once the network is reachable and any back-off has passed. At most one POST is in flight.
// An event leaves the list when the endpoint accepts its batch (2xx) or refuses it for good
// (4xx other than 408, 413 and 429, with a warning). A 413 splits the batch in halves. After a
// transport failure, a 408, 429, 3xx or 5xx the batch stays and the next attempt waits an
// exponential back-off with jitter (about 1 s, doubling up to 5 minutes; a Retry-After answer
// is honoured), reset by a success; the first failure of a run of them is warned, naming the
// fault. A whole POST has a time limit (the settings' RequestTimeoutSeconds, 30 by default).
//
// Set-up never throws: settings, files or the attribution SDK that cannot be used are warned
// once each and the sender runs on in memory; without an endpoint it stores and does not post.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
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
  static constexpr int HardLimitOfEventsKept = 1000;
  static constexpr int MaximumEventsPerBatch = 100;
  static constexpr std::size_t MaximumBatchBytes = 512u * 1024u;
  static constexpr double FirstRetryDelay = 1.0;    // seconds of real time
  static constexpr double LongestRetryDelay = 300.0;
  static constexpr double LongestRetryAfter = 3600.0;  // a longer Retry-After is held to this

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
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // State, for tools and tests.
  const GameEventSettings& InternalGameEventSettings() const { return _settings; }
  // A copy of every event the endpoint has not yet taken, oldest first (the batch in flight at
  // its front).
  std::vector<Event> persistedEvents() const { return {_persistedEvents.begin(), _persistedEvents.end()}; }
  // True when the stored list differs from the files because a write failed or is owed.
  bool storeBehind() const { return _storeDirty; }
  bool sendJobWaiting() const { return _sendJobCoroutine.running(); }
  bool postInFlight() const { return _postInFlight; }
  std::int32_t levelId() const { return _levelId; }
  // True when stored events would leave now (reachable, an endpoint, no back-off, none in flight).
  bool readyToSend() const;
  // Seconds of real time until the next attempt may leave (0 when none is held back).
  double retryDelayLeft() const;
  int consecutiveFailures() const { return _failures; }
  // The real-time clock that paces retries (seconds); tests give their own.
  void SetClock(std::function<double()> clock) { _clock = std::move(clock); }

 private:
  void InternalSetup();
  void InternalSendEvent(Event::Builder& builder);
  void EnrichEventBuilder(Event::Builder& builder, bool online);
  // Appends to the stored list (dropping the oldest beyond the limit) and journals the change.
  void PersistEvent(Event event, bool online);
  // Journals the drops not yet journaled and `appended` (when not null); when the journal cannot
  // take them the whole list is written.
  void StoreChange(const Event* appended);
  // Drops the oldest `count` events, warning with the count now and then.
  void DropOldest(std::size_t count);
  void ScheduleSendJob();
  engine::Routine SendJob();
  // Posts the oldest stored events when nothing holds them back; true when a POST left.
  bool StartPost();
  // `status` is the HTTP status of the answer (0 when none arrived), `retryAfter` the seconds
  // of a Retry-After answer (negative when none).
  void OnPostFinished(const VARN::GameEventProto::Result& result, long status, double retryAfter);
  void RemoveFront(std::size_t count);
  void HoldBack(double retryAfter);
  // Pause or quit: the list is written into the pending-events file (or at least the journal is
  // flushed to disk).
  void StoreForShutdown();
  // Writes the whole list into the pending-events file when the files lag it, and with `compact`
  // also when the journal holds changes.
  void SaveStoredEvents(bool compact = false);
  double Now() const;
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
  std::deque<Event> _persistedEvents;  // dropped from the front, one event at a time at the caps
  engine::Coroutine _sendJobCoroutine;
  double _sendJobDue = 0;  // game time at which the waiting send job posts
  std::vector<std::shared_ptr<EventInterceptor>> _interceptors;
  ProtoDataManager* _protoDataManager = nullptr;
  std::int32_t _levelId = 0;
  std::string _installationId;
  bool _setUp = false;       // installation id and storage exist
  bool _sendingEnabled = true;
  bool _postInFlight = false;
  std::size_t _inFlightCount = 0;  // events at the front of the stored list that are in flight
  int _batchLimit = MaximumEventsPerBatch;  // lowered by 413 answers, reset by a success
  bool _storeDirty = false;   // the files lag the stored list: only a whole write mends that
  std::size_t _unjournaledDrops = 0;  // oldest events dropped since the last journaled change
  bool _storeWarned = false;  // a failed write was warned; quiet until one succeeds
  bool _postWarned = false;   // a failed POST was warned; quiet until one succeeds
  bool _noEndpointWarned = false;
  std::int64_t _dropped = 0;  // events dropped by the 500 cap this run
  int _failures = 0;          // failed attempts in a row
  double _nextAttemptAt = 0;  // real-time seconds before which no POST leaves
  std::function<double()> _clock;
};

}  // namespace discarena
