#pragma once
// The session controller: restores progress from the stored preferences, prepares each level
// (level controller, spawner), runs the countdown after the first drag, decides what a win or a
// loss does, keeps the session state behind static properties and reports the level life cycle
// to the analytics kit. The one instance of the scene is `instant`.
//
// Play loop: prepared (hint shown) → first drag: StartMove → countdown → StarLevel after 2 s →
// playing → Win or Lose (screens, level-end event) → NextLevel or ReplayLevel through the
// HUD's transitions → prepared again.
//
// Stored preferences: "level" (default 1), "score" (default 0), "vibration" (default 1), and the
// player's settings "sound" (default 1) and "fps" (30 or 60, default 60).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/notification.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace discarena {

class ApplicationGraph;
class GameUi;
class IGameEventSender;
class LevelControler;
class SpawnerInPolygon;

class GameManager : public engine::Component {
 public:
  // The one session controller of the scene; set when the component is created.
  static inline engine::Ref<GameManager> instant;

  engine::Ref<GameUi> gameUi;                        // screens and HUD
  engine::Ref<LevelControler> levelControler;        // level number → wall map and arena size
  engine::Ref<SpawnerInPolygon> spawner;             // places the minions and pick-ups
  engine::Ref<ApplicationGraph> protoObjectsHolder;  // the analytics kit's wiring root
  bool vibration = true;                             // backing store of IsVibration
  bool throwFrisbeeOnCountdown = false;              // minions may throw before play begins
  bool gamePause = false;                            // paused by Pause or by the background
  bool gameQuit = false;                             // the application is quitting
  bool gameStart = false;                            // a level is in play
  bool gameRestart = false;                          // kept for callers; no step reads it

  // Static session state; each reads or writes the fields of `instant` (neutral values and no
  // effect while there is none).
  static bool GameStart();
  static void SetGameStart(bool value);
  static bool GamePause();
  static void SetGamePause(bool value);
  static bool GameQuit();
  static bool IsLose();
  static void SetIsLose(bool value);
  // 1-based level; setting it updates the HUD's "Stage NN" and stores preference "level".
  static int Level();
  static void SetLevel(int value);
  // Setting it updates the HUD's score counter.
  static int Score();
  static void SetScore(int value);
  // The kill count lives in the HUD's kill counter (0 without a HUD).
  static int Killer();
  static void SetKiller(int value);
  // Setting it stores preference "vibration" (1 on, 0 off) and switches the haptic pulses.
  static bool IsVibration();
  static void SetIsVibration(bool value);
  static GameUi* GetGameUi();
  static bool LevelEvenStart();
  static void SetLevelEvenStart(bool value);

  // The player's sound setting (preference "sound"): off silences the sound player.
  static bool IsSound();
  static void SetIsSound(bool value);
  // Frames per second the loop aims for, 30 or 60 (preference "fps"); other values become 60.
  static int TargetFps();
  static void SetTargetFps(int framesPerSecond);

  void ReloadPrefs();
  // Prepares the current level again.
  void ReplayLevel();
  // Level + 1 (stored at once), then prepares it.
  void NextLevel();
  // Runs the countdown unless it is already running.
  void StartMove();
  // Play begins: closes a level start left open, sends the level-start event.
  void StarLevel(std::int32_t levelMaxObstacle, std::int32_t levelMaxBonus);
  // Ignored unless a level is in play: win screen, score counted up to multipleScore × max(1, score).
  void Win(std::int32_t multipleScore);
  // Ignored unless a level is in play: lose screen, then End. `isFinal` is not used.
  void Lose(bool isFinal);
  void End();
  // Toggles the pause flag; time scale 0 while paused, 1 otherwise.
  void Pause();
  void ReloadScene();
  // Deletes every stored preference.
  void ClearPrefs();

  // True while the countdown routine runs.
  bool countdownRunning() const { return _onUpdate; }
  // Raised once a level has been won (true) or lost (false), after its screen opened.
  engine::Notification<bool> levelEnded;
  // Raised with the level number when a level is about to be prepared (pools may be tuned).
  engine::Notification<int> levelPreparing;
  // Raised when a level has been prepared (after the spawner placed the first wave).
  engine::Notification<> levelPrepared;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void PrepareLevel();
  engine::Routine Countdown();
  engine::Routine ScoreCount(std::int32_t newScore);
  IGameEventSender* Sender() const;
  void InstallSessionHooks();

  std::int32_t _level = 1;
  std::int32_t _score = 0;
  bool _levelEvenStart = false;
  bool _lose = false;
  bool _onUpdate = false;
  bool _pausedByBackground = false;
  engine::Coroutine _countdown;
  engine::Coroutine _scoreCount;
};

}  // namespace discarena
