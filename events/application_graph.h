#pragma once
// The wiring root of the analytics kit. Init creates the statistics store and manager, wires
// them to the time tracker, the frame-rate meter and the event sender, creates the ad-event
// strategy, reports critical frame rates and starts the social and second analytics SDKs.
// The graph runs the routines of the services that are not components, and saves the
// statistics at once when the application is paused or quits.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "stats/coroutine_launcher.h"
#include "stats/fps_manager.h"
#include "stats/log_level.h"

namespace discarena {

class AdsEventStrategy;
class FpsManagerBehavior;
class GameEventSender;
class ProtoDataManager;
class ProtoDataManagerImpl;
class ProtoDataStorageFile;
class ProtoTimeManagerBehavior;

class ApplicationGraph : public engine::Component, public CoroutineLauncher {
 public:
  ApplicationGraph();
  ~ApplicationGraph() override;

  // The three component services, set before Init (the scene's references).
  void SetGameEventSender(GameEventSender* sender);
  void SetProtoTimeManager(ProtoTimeManagerBehavior* timeManager);
  void SetFpsManager(FpsManagerBehavior* fpsManager);

  // Wires the kit once; frame rates below criticalFpsLimit (frames per second) are critical.
  // Throws "Object is null" when a component service is missing. A second call only warns.
  void Init(LogLevel logLevel, std::int32_t criticalFpsLimit);
  bool initialised() const { return _init; }

  ProtoDataManager* GetProtoDataManager() const;
  GameEventSender* GetGameEventSender() const;
  FpsManager* GetFpsManager() const;
  AdsEventStrategy* GetAdsStrategy() const { return _adsEventStrategy.get(); }

  engine::Coroutine StartCoroutineTask(engine::Routine coroutineToStart) override;
  void StopCoroutineTask(const engine::Coroutine& coroutineToStop) override;

  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void FpsUpdatedEvent(std::int32_t fps);
  engine::Routine WaitBeforeSendingCriticalFrameRateEvent();
  void StartPlatformSdks();

  engine::Ref<GameEventSender> _gameEventSender;
  engine::Ref<ProtoTimeManagerBehavior> _protoTimeManager;
  engine::Ref<FpsManagerBehavior> _fpsManager;
  // The store outlives the manager that saves through it.
  std::unique_ptr<ProtoDataStorageFile> _protoDataStorage;
  std::unique_ptr<ProtoDataManagerImpl> _protoDataManager;
  std::unique_ptr<AdsEventStrategy> _adsEventStrategy;
  bool _init = false;
  std::int32_t _criticalFpsLimit = 0;
  bool _canSendCriticalFpsLimit = false;
  FpsManager::Subscription _fpsSubscription = 0;
};

}  // namespace discarena
