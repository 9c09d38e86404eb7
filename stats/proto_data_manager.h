#pragma once
// Running totals of the analytics events (level starts, times, obstacles, bonuses, soft
// currency) and the counters of the level being tracked.

#include <cstdint>

namespace discarena {

class ProtoTimeManager;

class ProtoDataManager {
 public:
  virtual ~ProtoDataManager() = default;
  // Switches the application clock on and starts saving every 5 seconds of game time.
  virtual void Init(ProtoTimeManager* protoTimeManager) = 0;
  // Level tracking; each throws its "[ProtoData] ..." message when the state forbids it.
  virtual void StartLevel() = 0;
  virtual void StopLevel() = 0;
  virtual void PauseLevel() = 0;
  virtual void ResumeLevel() = 0;
  virtual std::int32_t GetNbPlayedGames() = 0;
  virtual float GetCurrentLevelTime() = 0;  // seconds
  virtual float GetTotalPlayedTime() = 0;   // seconds; 0 until the first save created the key
  virtual float GetTotalAppTime() = 0;      // seconds; 0 until the first save created the key
  virtual void AddObstacle(std::int32_t nbObstacle) = 0;
  virtual std::int32_t GetLevelNbObstacle() = 0;
  virtual std::int32_t GetTotalNbObstacle() = 0;
  virtual void AddBonus(std::int32_t nbBonus) = 0;
  virtual std::int32_t GetLevelNbBonus() = 0;
  virtual std::int32_t GetTotalNbBonus() = 0;
  virtual void SetLevelScore(std::int32_t score) = 0;
  virtual std::int32_t GetLevelScore() = 0;
  virtual void SetLevelProgress(float progress) = 0;
  virtual float GetLevelProgress() = 0;
  virtual void ChangeSoftCurrencyBalance(std::int32_t currencyChange) = 0;
  virtual std::int32_t GetSoftCurrencyBalance() = 0;
  virtual std::int32_t GetFps() = 0;  // frames per second, from the frame-rate meter
};

}  // namespace discarena
