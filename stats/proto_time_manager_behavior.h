#pragma once
// The time tracker component: adds the engine's scaled frame time to the running clocks every
// frame, so no clock advances while the time scale is 0.

#include "engine/core/component.h"
#include "stats/proto_time_manager.h"

namespace discarena {

class ProtoTimeManagerBehavior : public engine::Component, public ProtoTimeManager {
 public:
  void Init(ProtoDataStorage* protoDataStorage, LogLevel logLevel) override;
  void StartTrackingAppTime() override;
  void StartTrackingLevelTime() override;
  void StopTrackingLevelTime() override;
  void PauseTrackingLevelTime() override;
  void ResumeTrackingLevelTime() override;
  float GetCurrentLevelTime() override { return _levelTime; }
  float GetTotalAppTime() override { return _totalAppTime; }
  float GetTotalPlayedTime() override { return _totalPlayedTime; }

  void Update() override;

 private:
  // Throws unless Init has run, then writes `line` when the log level is Debug.
  void CheckInitAndLog(const char* line) const;

  float _totalAppTime = 0;
  float _totalPlayedTime = 0;
  float _levelTime = 0;
  bool _init = false;
  LogLevel _logLevel = LogLevel::Debug;
  bool _trackAppTime = false;
  bool _trackLevel = false;
};

}  // namespace discarena
