#include "events/game_event_sender.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"
#include "engine/platform/network.h"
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

// Statuses after which the same batch may succeed later.
bool IsRetryable(long status) { return status == 0 || status == 408 || status == 429 || status >= 500; }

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
  _settings = GameEventSettings::Load(VARNEventConfigConst::VARNEventSettingsAssetName);
  if (!_sendingEnabled) {
    _setUp = true;
    return;
  }
  _installationIdProvider = std::make_unique<InstallationIdProvider>();
  _installationId = _installationIdProvider->GetInstallationId();
  _eventStorage = std::make_unique<GameEventStorage>();
  _persistedEvents = _eventStorage->GetSavedEvents();
  if (_persistedEvents.size() > size_t(MaximumNumberOfEventsPersisted))
    _persistedEvents.erase(_persistedEvents.begin(), _persistedEvents.end() - MaximumNumberOfEventsPersisted);
  _pendingEvents.clear();
  _setUp = true;
  InitAppsFlyer();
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
  Event event = builder.Build();
  if (online) {
    _pendingEvents.push_back(std::move(event));
    ScheduleSendJob();
  } else {
    PersistEvent(std::move(event));
  }
}

void GameEventSender::EnrichEventBuilder(Event::Builder& builder, bool online) {
  builder.Put("installation_id", _installationId)
      .Put("local_ts_millis", MillisecondsSinceEpoch())
      .Put("online", online)
      .Put("vendor_id", GetVendorId())
      .Put("apps_flyer_id", engine::Sdk::Attribution().GetAttributionId());
}

void GameEventSender::PersistEvent(Event event) {
  if (_persistedEvents.size() >= size_t(MaximumNumberOfEventsPersisted)) _persistedEvents.erase(_persistedEvents.begin());
  _persistedEvents.push_back(std::move(event));
  SaveStoredEvents();
}

void GameEventSender::SaveStoredEvents() {
  if (!_eventStorage) return;
  std::vector<Event> onDisk;
  const std::vector<Event>* list = &_persistedEvents;
  if (_fileHoldsInFlight) {
    onDisk = _inFlight;
    onDisk.insert(onDisk.end(), _persistedEvents.begin(), _persistedEvents.end());
    list = &onDisk;
  }
  try {
    _eventStorage->SaveEvents(*list);
  } catch (const std::exception& error) {
    // The events stay in memory and leave with the next batch.
    engine::Log::Warning(std::string("[GameEventSender] pending events not written: ") + error.what());
  }
}

void GameEventSender::StoreQueuedEvents(bool rewrite) {
  if (_pendingEvents.empty() && !rewrite) return;
  for (auto& event : _pendingEvents) {
    if (_persistedEvents.size() >= size_t(MaximumNumberOfEventsPersisted)) _persistedEvents.erase(_persistedEvents.begin());
    _persistedEvents.push_back(std::move(event));
  }
  _pendingEvents.clear();
  SaveStoredEvents();
}

void GameEventSender::RestoreToStored(std::vector<Event> events) {
  events.insert(events.end(), std::make_move_iterator(_persistedEvents.begin()),
                std::make_move_iterator(_persistedEvents.end()));
  if (events.size() > size_t(MaximumNumberOfEventsPersisted))
    events.erase(events.begin(), events.end() - MaximumNumberOfEventsPersisted);
  _persistedEvents = std::move(events);
  SaveStoredEvents();
}

void GameEventSender::ScheduleSendJob() {
  if (_sendJobCoroutine.running()) StopCoroutine(_sendJobCoroutine);
  _sendJobCoroutine = StartCoroutine(SendJob());
}

engine::Routine GameEventSender::SendJob() {
  co_await engine::WaitForSeconds{SendJobDebounceTime};
  if (_postInFlight) co_await engine::WaitUntil{[this] { return !_postInFlight; }};
  if (!IsNetworkReachable()) {
    StoreQueuedEvents(false);
    _sendJobCoroutine = {};
    co_return;
  }
  std::vector<Event> batch = std::move(_pendingEvents);
  _pendingEvents.clear();
  if (!_persistedEvents.empty()) {
    batch.insert(batch.end(), std::make_move_iterator(_persistedEvents.begin()),
                 std::make_move_iterator(_persistedEvents.end()));
    _persistedEvents.clear();
    SaveStoredEvents();
  }
  if (batch.empty()) {
    _sendJobCoroutine = {};
    co_return;
  }
  std::string body = Event::ToJson(batch);
  if (IsEditor() || IsDevelopmentBuild())
    engine::Log::Info("[GameEventSender] send batch of: " + std::to_string(batch.size()) + " events.");
  _inFlight = std::move(batch);
  _postInFlight = true;
  // The request lives until the routine has called back, so its status can be read there.
  auto request = std::make_shared<engine::WebRequest*>(nullptr);
  StartCoroutine(Query::POST(
      _settings.EventEndPoint(), std::move(body), _settings.XAppKey(),
      [this, request](const Result& result) {
        const long status = *request ? (*request)->responseCode() : 0;
        *request = nullptr;
        OnPostFinished(result, status);
      },
      [request](engine::WebRequest& sent) { *request = &sent; }));
  _sendJobCoroutine = {};
}

void GameEventSender::OnPostFinished(const Result& result, long status) {
  std::vector<Event> batch = std::move(_inFlight);
  _inFlight.clear();
  _postInFlight = false;
  const bool fileHeldBatch = _fileHoldsInFlight;
  _fileHoldsInFlight = false;
  if (result.IsSuccess()) {
    if (fileHeldBatch) SaveStoredEvents();
    return;
  }
  if (IsRetryable(status)) {
    RestoreToStored(std::move(batch));
    return;
  }
  engine::Log::Warning("[GameEventSender] The events endpoint refused a batch of " + std::to_string(batch.size()) +
                       " events with HTTP status " + std::to_string(status) + "; the batch is dropped");
  if (fileHeldBatch) SaveStoredEvents();
}

void GameEventSender::OnApplicationPause(bool paused) {
  if (paused) StoreForShutdown();
}

void GameEventSender::OnApplicationQuit() { StoreForShutdown(); }

void GameEventSender::StoreForShutdown() {
  if (!_setUp) return;
  // The batch in flight may never be answered if the process is killed now: keep it on disk
  // until its outcome is known.
  const bool keepInFlight = _postInFlight && !_fileHoldsInFlight;
  if (_postInFlight) _fileHoldsInFlight = true;
  StoreQueuedEvents(keepInFlight);
}

bool GameEventSender::IsNetworkReachable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool GameEventSender::IsDevelopmentBuild() { return engine::Application::isDevelopmentBuild(); }

bool GameEventSender::IsEditor() { return engine::Application::isEditor(); }

std::string GameEventSender::GetVendorId() { return "android-vendor-id"; }

}  // namespace discarena
