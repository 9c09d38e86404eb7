// The typed events of the game: each makes its statistics call first, then reads the figures
// it reports and sends them as the event's value text, keys in a fixed order.

#include "engine/core/precondition.h"
#include "events/game_event_sender.h"
#include "stats/proto_data_constants.h"
#include "stats/proto_data_manager.h"

namespace discarena {

namespace {
namespace Keys = ProtoDataConstants;

// A null text becomes an empty BoxedValue, which keeps it distinct from an empty string; callers
// still add it under its key.
engine::BoxedValue Text(TextArg text) {
  if (text.IsNull()) return {};
  return engine::BoxedValue(text.View());
}
}  // namespace

// Checks the manager handed over by Init before it is dereferenced. Events that read or change
// statistics call this first, so a missing manager shows up before any figure or _levelId has
// changed.
ProtoDataManager& GameEventSender::Statistics() const {
  Precondition::CheckNotNull(_protoDataManager);
  return *_protoDataManager;
}

// Last step of the typed events that carry a map: the map becomes text, and SendEvent enriches,
// stores and schedules it. SendEvent throws std::runtime_error while the sender is not set up, and
// by then the caller's statistics call has already taken effect.
void GameEventSender::SendValue(const char* eventType, const engine::ValueMap& map) {
  SendEvent(eventType, engine::ValueText::Serialize(map));
}

// Changes no statistics. maxLevel comes from the caller and goes out unchecked, while the other
// three figures are read from the manager.
void GameEventSender::SendApplicationStartEvent(std::int32_t maxLevel) {
  ProtoDataManager& stats = Statistics();
  engine::ValueMap value;
  value.Add(valueMaxLevelApp, maxLevel);
  value.Add(Keys::PlayedGames, stats.GetNbPlayedGames());
  value.Add(Keys::TotalAppTime, stats.GetTotalAppTime());
  value.Add(Keys::TotalPlayedTime, stats.GetTotalPlayedTime());
  SendValue("application_start", value);
}

void GameEventSender::SendStartLevelEvent(std::int32_t levelId, std::int32_t levelMaxObstacle,
                                          std::int32_t levelMaxBonus) {
  ProtoDataManager& stats = Statistics();
  stats.StartLevel();
  // Remembered for SendCriticalFramerateEvent, which gets no level id from its caller. Ending a
  // level does not clear it, so a critical frame rate reported between levels carries the id of
  // the level started last.
  _levelId = levelId;
  engine::ValueMap value;
  value.Add(valueLevelId, levelId);
  value.Add(valueLevelMaxObstacle, levelMaxObstacle);
  value.Add(valueLevelMaxBonus, levelMaxBonus);
  value.Add(Keys::TotalSoftCurrency, stats.GetSoftCurrencyBalance());
  value.Add(valuefps, stats.GetFps());
  value.Add(Keys::PlayedGames, stats.GetNbPlayedGames());
  value.Add(Keys::TotalAppTime, stats.GetTotalAppTime());
  value.Add(Keys::TotalPlayedTime, stats.GetTotalPlayedTime());
  value.Add(Keys::TotalNbObstacles, stats.GetTotalNbObstacle());
  value.Add(Keys::TotalNbBonus, stats.GetTotalNbBonus());
  SendValue("start_level", value);
}

// The level id is the caller's and is not compared with the one remembered at the start, so the
// caller must pass the same id to both events for them to match.
void GameEventSender::SendEndLevelEvent(std::int32_t levelId, bool win) {
  ProtoDataManager& stats = Statistics();
  // Must stay ahead of the reads below: the level time and the totals are reported as they stand
  // once the level has stopped.
  stats.StopLevel();
  engine::ValueMap value;
  value.Add(valueLevelId, levelId);
  value.Add(valueWin, win);
  value.Add(valueLevelProgress, stats.GetLevelProgress());
  value.Add(valueLevelScore, stats.GetLevelScore());
  value.Add(valueLevelObstacle, stats.GetLevelNbObstacle());
  value.Add(valueLevelBonus, stats.GetLevelNbBonus());
  value.Add(Keys::TotalSoftCurrency, stats.GetSoftCurrencyBalance());
  value.Add(valuefps, stats.GetFps());
  value.Add(Keys::PlayedGames, stats.GetNbPlayedGames());
  value.Add(Keys::TotalAppTime, stats.GetTotalAppTime());
  value.Add(Keys::TotalPlayedTime, stats.GetTotalPlayedTime());
  value.Add(valueLevelTime, stats.GetCurrentLevelTime());
  value.Add(Keys::TotalNbObstacles, stats.GetTotalNbObstacle());
  value.Add(Keys::TotalNbBonus, stats.GetTotalNbBonus());
  SendValue("end_level", value);
}

// Only reads totals. It does not stop a running level, so the last level still needs its own
// SendEndLevelEvent.
void GameEventSender::SendFinishAllLevelsEvent() {
  ProtoDataManager& stats = Statistics();
  engine::ValueMap value;
  value.Add(Keys::PlayedGames, stats.GetNbPlayedGames());
  value.Add(Keys::TotalAppTime, stats.GetTotalAppTime());
  value.Add(Keys::TotalPlayedTime, stats.GetTotalPlayedTime());
  SendValue("finish_game", value);
}

// The level's running state, in the order the progress and score events carry it.
static void AddLevelState(engine::ValueMap& value, ProtoDataManager& stats) {
  // Callers add the level id and the changed figure before calling this, so those two keys lead
  // the value text. A key added or moved here changes both the progress and the score event.
  value.Add(GameEventSender::valueLevelObstacle, stats.GetLevelNbObstacle());
  value.Add(GameEventSender::valueLevelBonus, stats.GetLevelNbBonus());
  value.Add(Keys::TotalSoftCurrency, stats.GetSoftCurrencyBalance());
  value.Add(GameEventSender::valuefps, stats.GetFps());
  value.Add(Keys::TotalAppTime, stats.GetTotalAppTime());
  value.Add(GameEventSender::valueLevelTime, stats.GetCurrentLevelTime());
}

void GameEventSender::SendLevelProgressChangeEvent(std::int32_t levelId, float progress) {
  ProtoDataManager& stats = Statistics();
  stats.SetLevelProgress(progress);
  engine::ValueMap value;
  value.Add(valueLevelId, levelId);
  // Read back from the manager instead of using the argument, so the event reports the progress
  // the manager actually holds after the call above.
  value.Add(valueLevelProgress, stats.GetLevelProgress());
  AddLevelState(value, stats);
  SendValue("level_progress_change", value);
}

void GameEventSender::SendLevelScoreChangeEvent(std::int32_t levelId, std::int32_t score) {
  ProtoDataManager& stats = Statistics();
  stats.SetLevelScore(score);
  engine::ValueMap value;
  value.Add(valueLevelId, levelId);
  // Read back for the same reason as the progress: the event and the manager's statistics then
  // agree on the score.
  value.Add(valueLevelScore, stats.GetLevelScore());
  AddLevelState(value, stats);
  SendValue("level_score_change", value);
}

// Changes no statistics. The level id is the one stored by the last SendStartLevelEvent, so this
// event relies on a level having been started before.
void GameEventSender::SendCriticalFramerateEvent() {
  ProtoDataManager& stats = Statistics();
  engine::ValueMap value;
  value.Add(valueLevelId, _levelId);
  value.Add(valueLevelTime, stats.GetCurrentLevelTime());
  value.Add(valuefps, stats.GetFps());
  SendValue("critical_framerate", value);
}

// Reports progress and score as they stand. The action itself is not counted in the statistics,
// and a null action is passed on as an empty value.
void GameEventSender::SendPerfectActionEvent(std::int32_t levelId, TextArg action) {
  ProtoDataManager& stats = Statistics();
  engine::ValueMap value;
  value.Add(valueLevelId, levelId);
  value.Add(valueLevelProgress, stats.GetLevelProgress());
  value.Add(valueLevelScore, stats.GetLevelScore());
  value.Add(Keys::TotalSoftCurrency, stats.GetSoftCurrencyBalance());
  value.Add(valueAction, Text(action));
  value.Add(valuefps, stats.GetFps());
  value.Add(valueLevelTime, stats.GetCurrentLevelTime());
  SendValue("perfect_action", value);
}

// Needs no statistics, so menu events can be sent without Init having been called; the sender must
// still be set up.
void GameEventSender::SendEnterMenuEvent(TextArg menuName) {
  engine::ValueMap value;
  value.Add(valueMenuName, Text(menuName));
  SendValue("enter_menu", value);
}

void GameEventSender::SendExitMenuEvent(TextArg menuName) {
  engine::ValueMap value;
  value.Add(valueMenuName, Text(menuName));
  SendValue("exit_menu", value);
}

// Takes the new balance, not the amount gained or spent. With a balance of 100, a newValue of 70
// gives a change of -30, and the event reports 100 as old and 70 as new.
void GameEventSender::SendSoftCurrencyChangeEvent(std::int32_t newValue, TextArg reason) {
  ProtoDataManager& stats = Statistics();
  // Has to be read before the change below, or the event would report the new balance as the old
  // one.
  const std::int32_t oldValue = stats.GetSoftCurrencyBalance();
  // The difference in 64 bits, so that extreme balances cannot overflow; the manager saturates.
  const std::int64_t change = std::int64_t(newValue) - std::int64_t(oldValue);
  // The manager takes a 32-bit change, so the difference is clamped to that range before the cast:
  // going from -2000000000 to 2000000000 is a difference of 4000000000, passed on as 2147483647.
  stats.ChangeSoftCurrencyBalance(change > INT32_MAX ? INT32_MAX : change < INT32_MIN ? INT32_MIN : std::int32_t(change));
  engine::ValueMap value;
  value.Add(valueOldCurrencyValue, oldValue);
  value.Add(valueNewCurrencyValue, newValue);
  value.Add(valueReason, Text(reason));
  SendValue("soft_currency_change", value);
}

// Makes no statistics call, so unlike the soft currency event it works without Init and leaves the
// manager's balance alone.
void GameEventSender::SendHardCurrencyChangeEvent(std::int32_t newValue, TextArg reason) {
  engine::ValueMap value;
  value.Add(valueOldCurrencyValue, 0);
  value.Add(valueNewCurrencyValue, newValue);
  value.Add(valueReason, Text(reason));
  SendValue("hard_currency_change", value);
}

// The caller's map is optional and is nested under its own key, so its keys cannot clash with the
// level id, action or time added here.
void GameEventSender::SendGenericActionEvent(std::int32_t levelId, TextArg action, const engine::ValueMap* value) {
  ProtoDataManager& stats = Statistics();
  engine::ValueMap map;
  map.Add(valueLevelId, levelId);
  map.Add(valueAction, Text(action));
  map.Add(valueLevelTime, stats.GetCurrentLevelTime());
  // With a null pointer the key is left out altogether instead of being added with an empty value.
  if (value) map.Add(valueGenericActionValue, *value);
  SendValue("generic_action", map);
}

// Goes straight to SendEvent with no map and no statistics, so it needs no Init either.
void GameEventSender::SendAdDisplayed() { SendEvent("simulate_ad_display", ""); }

}  // namespace discarena
