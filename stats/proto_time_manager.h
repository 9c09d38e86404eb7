#pragma once
// Measures application time, time inside levels and the current level's time, in seconds of
// scaled game time.

#include "stats/log_level.h"

namespace discarena {

class ProtoDataStorage;

class ProtoTimeManager {
 public:
  virtual ~ProtoTimeManager() = default;
  // Starts from the totals stored in `protoDataStorage`; throws "Object is null" without one.
  virtual void Init(ProtoDataStorage* protoDataStorage, LogLevel logLevel) = 0;
  // The clock switches throw until Init has run.
  virtual void StartTrackingAppTime() = 0;
  virtual void StartTrackingLevelTime() = 0;  // also resets the level time to 0
  virtual void StopTrackingLevelTime() = 0;
  virtual void PauseTrackingLevelTime() = 0;
  virtual void ResumeTrackingLevelTime() = 0;
  virtual float GetCurrentLevelTime() = 0;
  virtual float GetTotalAppTime() = 0;
  virtual float GetTotalPlayedTime() = 0;
};

}  // namespace discarena
