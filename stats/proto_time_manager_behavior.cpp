/*
 * Keeps three running clocks for the statistics: application time, time played in levels, and the
 * current level's time. Init loads the first two from storage and must come before any clock
 * switch, because the switches go through CheckInitAndLog, which throws otherwise. The switches
 * only flip two independent flags, and Update does the adding each frame according to them.
 * Nothing here writes the totals back to storage.
 */
#include "stats/proto_time_manager_behavior.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/precondition.h"
#include "engine/core/time.h"
#include "stats/proto_data_constants.h"
#include "stats/proto_data_storage.h"

namespace discarena {

void ProtoTimeManagerBehavior::Init(ProtoDataStorage* protoDataStorage, LogLevel logLevel) {
  Precondition::CheckNotNull(protoDataStorage);
  engine::ValueMap saved = protoDataStorage->GetSavedDatas();
  const engine::BoxedValue* appTime = saved.Find(ProtoDataConstants::TotalAppTime);
  const engine::BoxedValue* playedTime = saved.Find(ProtoDataConstants::TotalPlayedTime);
  // A total missing from the storage, as with an empty map, starts at 0. A second Init replaces
  // both totals with the stored ones but leaves the flags and the level time alone.
  _totalAppTime = appTime ? appTime->ToSingle() : 0.0f;
  _totalPlayedTime = playedTime ? playedTime->ToSingle() : 0.0f;
  _logLevel = logLevel;
  _init = true;
}

void ProtoTimeManagerBehavior::CheckInitAndLog(const char* line) const {
  if (!_init)
    throw std::runtime_error("ProtoTimeManager should be initialized before calling any method, make sure to call Init()");
  if (_logLevel == LogLevel::Debug) engine::Log::Info(line);
}

void ProtoTimeManagerBehavior::StartTrackingAppTime() {
  CheckInitAndLog("[ProtoTime] Start tracking app time");
  _trackAppTime = true;
}

void ProtoTimeManagerBehavior::StartTrackingLevelTime() {
  CheckInitAndLog("[ProtoTime] Start tracking level time");
  _trackLevel = true;
  _levelTime = 0;
}

void ProtoTimeManagerBehavior::StopTrackingLevelTime() {
  CheckInitAndLog("[ProtoTime] Stop tracking level time");
  _trackLevel = false;
}

void ProtoTimeManagerBehavior::PauseTrackingLevelTime() {
  CheckInitAndLog("[ProtoTime] Pause tracking level time");
  // Has the same effect as stopping: _levelTime stays readable, and only StartTrackingLevelTime
  // resets it.
  _trackLevel = false;
}

void ProtoTimeManagerBehavior::ResumeTrackingLevelTime() {
  CheckInitAndLog("[ProtoTime] Resume tracking level time");
  _trackLevel = true;
}

void ProtoTimeManagerBehavior::Update() {
  const float frame = engine::Time::deltaTime();
  if (_trackAppTime) _totalAppTime += frame;
  if (_trackLevel) {
    _levelTime += frame;
    _totalPlayedTime += frame;
  }
}

}  // namespace discarena
