#include "events/game_event_sender.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"
#include "engine/platform/network.h"
#include "engine/platform/persistence.h"
#include "engine/platform/sdk_hooks.h"
#include "events/advertising_id_utils.h"
#include "events/game_event_infos.h"
#include "events/game_event_storage.h"
#include "events/installation_id_provider.h"
#include "events/query.h"

namespace discarena {

using VARN::GameEventProto::GameEventStorage;
using VARN::GameEventProto::InstallationIdProvider;
using VARN::GameEventProto::Query;
using VARN::GameEventProto::Result;

engine::Ref<GameEventSender> GameEventSender::_instance;

namespace {

// Statuses after which the same batch may succeed later. A redirect that was not followed
// (another host, or one that would turn the POST into a GET) keeps the batch too.
bool IsRetryable(long status) {
  return status == 0 || status == 408 || status == 429 || (status >= 300 && status < 400) || status >= 500;
}


std::int64_t MillisecondsSinceEpoch() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

GameEventSender::GameEventSender() = default;
GameEventSender::~GameEventSender() = default;

GameEventSender& GameEventSender::Instance() {
  GameEventSender* sender = _instance.get();
  if (!sender) throw std::invalid_argument("No GameEventSender has been attached to a scene.");
  return *sender;
}

bool GameEventSender::HasInstance() { return bool(_instance); }

const std::string& GameEventSender::InstallationId() const { return _installationId; }

void GameEventSender::Init(ProtoDataManager* protoDataManager) { _protoDataManager = protoDataManager; }

void GameEventSender::SetEventEndPoint(std::string url) { _settings.EndPointUrlForProduction = std::move(url); }

void GameEventSender::Awake() {
  if (_instance && _instance.get() != this) {
      world().Destroy(this);
    return;
  }
  _instance = this;
  InternalSetup();
  if (!gameObject().parent()) world().DontDestroyOnLoad(gameObject());
}

void GameEventSender::OnDestroy() {
  if (_instance.get() == this) _instance.Reset();
}

void GameEventSender::InternalSetup() {
  try {
    _settings = GameEventSettings::Load(VARNEventConfigConst::VARNEventSettingsAssetName);
  } catch (const std::exception& error) {
    // Events are still kept (and stored) so that they leave once an endpoint is known.
    engine::Log::Warning(std::string("[GameEventSender] ") + error.what() + "; events are kept but not sent");
    _settings = GameEventSettings{};
  }
  if (!_sendingEnabled) {
    _setUp = true;
    return;
  }
  _installationIdProvider = std::make_unique<InstallationIdProvider>();
  _installationId = _installationIdProvider->GetInstallationId();
  _eventStorage = std::make_unique<GameEventStorage>();
  // Without persistence the file belongs to another run (or cannot be written): not read, so its
  // events are not sent twice.
  if (engine::Persistence::Enabled()) {
    std::vector<Event> saved = _eventStorage->GetSavedEvents();
    _persistedEvents.assign(std::make_move_iterator(saved.begin()), std::make_move_iterator(saved.end()));
  }
  // A run killed before its online events were first tried may have left more than the cap.
  if (_persistedEvents.size() > size_t(HardLimitOfEventsKept)) {
    _persistedEvents.erase(_persistedEvents.begin(), _persistedEvents.end() - HardLimitOfEventsKept);
    _storeDirty = true;
  }
  _setUp = true;
  // What the last run journaled goes into the pending-events file.
  SaveStoredEvents(true);
  try {
    InitAppsFlyer();
  } catch (const std::exception& error) {
    engine::Log::Warning(std::string("[GameEventSender] ") + error.what() + "; the attribution SDK is not started");
  }
  SendAdvertisingIdentifier();
  SendAppIds();
}

void GameEventSender::InitAppsFlyer() { InitAppsFlyerForAndroid(); }

void GameEventSender::InitAppsFlyerForAndroid() {
  engine::AttributionSdk& sdk = engine::Sdk::Attribution();
  sdk.SetIsDebug(false);
  if (_settings.AppsFlyerConfig.AppsFlyerDevKey.empty())
    throw std::runtime_error("AppsFlyer Dev Key is missing, check value into AppsFlyerSettings (ScripatableObject)");
  sdk.InitSDK(_settings.AppsFlyerConfig.AppsFlyerDevKey, "");
  sdk.SetCustomerUserId(_installationId);
  sdk.StartSDK();
}

void GameEventSender::SendAdvertisingIdentifier() {
  engine::Ref<GameEventSender> self(this);
  AdvertisingIdUtils::GetAsyncAdvertisingId([self](const std::optional<std::string>& advertisingId) {
    GameEventSender* sender = self.get();
    // No identifier, no event: the device has none or refuses to give it.
    if (!sender || !advertisingId) return;
    try {
      sender->SendEvent("advertising_id", *advertisingId);
    } catch (const std::exception& error) {
      engine::Log::Warning(std::string("[GameEventSender] advertising_id event not sent: ") + error.what());
    }
  });
}

void GameEventSender::SendAppIds() {
  engine::ValueMap ids;
  ids.Add(valuePrototypeKey, _settings.PrototypeKey);
  ids.Add("bundle", engine::Application::identifier());
  ids.Add("event_sdk_version", GameEventInfos::GAME_EVENT_SENDER_VERSION);
  SendValue("app_ids", ids);
}

void GameEventSender::SendEvent(TextArg eventType, TextArg value) {
  Event::Builder builder(eventType, value);
  InternalSendEvent(builder);
}

void GameEventSender::SendEvent(Event::Builder eventBuilder) { InternalSendEvent(eventBuilder); }

void GameEventSender::AddInterceptor(std::shared_ptr<EventInterceptor> interceptor) {
  if (!interceptor) return;
  for (auto& registered : _interceptors)
    if (registered == interceptor) return;
  _interceptors.push_back(std::move(interceptor));
}

void GameEventSender::InternalSendEvent(Event::Builder& builder) {
  if (!_setUp) throw std::runtime_error("GameEventSender is not set up; the event is not sent");
  if (!_sendingEnabled) return;
  const bool online = IsNetworkReachable();
  EnrichEventBuilder(builder, online);
  for (auto& interceptor : _interceptors) interceptor->Intercept(builder);
  // The builder is the caller's own copy, done with once the event is built.
  PersistEvent(std::move(builder).Build(), online);
  if (online) ScheduleSendJob();
}

void GameEventSender::EnrichEventBuilder(Event::Builder& builder, bool online) {
  builder.Put("installation_id", _installationId)
      .Put("local_ts_millis", MillisecondsSinceEpoch())
      .Put("online", online)
      .Put("vendor_id", GetVendorId())
      .Put("apps_flyer_id", engine::Sdk::Attribution().GetAttributionId());
}

void GameEventSender::PersistEvent(Event event, bool online) {
  // An offline event makes room within the cap at once; an online one is on its way and may go
  // over it until its first attempt (a failure trims the list), up to a hard limit.
  const std::size_t limit = online ? std::size_t(HardLimitOfEventsKept) : std::size_t(MaximumNumberOfEventsPersisted);
  if (_persistedEvents.size() >= limit) DropOldest(_persistedEvents.size() - limit + 1);
  _persistedEvents.push_back(std::move(event));
  StoreChange(&_persistedEvents.back());
}

void GameEventSender::StoreChange(const Event* appended) {
  if (!_eventStorage) return;
  if (!_storeDirty && engine::Persistence::Enabled() && _eventStorage->Journal(_unjournaledDrops, appended)) {
    _unjournaledDrops = 0;
    return;
  }
  // No journal to take it (none yet, a failed write, persistence off): the whole list.
  _storeDirty = true;
  SaveStoredEvents();
}

void GameEventSender::DropOldest(std::size_t count) {
  if (count == 0) return;
  RemoveFront(count);
  const std::int64_t before = _dropped;
  _dropped += std::int64_t(count);
  // Warned when the count passes 1, 2, 4, 8...: the count is told without a line per event.
  if (std::bit_width(std::uint64_t(_dropped)) != std::bit_width(std::uint64_t(before)))
    engine::Log::Warning("[GameEventSender] " + std::to_string(_dropped) +
                         " of the oldest unsent events dropped this run: at most " +
                         std::to_string(MaximumNumberOfEventsPersisted) + " are kept");
  _unjournaledDrops += count;
}

void GameEventSender::RemoveFront(std::size_t count) {
  count = std::min(count, _persistedEvents.size());
  _persistedEvents.erase(_persistedEvents.begin(), _persistedEvents.begin() + std::ptrdiff_t(count));
  _inFlightCount -= std::min(_inFlightCount, count);
}

void GameEventSender::SaveStoredEvents(bool compact) {
  if (!_eventStorage) return;
  if (!_storeDirty && _unjournaledDrops == 0 && !(compact && _eventStorage->compactionOwed())) return;
  // Persistence off (said once at start): the list lives in memory for this run.
  if (!engine::Persistence::Enabled()) {
    _storeDirty = true;
    return;
  }
  try {
    _eventStorage->SaveEventQueue(_persistedEvents);
    _storeDirty = false;
    _unjournaledDrops = 0;
    if (_storeWarned) engine::Log::Info("[GameEventSender] pending events written again");
    _storeWarned = false;
  } catch (const std::exception& error) {
    // The events stay in memory; every later change (and the quit) tries again with a whole
    // write, not each frame.
    _storeDirty = true;
    if (!_storeWarned)
      engine::Log::Warning(std::string(error.what()) + "; the pending events are kept in memory");
    _storeWarned = true;
  }
}

double GameEventSender::Now() const {
  if (_clock) return _clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool GameEventSender::readyToSend() const {
  return _setUp && !_postInFlight && !_persistedEvents.empty() && Now() >= _nextAttemptAt &&
         !_settings.EventEndPoint().empty() && IsNetworkReachable();
}

double GameEventSender::retryDelayLeft() const { return std::max(0.0, _nextAttemptAt - Now()); }

void GameEventSender::ScheduleSendJob() {
  // A later event moves the waiting job's deadline instead of starting it again.
  _sendJobDue = world().clock().time + SendJobDebounceTime;
  if (!_sendJobCoroutine.running()) _sendJobCoroutine = StartCoroutine(SendJob());
}

engine::Routine GameEventSender::SendJob() {
  // The same slack as the routines' own timed waits.
  auto due = [this] { return world().clock().time >= _sendJobDue - 1e-7; };
  for (;;) {
    while (!due()) co_await engine::WaitForSeconds{float(_sendJobDue - world().clock().time)};
    if (!_postInFlight) break;
    co_await engine::WaitUntil{[this] { return !_postInFlight; }};
    // An event while the POST was in flight waits out its own debounce.
    if (due()) break;
  }
  _sendJobCoroutine = {};
  // Held back by a back-off, or offline: Update sends the backlog when it may.
  StartPost();
}

void GameEventSender::Update() {
  // A long journal (a long time offline, or a failing endpoint) is folded into the file between
  // frames, not in the call that accepts an event.
  if (_eventStorage && !_storeDirty && _eventStorage->journalFull()) SaveStoredEvents(true);
  // The backlog leaves on its own: after a back-off, after the network returns, and batch after
  // batch while more than one batch is stored.
  if (_postInFlight || _sendJobCoroutine.running() || _persistedEvents.empty()) return;
  StartPost();
}

bool GameEventSender::StartPost() {
  if (!_setUp || _postInFlight || _persistedEvents.empty()) return false;
  if (Now() < _nextAttemptAt || !IsNetworkReachable()) return false;
  const std::string& endpoint = _settings.EventEndPoint();
  if (endpoint.empty()) {
    if (!_noEndpointWarned) engine::Log::Warning("[GameEventSender] No events endpoint is set; events are kept, not sent");
    _noEndpointWarned = true;
    return false;
  }
  // Nothing leaves that the file does not hold (when the file can be written at all).
  SaveStoredEvents();
  std::size_t count = std::min(_persistedEvents.size(), std::size_t(std::max(1, _batchLimit)));
  std::vector<Event> batch(_persistedEvents.begin(), _persistedEvents.begin() + std::ptrdiff_t(count));
  std::string body = Event::ToJson(batch);
  while (batch.size() > 1 && body.size() > MaximumBatchBytes) {
    batch.erase(batch.begin() + std::ptrdiff_t((batch.size() + 1) / 2), batch.end());
    body = Event::ToJson(batch);
  }
  _inFlightCount = batch.size();
  if (IsEditor() || IsDevelopmentBuild())
    engine::Log::Info("[GameEventSender] send batch of: " + std::to_string(batch.size()) + " events.");
  _postInFlight = true;
  const long timeout = _settings.RequestTimeoutSeconds;
  // The request lives until the routine has called back, so its answer can be read there.
  auto request = std::make_shared<engine::WebRequest*>(nullptr);
  StartCoroutine(Query::POST(
      endpoint, std::move(body), _settings.XAppKey(),
      [this, request](const Result& result) {
        long status = 0;
        double retryAfter = -1;
        if (engine::WebRequest* answered = *request) {
          // A connection that broke mid-answer may have a status line but is no answer.
          status = answered->isNetworkError() ? 0 : answered->responseCode();
          retryAfter = answered->retryAfterSeconds();
        }
        *request = nullptr;
        OnPostFinished(result, status, retryAfter);
      },
      [request, timeout](engine::WebRequest& sent) {
        sent.SetTimeout(timeout);
        *request = &sent;
      }));
  return true;
}

void GameEventSender::HoldBack(double retryAfter) {
  ++_failures;
  const double ceiling = std::min(LongestRetryDelay, FirstRetryDelay * std::pow(2.0, std::min(_failures - 1, 20)));
  // Jitter spreads the retries of many devices: between half and all of the delay.
  static std::mt19937 jitter{std::random_device{}()};
  double delay = ceiling * std::uniform_real_distribution<double>(0.5, 1.0)(jitter);
  if (retryAfter >= 0) delay = std::max(delay, std::min(retryAfter, LongestRetryAfter));
  _nextAttemptAt = Now() + delay;
}

void GameEventSender::OnPostFinished(const Result& result, long status, double retryAfter) {
  _postInFlight = false;
  const std::size_t sent = _inFlightCount;
  _inFlightCount = 0;
  if (result.IsSuccess()) {
    RemoveFront(sent);
    _storeDirty = true;
    SaveStoredEvents(true);
    _failures = 0;
    _nextAttemptAt = 0;
    _batchLimit = MaximumEventsPerBatch;
    if (_postWarned) engine::Log::Info("[GameEventSender] The events endpoint takes events again");
    _postWarned = false;
    return;
  }
  if (status == 413 && sent > 1) {
    // Too large for the endpoint: the next attempts carry half as many, at once.
    _batchLimit = int(std::max<std::size_t>(1, sent / 2));
    return;
  }
  if (IsRetryable(status)) {
    HoldBack(retryAfter);
    if (_persistedEvents.size() > size_t(MaximumNumberOfEventsPersisted)) {
      DropOldest(_persistedEvents.size() - size_t(MaximumNumberOfEventsPersisted));
      StoreChange(nullptr);
    }
    if (!_postWarned) {
      const std::string fault = status == 0 ? "could not be reached: " + result.ErrorString().value_or("no answer")
                                            : "answered " + result.ErrorString().value_or(std::to_string(status));
      engine::Log::Warning("[GameEventSender] The events endpoint " + fault + "; " +
                           std::to_string(_persistedEvents.size()) + " events are kept and retried with a back-off");
    }
    _postWarned = true;
    return;
  }
  engine::Log::Warning("[GameEventSender] The events endpoint refused a batch of " + std::to_string(sent) +
                       " events with HTTP status " + std::to_string(status) + "; the batch is dropped");
  RemoveFront(sent);
  _storeDirty = true;
  SaveStoredEvents(true);
}

void GameEventSender::OnApplicationPause(bool paused) {
  if (paused) StoreForShutdown();
}

void GameEventSender::OnApplicationQuit() { StoreForShutdown(); }

void GameEventSender::StoreForShutdown() {
  if (!_setUp || !_eventStorage) return;
  SaveStoredEvents(true);
  // Not folded in (the write failed): what the journal holds is flushed to disk before the app
  // may be stopped.
  if (engine::Persistence::Enabled() && _eventStorage->journalRecords() > 0) _eventStorage->FlushJournal();
}

bool GameEventSender::IsNetworkReachable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool GameEventSender::IsDevelopmentBuild() { return engine::Application::isDevelopmentBuild(); }

bool GameEventSender::IsEditor() { return engine::Application::isEditor(); }

std::string GameEventSender::GetVendorId() { return "android-vendor-id"; }

}  // namespace discarena
