/*
 * Shows the counters, opens and closes the layers and passes button requests on to GameManager,
 * which keeps the settings. Level changes run inside BlackFlash, where _update lets one transition
 * through at a time. Transitions and losses both advance _screens, and a delayed lose screen opens
 * only if its own number is still the current one.
 */
#include "game/game_ui.h"

#include <cstdio>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/audio_manager.h"
#include "game/game_manager.h"
#include "game/ui_base_layer.h"
#include "game/ui_particle_parent.h"
#include "game/ui_play.h"

namespace discarena {

namespace {
void Write(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (engine::ui::Text* target = label.get()) target->SetText(text);
}
}  // namespace

std::string GameUi::StageText(int level) {
  // Room for any 32-bit int: at most 11 characters with the sign, plus the terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", level);
  return std::string("Stage ") + digits;
}

void GameUi::SetLevel(int value) {
  _level = value;
  if (UiPlay* play = uiPlay.get()) Write(play->txt_Level, StageText(value));
}

void GameUi::SetScoreCount(int value) {
  _scoreCount = value;
  if (UiPlay* play = uiPlay.get()) Write(play->txt_scoreCount, std::to_string(value));
}

void GameUi::SetKilleCount(int value) {
  // GameManager::Killer reads this field back, so it is set even when there is no label to write.
  _killcount = value;
  if (UiPlay* play = uiPlay.get()) Write(play->txt_KilledCount, std::to_string(value));
}

void GameUi::Start() { Init(); }

void GameUi::Init() {
  if (animation123Go) animation123Go->gameObject().SetActive(false);
  if (uiPlay) uiPlay->OpenUi();
  if (uiWin) uiWin->CloseUi();
}

void GameUi::ShowHint(bool shown) {
  if (UiPlay* play = uiPlay.get(); play && play->slideToPlay) play->slideToPlay->SetActive(shown);
}

void GameUi::ShowLose() {
  ShowHint(false);
  // This loss's number: if the first takes 1 and a second takes 2, the first card wakes, finds 2
  // and stays shut.
  const int screens = ++_screens;
  if (loseCardDelay > 0) StartCoroutine(OpenLoseLater(screens));
  else OpenLose();
}

engine::Routine GameUi::OpenLoseLater(int screens) {
  co_await engine::WaitForSecondsRealtime{loseCardDelay};
  // The _update check covers a loss that comes while a transition is already running: its number
  // is newer than the transition's, so the comparison alone would let the card open.
  if (screens == _screens && !_update) OpenLose();
}

void GameUi::OpenLose() {
  if (uiLose) uiLose->OpenUi();
  AudioManager::play("Lose");
}

void GameUi::ShowScore() {
  if (uiWin) uiWin->OpenUi();
}

void GameUi::ShowPlay() {
  if (uiPlay) uiPlay->CloseUi();
}

void GameUi::ShowMenu() { StartCoroutine(BlackFlash(Transition::Menu)); }

void GameUi::ReplayGame() { StartCoroutine(BlackFlash(Transition::Replay)); }

void GameUi::NextGameLevel() { StartCoroutine(BlackFlash(Transition::Next)); }

engine::Routine GameUi::BlackFlash(Transition kind) {
  if (_update) co_return;
  _update = true;
  ++_screens;
  float half = 0;
  if (engine::Animation* flash = _animationBlackFlashT.get()) {
    flash->gameObject().SetActive(true);
    flash->Play();
    // A 0.8 s clip changes the layers after 0.4 s; without an animation the wait is 0.
    half = flash->clipLength() * 0.5f;
  }
  co_await engine::WaitForSeconds{half};
  if (uiPlay) uiPlay->OpenUi();
  if (uiLose) uiLose->CloseUi();
  if (uiWin) uiWin->CloseUi();
  // Menu changes the layers but prepares no level and leaves the hint as it is.
  if (kind != Transition::Menu) {
    if (GameManager* manager = GameManager::instant.get()) {
      if (kind == Transition::Replay) manager->ReplayLevel();
      else manager->NextLevel();
    }
    ShowHint(true);
  }
  co_await engine::WaitForSeconds{1.0f};
  _update = false;
}

void GameUi::Vibration() { GameManager::SetIsVibration(!GameManager::IsVibration()); }

void GameUi::Pause() {
  if (GameManager* manager = GameManager::instant.get()) manager->Pause();
}

namespace {
// Play resumes and the level in play, if any, ends without a win.
void LeaveLevel(engine::GameObject* pauseMenu) {
  if (GameManager* manager = GameManager::instant.get()) {
    // Pause is a toggle, so calling it while play runs would stop the game instead of resuming it.
    if (GameManager::GamePause()) manager->Pause();
    manager->End();
  }
  if (pauseMenu) pauseMenu->SetActive(false);
}
}  // namespace

void GameUi::RestartLevel() {
  // BlackFlash would drop the request as well, but only after LeaveLevel had already ended the
  // level.
  if (_update) return;
  LeaveLevel(pauseMenu.get());
  StartCoroutine(BlackFlash(Transition::Replay));
}

void GameUi::GoToMenu() {
  if (_update) return;
  ++_screens;  // a lose screen still waiting stays shut
  LeaveLevel(pauseMenu.get());
  if (openMenu) openMenu();
}

void GameUi::Sound() { GameManager::SetIsSound(!GameManager::IsSound()); }

void GameUi::FrameRate() { GameManager::SetTargetFps(GameManager::TargetFps() == 60 ? 30 : 60); }

}  // namespace discarena
