/*
 * Drives a level from preparation through countdown and play to a win or a loss. Other code
 * reaches it through the static accessors on `instant` or through the callbacks it puts into
 * SessionHooks. gameStart gates Win and Lose, so whichever comes first ends the level;
 * _levelEvenStart marks a started level whose end event is still due. The countdown and the score
 * count-up are coroutines, and PrepareLevel stops both before it resets the counters.
 */
#include "game/game_manager.h"

#include <algorithm>
#include <cstdint>

#include "arena/spawner_in_polygon.h"
#include "combat/ai.h"
#include "combat/minion.h"
#include "combat/session_hooks.h"
#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "engine/platform/preferences.h"
#include "events/ads_event_strategy.h"
#include "events/application_graph.h"
#include "events/game_event_sender.h"
#include "game/audio_manager.h"
#include "game/game_ui.h"
#include "game/level_controler.h"
#include "game/ui_particle_parent.h"
#include "game/ui_play.h"
#include "game/ui_base_layer.h"

namespace discarena {

namespace {
GameManager* Instant() { return GameManager::instant.get(); }

// Switches the live player only; storing is left to SetIsSound, so Start can apply the saved
// setting without writing it back.
void ApplySound(bool on) {
  if (AudioManager* audio = AudioManager::instance.get()) audio->soundEnabled = on;
}
}  // namespace

bool GameManager::GameStart() { return Instant() && Instant()->gameStart; }
void GameManager::SetGameStart(bool value) {
  if (Instant()) Instant()->gameStart = value;
}
bool GameManager::GamePause() { return Instant() && Instant()->gamePause; }
void GameManager::SetGamePause(bool value) {
  if (Instant()) Instant()->gamePause = value;
}
bool GameManager::GameQuit() { return Instant() && Instant()->gameQuit; }
bool GameManager::IsLose() { return Instant() && Instant()->_lose; }
void GameManager::SetIsLose(bool value) {
  if (Instant()) Instant()->_lose = value;
}
int GameManager::Level() { return Instant() ? Instant()->_level : 1; }
void GameManager::SetLevel(int value) {
  GameManager* manager = Instant();
  if (!manager) return;
  manager->_level = value;
  if (GameUi* ui = manager->gameUi.get()) ui->SetLevel(value);
  engine::Preferences::SetInt("level", value);
}
int GameManager::Score() { return Instant() ? Instant()->_score : 0; }
void GameManager::SetScore(int value) {
  GameManager* manager = Instant();
  if (!manager) return;
  manager->_score = value;
  if (GameUi* ui = manager->gameUi.get()) ui->SetScoreCount(value);
}
int GameManager::Killer() {
  GameUi* ui = GetGameUi();
  return ui ? ui->killeCount() : 0;
}
void GameManager::SetKiller(int value) {
  if (GameUi* ui = GetGameUi()) ui->SetKilleCount(value);
}
bool GameManager::IsVibration() { return Instant() && Instant()->vibration; }
void GameManager::SetIsVibration(bool value) {
  GameManager* manager = Instant();
  if (!manager) return;
  manager->vibration = value;
  engine::Haptics::SetEnabled(value);
  engine::Preferences::SetInt("vibration", value ? 1 : 0);
}
GameUi* GameManager::GetGameUi() { return Instant() ? Instant()->gameUi.get() : nullptr; }
bool GameManager::LevelEvenStart() { return Instant() && Instant()->_levelEvenStart; }
void GameManager::SetLevelEvenStart(bool value) {
  if (Instant()) Instant()->_levelEvenStart = value;
}

bool GameManager::IsSound() { return engine::Preferences::GetInt("sound", 1) == 1; }
void GameManager::SetIsSound(bool value) {
  engine::Preferences::SetInt("sound", value ? 1 : 0);
  ApplySound(value);
}
// Anything stored other than 30 reads as 60, so a preference of 45 or 0 still gives 60.
int GameManager::TargetFps() { return engine::Preferences::GetInt("fps", 60) == 30 ? 30 : 60; }
void GameManager::SetTargetFps(int framesPerSecond) {
  // Normalised before it is stored, so the preference and the applied rate agree.
  const int fps = framesPerSecond == 30 ? 30 : 60;
  engine::Preferences::SetInt("fps", fps);
  engine::Application::SetTargetFrameRate(fps);
}

// Going through the setters also refreshes the HUD labels and the haptics switch. Level and
// vibration are written back too, so their defaults become stored values when the keys were
// absent.
void GameManager::ReloadPrefs() {
  SetLevel(engine::Preferences::GetInt("level", 1));
  SetScore(engine::Preferences::GetInt("score", 0));
  SetIsVibration(engine::Preferences::GetInt("vibration", 1) == 1);
}

void GameManager::Awake() {
  engine::Haptics::Init();
  // Must come before ReloadPrefs: its setters work through `instant` and do nothing while that is
  // empty.
  instant = this;
  ReloadPrefs();
  engine::Application::SetTargetFrameRate(TargetFps());
  InstallSessionHooks();
}

// The first callback captures `this`, so it is valid only while this object lives. The others look
// up `instant` on each call and take their neutral path once it is empty.
void GameManager::InstallSessionHooks() {
  SessionHooks& hooks = SessionHooks::Of(world());
  hooks.throwFrisbeeOnCountdown = [this] { return throwFrisbeeOnCountdown; };
  hooks.level = [] { return GameManager::Level(); };
  hooks.gameStart = [] { return GameManager::GameStart(); };
  hooks.score = [] { return GameManager::Score(); };
  hooks.setScore = [](int value) { GameManager::SetScore(value); };
  hooks.setKiller = [](int value) { GameManager::SetKiller(value); };
  hooks.startMove = [] {
    if (Instant()) Instant()->StartMove();
  };
  hooks.win = [](int multipleScore) {
    if (Instant()) Instant()->Win(multipleScore);
  };
  hooks.lose = [](bool isFinal) {
    if (Instant()) Instant()->Lose(isFinal);
  };
  hooks.frisbeeSizeUp = [] {
    GameUi* ui = GetGameUi();
    UiPlay* play = ui ? ui->uiPlay.get() : nullptr;
    if (play && play->sizUpAnimation) play->sizUpAnimation->Play();
  };
  hooks.killFlight = [](engine::Vector3 position, std::function<void()> arrived) {
    GameUi* ui = GetGameUi();
    UiParticleParent* particles = ui ? ui->particleParent.get() : nullptr;
    if (particles) {
      particles->killeParticleUi(1, position, std::move(arrived));
    } else if (arrived) {
      // With no icon layer nothing flies, so the arrival is reported at once and the caller's
      // follow-up still runs.
      arrived();
    }
  };
  hooks.diamondFlight = [](int score, engine::Vector3 position) {
    GameUi* ui = GetGameUi();
    if (UiParticleParent* particles = ui ? ui->particleParent.get() : nullptr)
      particles->CreateDiamonScoreIU(score, position);
  };
  hooks.diamondFxDuration = [] {
    GameUi* ui = GetGameUi();
    UiParticleParent* particles = ui ? ui->particleParent.get() : nullptr;
    return particles ? particles->diamondFxDuration : 0.0f;
  };
  hooks.routineOwner = []() -> engine::Component* { return Instant(); };
}

void GameManager::Start() {
  ApplySound(IsSound());
  // Comes before the Sender call below, which returns null for an uninitialised graph and would
  // drop the start event. A graph that is already initialised is left as it is.
  if (ApplicationGraph* graph = protoObjectsHolder.get(); graph && !graph->initialised())
    graph->Init(LogLevel::Debug, 30);
  if (IGameEventSender* sender = Sender()) {
    const int maps = levelControler ? int(levelControler->levels.size()) : 0;
    sender->SendApplicationStartEvent(maps);
  }
  // Leaves the first level prepared but not in play; the countdown waits for StartMove.
  ReplayLevel();
}

void GameManager::OnDestroy() {
  // Once another manager has taken over `instant`, the hooks are that one's and must stay.
  if (instant.get() == this) {
    if (SessionHooks* hooks = world().GetSystem<SessionHooks>()) hooks->ClearSession();
    instant.Reset();
  }
}

// Null without a graph or before it is initialised; each caller checks for that, so the game also
// runs without analytics.
IGameEventSender* GameManager::Sender() const {
  ApplicationGraph* graph = protoObjectsHolder.get();
  if (!graph || !graph->initialised()) return nullptr;
  return graph->GetGameEventSender();
}

void GameManager::ReplayLevel() { PrepareLevel(); }

void GameManager::NextLevel() {
  // Goes first, because PrepareLevel reads _level for the notification and for the level
  // controller.
  SetLevel(_level + 1);
  PrepareLevel();
}

// A countdown or count-up still running belongs to the level being replaced: both stop, and the
// level is not in play until the next countdown reaches StarLevel.
void GameManager::PrepareLevel() {
  // A count-up left running would overwrite the score of 0 set below, and an old countdown would
  // still call StarLevel on the new level.
  StopCoroutine(_countdown);
  StopCoroutine(_scoreCount);
  // A stopped countdown never reaches its own last line, so the flag is cleared here; otherwise
  // StartMove would refuse every later countdown.
  _onUpdate = false;
  gameStart = false;
  // The stopped routine can't switch its countdown object off any more, so that is done here too.
  if (GameUi* ui = gameUi.get(); ui && ui->animation123Go) ui->animation123Go->gameObject().SetActive(false);
  SetScore(0);
  SetKiller(0);
  SetIsLose(false);
  levelPreparing.Raise(_level);
  // The map and the arena size are settled before the spawner places anything.
  if (LevelControler* controller = levelControler.get()) controller->Init(_level);
  if (SpawnerInPolygon* placer = spawner.get()) placer->InitPLayer();
  levelPrepared.Raise();
}

void GameManager::StartMove() {
  if (_onUpdate) return;
  // Set before the routine starts, so another drag during the countdown is turned away by the
  // check above.
  _onUpdate = true;
  _countdown = StartCoroutine(Countdown());
  // With no routine running, nothing would ever clear the flag, so it is taken back.
  if (!_countdown) _onUpdate = false;
}

// Timed from the first drag: at 0 s the animation and the minions' routines start, at 2 s the
// level goes into play, at about 2.67 s the countdown object goes off, and a frame later _onUpdate
// clears. StartMove is refused until then, although play has already begun.
engine::Routine GameManager::Countdown() {
  if (GameUi* ui = gameUi.get()) {
    if (UiPlay* play = ui->uiPlay.get(); play && play->slideToPlay) play->slideToPlay->SetActive(false);
    if (engine::Animation* countdown = ui->animation123Go.get()) {
      countdown->gameObject().SetActive(true);
      countdown->Play();
    }
  }
  if (SpawnerInPolygon* placer = spawner.get()) {
    // The loop runs over a copy, so a change to the spawner's list while the routines start can't
    // disturb it.
    const auto minions = placer->players;
    for (const engine::Ref<Minion>& minion : minions) {
      // An empty reference or a minion of another type gives null here and is passed over.
      if (Ai* ai = dynamic_cast<Ai*>(minion.get())) StartCoroutine(ai->LanceAi());
    }
  }
  co_await engine::WaitForSeconds{2.0f};
  int minions = 0;
  // The reference is read again after the wait, since the spawner may have gone meanwhile. The
  // count is taken after Init and stays 0 without a spawner.
  if (SpawnerInPolygon* placer = spawner.get()) {
    placer->Init();
    minions = int(placer->players.size());
  }
  StarLevel(minions, 0);
  co_await engine::WaitForSeconds{0.666f};
  if (GameUi* ui = gameUi.get(); ui && ui->animation123Go) ui->animation123Go->gameObject().SetActive(false);
  co_await engine::NextFrame{};
  _onUpdate = false;
}

void GameManager::StarLevel(std::int32_t levelMaxObstacle, std::int32_t levelMaxBonus) {
  gameStart = true;
  IGameEventSender* sender = Sender();
  // PrepareLevel sends no end event, so a level replaced in mid-play is still open here. It is
  // reported as not won before the new start goes out.
  if (_levelEvenStart) {
    if (sender) sender->SendEndLevelEvent(_level, false);
    _levelEvenStart = false;
  }
  if (sender) sender->SendStartLevelEvent(_level, levelMaxObstacle, levelMaxBonus);
  _levelEvenStart = true;
}

void GameManager::Win(std::int32_t multipleScore) {
  if (!gameStart) return;
  // Cleared first, so a further Win or Lose triggered by the steps below is ignored.
  gameStart = false;
  AudioManager::play("Win");
  GameUi* ui = gameUi.get();
  if (ui && ui->uiWin) ui->uiWin->OpenUi();
  // Multiplied in 64 bits and then clamped, as the 32-bit product could overflow. With multiplier
  // 5, a score of 12 gives 60 and a score of 0 counts as 1 and gives 5.
  const std::int64_t product = std::int64_t(multipleScore) * std::max<std::int32_t>(1, _score);
  const std::int32_t newScore = std::int32_t(std::clamp<std::int64_t>(product, INT32_MIN, INT32_MAX));
  StopCoroutine(_scoreCount);
  _scoreCount = StartCoroutine(ScoreCount(newScore));
  if (_levelEvenStart) {
    if (IGameEventSender* sender = Sender()) {
      // Reports the final score at once, while _score is still counting up to it.
      sender->SendLevelScoreChangeEvent(_level, newScore);
      sender->SendEndLevelEvent(_level, true);
      // protoObjectsHolder needs no check of its own: Sender returns non-null only when it holds a
      // graph.
      if (AdsEventStrategy* ads = protoObjectsHolder->GetAdsStrategy()) ads->SendAdEventIfAppropriate();
    }
    _levelEvenStart = false;
  }
  // Raised last, with gameStart and _levelEvenStart already cleared, so listeners see a finished
  // level.
  levelEnded.Raise(true);
}

// Moves the score in a straight line over about one second: from 12 to 60, a timer of 0.5 shows 12
// + 48 × 0.5 = 36. The fraction stops at 1, so an overshooting frame still lands exactly on
// newScore. Doubles are used because a float can't hold every 32-bit integer.
engine::Routine GameManager::ScoreCount(std::int32_t newScore) {
  const std::int32_t oldScore = _score;
  float timer = 0;
  do {
    timer += engine::Time::deltaTime();
    const double fraction = std::clamp(double(timer), 0.0, 1.0);
    SetScore(std::int32_t(double(oldScore) + (double(newScore) - double(oldScore)) * fraction));
    co_await engine::NextFrame{};
  } while (timer < 1.0f);
  co_await engine::NextFrame{};
}

void GameManager::Lose(bool isFinal) {
  if (!gameStart) return;
  if (GameUi* ui = gameUi.get()) ui->ShowLose();
  End();
  levelEnded.Raise(false);
}

// Can be called again without a second end event, as _levelEvenStart is cleared here. Lose uses
// it, and so do the pause screen's exits; it does not raise levelEnded, so listeners hear nothing
// of a level left that way.
void GameManager::End() {
  gameStart = false;
  if (_levelEvenStart) {
    if (IGameEventSender* sender = Sender()) sender->SendEndLevelEvent(_level, false);
    _levelEvenStart = false;
  }
}

void GameManager::Pause() {
  gamePause = !gamePause;
  // A manual toggle takes over from the background pause, so a later return to the foreground
  // leaves the player's choice alone.
  _pausedByBackground = false;
  engine::Time::SetTimeScale(gamePause ? 0.0f : 1.0f);
}

// Going to the background pauses the game: the flag follows the platform, and game time stands
// still until the application comes back (unless the player had paused it already).
void GameManager::OnApplicationPause(bool paused) {
  if (paused) {
    // A repeated pause report finds gamePause already set and keeps the mark, so a single return
    // still resumes the game.
    if (!gamePause) {
      _pausedByBackground = true;
      engine::Time::SetTimeScale(0.0f);
    }
    gamePause = true;
  } else {
    if (_pausedByBackground) {
      engine::Time::SetTimeScale(1.0f);
      gamePause = false;
    }
    _pausedByBackground = false;
  }
}

void GameManager::OnApplicationQuit() {
  gameQuit = true;
  engine::Preferences::Save();
}

void GameManager::ReloadScene() { engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name()); }

// Removes only the stored values; the fields in memory keep theirs until ReloadPrefs, and a later
// setter writes its key again.
void GameManager::ClearPrefs() { engine::Preferences::DeleteAll(); }

}  // namespace discarena
