#pragma once
// The statistics manager: totals kept in a working copy of the stored map, saved every 5 seconds
// of game time through the store, and the counters and tracking state of the current level.
// Totals saturate at the 32-bit limits instead of wrapping.

#include <cstdint>

#include "engine/core/routine.h"
#include "engine/platform/value_map.h"
#include "stats/log_level.h"
#include "stats/proto_data_manager.h"
#include "stats/tracking_level_status.h"

namespace discarena {

class CoroutineLauncher;
class FpsManager;
class ProtoDataStorage;

class ProtoDataManagerImpl : public ProtoDataManager {
 public:
  // Throws "Object is null" when an argument is missing. Takes a copy of the stored totals.
  ProtoDataManagerImpl(ProtoDataStorage* storage, FpsManager* fpsManager, CoroutineLauncher* coroutineLauncher,
                       LogLevel logLevel);
  ~ProtoDataManagerImpl() override;
  ProtoDataManagerImpl(const ProtoDataManagerImpl&) = delete;
  ProtoDataManagerImpl& operator=(const ProtoDataManagerImpl&) = delete;

  void Init(ProtoTimeManager* protoTimeManager) override;
  void StartLevel() override;
  void StopLevel() override;
  void PauseLevel() override;
  void ResumeLevel() override;
  std::int32_t GetNbPlayedGames() override;
  float GetCurrentLevelTime() override;
  float GetTotalPlayedTime() override;
  float GetTotalAppTime() override;
  void AddObstacle(std::int32_t nbObstacle) override;
  std::int32_t GetLevelNbObstacle() override { return _levelObstacle; }
  std::int32_t GetTotalNbObstacle() override;
  void AddBonus(std::int32_t nbBonus) override;
  std::int32_t GetLevelNbBonus() override { return _levelBonus; }
  std::int32_t GetTotalNbBonus() override;
  void SetLevelScore(std::int32_t score) override;
  std::int32_t GetLevelScore() override { return _levelScore; }
  void SetLevelProgress(float progress) override;
  float GetLevelProgress() override { return _levelProgress; }
  void ChangeSoftCurrencyBalance(std::int32_t currencyChange) override;
  std::int32_t GetSoftCurrencyBalance() override;
  std::int32_t GetFps() override;

  // Copies the clocks into the totals and has the store write them at once (the application
  // is being paused or closed). Does nothing before Init.
  void SaveNow();

  TrackingLevelStatus trackingLevelStatus() const { return _trackingLevelStatus; }

 private:
  engine::Routine SaveDataRoutine();
  void CopyTimesIntoMap();
  std::int32_t GetInt(const char* key) const;
  void RequireStarted() const;
  void Debug(const std::string& line) const;

  ProtoDataStorage* const _storage;
  FpsManager* const _fpsManager;
  CoroutineLauncher* const _coroutineLauncher;
  const LogLevel _logLevel;
  engine::ValueMap _dataDictionary;
  ProtoTimeManager* _timeManager = nullptr;
  TrackingLevelStatus _trackingLevelStatus = TrackingLevelStatus::Stopped;
  std::int32_t _levelBonus = 0;
  std::int32_t _levelObstacle = 0;
  std::int32_t _levelScore = 0;
  float _levelProgress = 0;
  engine::Coroutine _saveRoutine;
};

}  // namespace discarena
