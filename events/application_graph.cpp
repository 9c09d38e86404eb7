/*
 * Builds the statistics store and manager, connects them to the three component services and
 * passes engine callbacks on to them. The setters have to run before Init, which checks what they
 * stored. After Init, Update feeds game time to the ad strategy, while frame-rate readings arrive
 * in FpsUpdatedEvent, which sends a critical frame-rate event and then stays quiet for five
 * seconds. Pausing or quitting saves the statistics, and OnDestroy ends the frame-rate
 * subscription.
 */
#include "events/application_graph.h"

#include "engine/core/log.h"
#include "engine/core/precondition.h"
#include "engine/core/time.h"
#include "engine/platform/sdk_hooks.h"
#include "events/ads_event_strategy_impl.h"
#include "events/fps_manager_behavior.h"
#include "events/game_event_sender.h"
#include "stats/proto_data_manager_impl.h"
#include "stats/proto_data_storage_file.h"
#include "stats/proto_time_manager_behavior.h"

namespace discarena {

namespace {
constexpr float kCriticalFpsQuietSeconds = 5.0f;
}

ApplicationGraph::ApplicationGraph() = default;

// Members go in reverse order: strategy, manager, then the store it saves through.
ApplicationGraph::~ApplicationGraph() = default;

void ApplicationGraph::SetGameEventSender(GameEventSender* sender) { _gameEventSender = sender; }
void ApplicationGraph::SetProtoTimeManager(ProtoTimeManagerBehavior* timeManager) { _protoTimeManager = timeManager; }
void ApplicationGraph::SetFpsManager(FpsManagerBehavior* fpsManager) { _fpsManager = fpsManager; }

void ApplicationGraph::Init(LogLevel logLevel, std::int32_t criticalFpsLimit) {
  if (_init) {
    engine::Log::Warning("ApplicationGraph is already initialised; Init ignored");
    return;
  }
  // The checks come before any object is created, so after a failed one the missing service can be
  // set and Init called again.
  Precondition::CheckNotNull(_gameEventSender.get());
  Precondition::CheckNotNull(_protoTimeManager.get());
  Precondition::CheckNotNull(_fpsManager.get());
  _criticalFpsLimit = criticalFpsLimit;
  // The store comes first because the data manager and the time manager both receive its raw
  // pointer; the event sender follows the data manager it is given.
  _protoDataStorage = std::make_unique<ProtoDataStorageFile>(this);
  _protoDataManager =
      std::make_unique<ProtoDataManagerImpl>(_protoDataStorage.get(), _fpsManager.get(), this, logLevel);
  _protoTimeManager->Init(_protoDataStorage.get(), logLevel);
  _protoDataManager->Init(_protoTimeManager.get());
  _gameEventSender->Init(_protoDataManager.get());
  _adsEventStrategy = std::make_unique<AdsEventStrategyImpl>(_gameEventSender.get());
  _canSendCriticalFpsLimit = true;
  _fpsSubscription = _fpsManager->SubscribeFpsEvent([this](std::int32_t fps) { FpsUpdatedEvent(fps); });
  StartPlatformSdks();
  _init = true;
}

void ApplicationGraph::StartPlatformSdks() {
  engine::SocialSdk& social = engine::Sdk::Social();
  if (social.IsInitialized()) {
    social.ActivateApp();
  } else {
    social.Init([] { engine::Sdk::Social().ActivateApp(); });
  }
  engine::Sdk::Analytics().Initialize();
}

GameEventSender* ApplicationGraph::GetGameEventSender() const { return _gameEventSender.get(); }

ProtoDataManager* ApplicationGraph::GetProtoDataManager() const { return _protoDataManager.get(); }

FpsManager* ApplicationGraph::GetFpsManager() const { return _fpsManager.get(); }

engine::Coroutine ApplicationGraph::StartCoroutineTask(engine::Routine coroutineToStart) {
  return StartCoroutine(std::move(coroutineToStart));
}

void ApplicationGraph::StopCoroutineTask(const engine::Coroutine& coroutineToStop) { StopCoroutine(coroutineToStop); }

// The ad strategy is created in Init, so game time before that is not counted.
void ApplicationGraph::Update() {
  if (_init) _adsEventStrategy->UpdateTime(engine::Time::deltaTime());
}

// With a limit of 30, a reading of 29 is critical and 30 is not. An unsettled meter or a missing
// sender returns before the window closes, so neither uses up the quiet period.
void ApplicationGraph::FpsUpdatedEvent(std::int32_t fps) {
  if (fps >= _criticalFpsLimit || !_canSendCriticalFpsLimit) return;
  // Loading frames are no measure of the game's frame rate.
  if (FpsManagerBehavior* meter = _fpsManager.get(); meter && !meter->settled()) return;
  GameEventSender* sender = _gameEventSender.get();
  if (!sender) return;
  // Close the window before sending, so a failing send cannot repeat every frame.
  _canSendCriticalFpsLimit = false;
  StartCoroutine(WaitBeforeSendingCriticalFrameRateEvent());
  sender->SendCriticalFramerateEvent();
}

engine::Routine ApplicationGraph::WaitBeforeSendingCriticalFrameRateEvent() {
  co_await engine::WaitForSeconds{kCriticalFpsQuietSeconds};
  _canSendCriticalFpsLimit = true;
}

// The callback holds a raw pointer to this graph, so it must leave the meter before the graph
// goes. The subscription number means something only after Init.
void ApplicationGraph::OnDestroy() {
  if (FpsManagerBehavior* meter = _fpsManager.get(); meter && _init) meter->UnsubscribeFpsEvent(_fpsSubscription);
}

void ApplicationGraph::OnApplicationPause(bool paused) {
  if (paused && _protoDataManager) _protoDataManager->SaveNow();
}

void ApplicationGraph::OnApplicationQuit() {
  if (_protoDataManager) _protoDataManager->SaveNow();
}

}  // namespace discarena
