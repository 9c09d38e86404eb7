/*
 * Checks what the player sees and presses: label texts, the countdown digits, and the buttons that
 * change level behind a black flash. A button press doesn't act at once; the level is replaced a
 * fraction of a second later, while the screen is dark, so the tests call Run between the press
 * and the check. The count of prepared levels tells whether a press led to one replay or to more.
 */
#include "game/game_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "game/ui_base_layer.h"
#include "game/ui_go.h"
#include "game/ui_play.h"
#include "session_fixture.h"

namespace game_test {
namespace {

using discarena::GameManager;
using discarena::GameUi;

// Numbers below 10 are padded with a zero, and 100 shows that longer ones are not cut.
TEST(StageText, HasAtLeastTwoDigits) {
  const std::pair<int, const char*> cases[] = {{1, "Stage 01"}, {7, "Stage 07"}, {12, "Stage 12"}, {100, "Stage 100"}};
  for (const auto& [level, text] : cases) EXPECT_EQ(GameUi::StageText(level), text) << level;
}

TEST_F(SessionTest, CountersWriteTheirLabels) {
  Build();
  GameManager::SetLevel(100);
  GameManager::SetScore(42);
  GameManager::SetKiller(3);
  EXPECT_EQ(levelText_->text(), "Stage 100");
  EXPECT_EQ(scoreText_->text(), "42");
  EXPECT_EQ(killText_->text(), "3");
  EXPECT_EQ(GameManager::Killer(), 3);
}

TEST_F(SessionTest, TheReplayButtonPressedTwiceQuicklyReplaysOnce) {
  Build();
  StartPlay();
  manager_->Lose(false);
  ASSERT_TRUE(lose_->isOpen());
  ui_->ReplayGame();
  Run(0.1);
  ui_->ReplayGame();
  EXPECT_EQ(prepared_, 1);  // not yet: the screen is still darkening
  Run(0.2);
  EXPECT_EQ(prepared_, 2);
  EXPECT_FALSE(lose_->isOpen());
  EXPECT_TRUE(hint_->activeSelf());
  // Long enough for the flash to end and for a wrongly queued second replay to show itself as a
  // third preparation.
  Run(2.0);
  EXPECT_EQ(prepared_, 2);
  EXPECT_FALSE(ui_->transitionRunning());
  ui_->ReplayGame();
  Run(0.3);
  EXPECT_EQ(prepared_, 3);
}

// With a delay the lose screen waits on real time (a slowed clock does not stretch it), and a
// replay started meanwhile keeps it from opening over the new level.
TEST_F(SessionTest, ADelayedLoseScreenOpensOnRealTimeUnlessAReplayCameFirst) {
  Build();
  ui_->loseCardDelay = 1.0f;
  StartPlay();
  // Set after StartPlay so that the countdown runs at normal speed. At 0.3 the 1.1 s run below
  // amount to only 0.33 s of game time, so a delay on the game clock would not be over.
  engine::Time::SetTimeScale(0.3f);
  manager_->Lose(false);
  EXPECT_FALSE(GameManager::GameStart()) << "the level ends at once";
  EXPECT_FALSE(hint_->activeSelf());
  Run(0.9);
  EXPECT_FALSE(lose_->isOpen());
  Run(0.2);
  EXPECT_TRUE(lose_->isOpen());
  engine::Time::SetTimeScale(1.0f);

  ui_->ReplayGame();
  Run(2.0);
  StartPlay();
  manager_->Lose(false);
  ui_->ReplayGame();
  // Twice the one-second delay, so a lose screen still pending would have opened by now.
  Run(2.0);
  EXPECT_FALSE(lose_->isOpen()) << "the replay came first";
}

TEST_F(SessionTest, TheNextLevelButtonAdvancesAfterTheFlash) {
  Build();
  StartPlay();
  manager_->Win(1);
  ui_->NextGameLevel();
  Run(0.3);
  EXPECT_EQ(GameManager::Level(), 2);
  EXPECT_FALSE(win_->isOpen());
  EXPECT_TRUE(play_->isOpen());
  EXPECT_EQ(GameManager::Score(), 0);
}

TEST_F(SessionTest, TheCountdownShowsThreeTwoOneGo) {
  Build();
  manager_->StartMove();
  std::vector<std::string> shown;
  // 150 frames are 2.5 s: past the change to "Go" at 2.0 s but short of the clip's end at 2.666 s.
  for (int frame = 0; frame < 150; ++frame) {
    world_->Step(kFrame);
    // A text is recorded only when it differs from the last one, which reduces 150 frames to the
    // sequence of labels.
    if (countdown_->activeSelf() && (shown.empty() || shown.back() != countdownText_->text()))
      shown.push_back(countdownText_->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "Go"}));
}

TEST(UIGoText, NextGoAfterResetGoShowsTwoOneGoAndStaysOnGo) {
  engine::World world;
  auto* go = world.CreateGameObject("Countdown")->AddComponent<discarena::UIGo>();
  go->ResetGo();
  EXPECT_EQ(go->currentText(), "3");
  std::vector<std::string> shown;
  // Three calls reach "Go"; the two extra ones prove that the text stays there instead of running
  // past the end.
  for (int k = 0; k < 5; ++k) {
    go->NextGo();
    shown.push_back(go->currentText());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "Go", "Go", "Go"}));
  go->ResetGo();
  EXPECT_EQ(go->courent, 3);
}

}  // namespace
}  // namespace game_test
