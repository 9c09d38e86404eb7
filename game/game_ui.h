#pragma once
// The game's screens and HUD: the play layer with its counters and hint, the win and lose
// screens, the countdown, the reward icons' layer and the black flash that hides level changes.
// It keeps the level, score and kill counters the session controller writes, and runs the
// transitions the screens' buttons start (replay, next level, back to the play layer).
//
// A transition: black flash, at half its clip (screen black) the layers change and the level is
// prepared, 1 s later the next transition may start. One requested while another runs is dropped.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Animation;
class GameObject;
}

namespace discarena {

class UiLose;
class UiParticleParent;
class UiPlay;
class UiWin;

class GameUi : public engine::Component {
 public:
  engine::Ref<UiLose> uiLose;
  engine::Ref<UiPlay> uiPlay;
  engine::Ref<UiWin> uiWin;
  engine::Ref<engine::Animation> animation123Go;      // the countdown object's animation
  engine::Ref<UiParticleParent> particleParent;       // the reward icons' layer
  engine::Ref<engine::Animation> _animationBlackFlashT;  // black flash; its clip sets the timing
  // Real seconds from a loss to the lose screen, so the knock-out can be seen first; 0 opens it
  // at once. A transition that starts meanwhile (a replay, another level) cancels it.
  float loseCardDelay = 0;

  // Counters; writing one updates its label.
  int level() const { return _level; }
  void SetLevel(int value);
  int scoreCount() const { return _scoreCount; }
  void SetScoreCount(int value);
  int killeCount() const { return _killcount; }
  void SetKilleCount(int value);
  // "Stage " and the level with at least two digits: Stage 07, Stage 12, Stage 123.
  static std::string StageText(int level);

  // Countdown object off, play layer open, win layer closed.
  void Init();
  // Lose screen on (after loseCardDelay), hint off; the lose sting plays as it opens.
  void ShowLose();
  // Win screen on.
  void ShowScore();
  // Play layer off.
  void ShowPlay();
  // Black-flash transition back to the play layer.
  void ShowMenu();
  // Black-flash transition that replays the level (the lose screen's button).
  void ReplayGame();
  // Black-flash transition to the next level (the win screen's button).
  void NextGameLevel();
  // Toggles the vibration setting (stored).
  void Vibration();
  // The pause control.
  void Pause();
  // The pause screen's "Restart level": play resumes, the level in play ends (not won, its end
  // event sent) and the black flash brings it back prepared.
  void RestartLevel();
  // The pause screen's "Menu": play resumes, the level in play ends (not won), then openMenu.
  void GoToMenu();
  // Where "Menu" leads (the demo menu, or a title screen); none leaves the player on the level.
  std::function<void()> openMenu;
  engine::Ref<engine::GameObject> pauseMenu;  // the pause screen, closed by RestartLevel and GoToMenu
  // Toggles the sound setting (stored).
  void Sound();
  // Switches between 30 and 60 frames per second (stored).
  void FrameRate();

  // True while a transition runs.
  bool transitionRunning() const { return _update; }

  void Start() override;

 private:
  enum class Transition { Menu, Replay, Next };
  engine::Routine BlackFlash(Transition kind);
  engine::Routine OpenLoseLater(int screens);
  void OpenLose();
  void ShowHint(bool shown);

  int _screens = 0;  // counts screen changes, so a late lose screen knows it is stale

  bool _update = false;
  int _level = 0;
  int _scoreCount = 0;
  int _killcount = 0;
};

}  // namespace discarena
