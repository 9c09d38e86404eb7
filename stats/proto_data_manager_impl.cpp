/*
 * Keeps the statistics totals in a working copy of the stored map and guards the level counters
 * with a Stopped, Started, Paused state. Event calls change the map in memory; a repeating routine
 * or SaveNow then copies the clock times in and hands the map to the store. Init supplies the
 * clock and starts that routine, so before it counting works but nothing is saved.
 */
#include "stats/proto_data_manager_impl.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/precondition.h"
#include "stats/coroutine_launcher.h"
#include "stats/fps_manager.h"
#include "stats/proto_data_constants.h"
#include "stats/proto_data_storage.h"
#include "stats/proto_time_manager.h"

namespace discarena {

namespace {

constexpr float kSavePeriodSeconds = 5.0f;

// Adds in 64 bits, where two 32-bit values cannot overflow, then clamps. For example 2147483647 +
// 1 gives 2147483648 in 64 bits, which is above the limit, so 2147483647 is returned.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  std::int64_t sum = std::int64_t(a) + std::int64_t(b);
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(sum);
}

// The sum as it will be stored, for the log lines.
std::string Plus(std::int32_t a, std::int32_t b) { return std::to_string(SaturatingAdd(a, b)); }

}  // namespace

// The three services are kept as plain pointers, not owned, and must outlive this manager. The
// stored map is read only here; later changes flow from this copy to the store and not back.
ProtoDataManagerImpl::ProtoDataManagerImpl(ProtoDataStorage* storage, FpsManager* fpsManager,
                                           CoroutineLauncher* coroutineLauncher, LogLevel logLevel)
    : _storage(storage), _fpsManager(fpsManager), _coroutineLauncher(coroutineLauncher), _logLevel(logLevel) {
  Precondition::CheckNotNull(storage);
  Precondition::CheckNotNull(fpsManager);
  Precondition::CheckNotNull(coroutineLauncher);
  _dataDictionary = storage->GetSavedDatas();
}

// The save routine uses this object's members, so it is stopped before they go away. No last save
// is made here; a caller that wants one calls SaveNow first.
ProtoDataManagerImpl::~ProtoDataManagerImpl() {
  if (_saveRoutine.running()) _coroutineLauncher->StopCoroutineTask(_saveRoutine);
}

void ProtoDataManagerImpl::Debug(const std::string& line) const {
  if (_logLevel == LogLevel::Debug) engine::Log::Info(line);
}

// May be called again: the new clock replaces the old one and the running save routine is stopped
// first, so there is never a second one saving alongside it.
void ProtoDataManagerImpl::Init(ProtoTimeManager* protoTimeManager) {
  Precondition::CheckNotNull(protoTimeManager);
  _timeManager = protoTimeManager;
  _timeManager->StartTrackingAppTime();
  if (_saveRoutine.running()) _coroutineLauncher->StopCoroutineTask(_saveRoutine);
  _saveRoutine = _coroutineLauncher->StartCoroutineTask(SaveDataRoutine());
}

// Waits before the first save, so the first one comes five seconds after Init. The loop has no
// exit of its own and ends only when its coroutine is stopped.
engine::Routine ProtoDataManagerImpl::SaveDataRoutine() {
  for (;;) {
    co_await engine::WaitForSeconds{kSavePeriodSeconds};
    Debug("[ProtoData] Requesting data save on disk\n" + engine::ValueText::Serialize(_dataDictionary));
    CopyTimesIntoMap();
    _storage->SaveDatas(_dataDictionary);
  }
}

// Needs _timeManager set: the routine is started only after Init stores it, and SaveNow checks it
// first. The first call also creates the two time keys, which the total time getters look for.
void ProtoDataManagerImpl::CopyTimesIntoMap() {
  _dataDictionary.Set(ProtoDataConstants::TotalPlayedTime, _timeManager->GetTotalPlayedTime());
  _dataDictionary.Set(ProtoDataConstants::TotalAppTime, _timeManager->GetTotalAppTime());
}

void ProtoDataManagerImpl::SaveNow() {
  if (!_timeManager) return;
  CopyTimesIntoMap();
  _storage->SaveDatasNow(_dataDictionary);
}

// Allowed only from Stopped, so a paused level must be stopped before a new one starts. The state
// check comes before any change, so a refused call leaves counters and totals as they were.
void ProtoDataManagerImpl::StartLevel() {
  if (_trackingLevelStatus != TrackingLevelStatus::Stopped)
    throw std::runtime_error("[ProtoData] Stop level before calling StartLevel()");
  const std::int32_t played = GetNbPlayedGames();
  Debug("[ProtoData] Nb Played Games from " + std::to_string(played) + " to " + Plus(played, 1));
  _levelObstacle = 0;
  _levelBonus = 0;
  _trackingLevelStatus = TrackingLevelStatus::Started;
  _dataDictionary.Set(ProtoDataConstants::PlayedGames, SaturatingAdd(played, 1));
  // The clock is optional in the level methods: before Init the state still changes, but no level
  // time is tracked.
  if (_timeManager) _timeManager->StartTrackingLevelTime();
}

// Ends a level from either Started or Paused.
void ProtoDataManagerImpl::StopLevel() {
  if (_trackingLevelStatus == TrackingLevelStatus::Stopped)
    throw std::runtime_error("[ProtoData] Level tracking is already stopped, call StartLevel() first");
  _trackingLevelStatus = TrackingLevelStatus::Stopped;
  if (_timeManager) _timeManager->StopTrackingLevelTime();
}

void ProtoDataManagerImpl::PauseLevel() {
  if (_trackingLevelStatus != TrackingLevelStatus::Started)
    throw std::runtime_error("[ProtoData] You can't pause a tracking level that is not Started");
  _trackingLevelStatus = TrackingLevelStatus::Paused;
  if (_timeManager) _timeManager->PauseTrackingLevelTime();
}

void ProtoDataManagerImpl::ResumeLevel() {
  if (_trackingLevelStatus != TrackingLevelStatus::Paused)
    throw std::runtime_error("[ProtoData] You can't resume a tracking level that is not paused");
  _trackingLevelStatus = TrackingLevelStatus::Started;
  if (_timeManager) _timeManager->ResumeTrackingLevelTime();
}

// Shared guard for the level counters, score and progress: a paused level is refused just like a
// stopped one.
void ProtoDataManagerImpl::RequireStarted() const {
  if (_trackingLevelStatus != TrackingLevelStatus::Started)
    throw std::runtime_error("[ProtoData] Level tracking is not started, call StartLevel() first");
}

// A key not stored yet reads as 0, so the totals need no setup on a first run.
std::int32_t ProtoDataManagerImpl::GetInt(const char* key) const {
  const engine::BoxedValue* value = _dataDictionary.Find(key);
  return value ? value->ToInt32() : 0;
}

std::int32_t ProtoDataManagerImpl::GetNbPlayedGames() { return GetInt(ProtoDataConstants::PlayedGames); }
std::int32_t ProtoDataManagerImpl::GetTotalNbObstacle() { return GetInt(ProtoDataConstants::TotalNbObstacles); }
std::int32_t ProtoDataManagerImpl::GetTotalNbBonus() { return GetInt(ProtoDataConstants::TotalNbBonus); }
std::int32_t ProtoDataManagerImpl::GetSoftCurrencyBalance() { return GetInt(ProtoDataConstants::TotalSoftCurrency); }

// Returns 0 while the key is absent, even if the clock is already running. Without a clock the
// stored value is returned; with one, the live value is written into the map and returned, so the
// working copy matches what the caller saw.
float ProtoDataManagerImpl::GetTotalAppTime() {
  const engine::BoxedValue* stored = _dataDictionary.Find(ProtoDataConstants::TotalAppTime);
  if (!stored) return 0;
  if (!_timeManager) return stored->ToSingle();
  const float live = _timeManager->GetTotalAppTime();
  _dataDictionary.Set(ProtoDataConstants::TotalAppTime, live);
  return live;
}

// Follows the same steps as GetTotalAppTime, with the played-time clock and key.
float ProtoDataManagerImpl::GetTotalPlayedTime() {
  const engine::BoxedValue* stored = _dataDictionary.Find(ProtoDataConstants::TotalPlayedTime);
  if (!stored) return 0;
  if (!_timeManager) return stored->ToSingle();
  const float live = _timeManager->GetTotalPlayedTime();
  _dataDictionary.Set(ProtoDataConstants::TotalPlayedTime, live);
  return live;
}

float ProtoDataManagerImpl::GetCurrentLevelTime() { return _timeManager ? _timeManager->GetCurrentLevelTime() : 0.0f; }

// Adds the amount to both the level counter and the stored total, each clamped separately. With 3
// in the level and 40 in total, adding 2 gives 5 and 42. Starting a level resets only the first.
void ProtoDataManagerImpl::AddObstacle(std::int32_t nbObstacle) {
  RequireStarted();
  const std::int32_t total = GetTotalNbObstacle();
  Debug("[ProtoData] Level Obstacle from " + std::to_string(_levelObstacle) + " to " + Plus(_levelObstacle, nbObstacle));
  Debug("[ProtoData] Total Obstacle from " + std::to_string(total) + " to " + Plus(total, nbObstacle));
  _levelObstacle = SaturatingAdd(_levelObstacle, nbObstacle);
  _dataDictionary.Set(ProtoDataConstants::TotalNbObstacles, SaturatingAdd(total, nbObstacle));
}

void ProtoDataManagerImpl::AddBonus(std::int32_t nbBonus) {
  RequireStarted();
  const std::int32_t total = GetTotalNbBonus();
  Debug("[ProtoData] Level Bonus from " + std::to_string(_levelBonus) + " to " + Plus(_levelBonus, nbBonus));
  Debug("[ProtoData] Total Bonus from " + std::to_string(total) + " to " + Plus(total, nbBonus));
  _levelBonus = SaturatingAdd(_levelBonus, nbBonus);
  _dataDictionary.Set(ProtoDataConstants::TotalNbBonus, SaturatingAdd(total, nbBonus));
}

void ProtoDataManagerImpl::SetLevelScore(std::int32_t score) {
  RequireStarted();
  _levelScore = score;
}

void ProtoDataManagerImpl::SetLevelProgress(float progress) {
  RequireStarted();
  _levelProgress = progress;
}

// Works in any level state. A negative change lowers the balance, which may fall below zero; only
// the 32-bit limits stop it. A balance of 10 changed by -15 becomes -5.
void ProtoDataManagerImpl::ChangeSoftCurrencyBalance(std::int32_t currencyChange) {
  const std::int32_t balance = GetSoftCurrencyBalance();
  Debug("[ProtoData] Soft Currency from " + std::to_string(balance) + " to " + Plus(balance, currencyChange));
  _dataDictionary.Set(ProtoDataConstants::TotalSoftCurrency, SaturatingAdd(balance, currencyChange));
}

std::int32_t ProtoDataManagerImpl::GetFps() { return _fpsManager->GetFps(); }

}  // namespace discarena
