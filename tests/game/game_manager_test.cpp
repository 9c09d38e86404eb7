/*
 * Plays whole sessions against the session controller and checks the score, the open layers, the
 * stored settings and the order of the analytics events. A test first stores whatever preferences
 * it needs, then calls Build, and then drives the controller or the UI while Run advances
 * simulated frames. Play begins when the two-second countdown ends, not when StartMove is called,
 * and several tests act on either side of that moment. The recorded event types serve as a log: a
 * started level must be closed by end_level before another start_level appears.
 */
#include "game/game_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "engine/platform/preferences.h"
#include "engine/ui/text.h"
#include "game/game_ui.h"
#include "game/ui_base_layer.h"
#include "session_fixture.h"

namespace game_test {
namespace {

using discarena::GameManager;
using Types = std::vector<std::string>;

TEST_F(SessionTest, FreshInstallStartsAtLevelOneWithVibrationOnAndReportsTheStart) {
  Build();
  EXPECT_EQ(GameManager::Level(), 1);
  EXPECT_TRUE(GameManager::IsVibration());
  EXPECT_EQ(levelText_->text(), "Stage 01");
  EXPECT_EQ(prepared_, 1);
  EXPECT_TRUE(hint_->activeSelf());
  EXPECT_FALSE(win_->isOpen());
  EXPECT_EQ(events_->GameTypes(), Types{"application_start"});
  // The level is 1 here while the reported maximum is 0, as no level has been completed on a fresh
  // install.
  EXPECT_EQ(events_->ValuesOf("application_start")[0]["max_level_app"], 0);
}

TEST_F(SessionTest, StoredProgressIsRestoredAndNextLevelIsStoredAtOnce) {
  // Both values have to be stored before Build, because the controller picks them up during its
  // start-up.
  engine::Preferences::SetInt("level", 6);
  engine::Preferences::SetInt("vibration", 0);
  Build();
  EXPECT_EQ(levelText_->text(), "Stage 06");
  EXPECT_FALSE(GameManager::IsVibration());
  manager_->NextLevel();
  // Checked before Quit, which proves that the new level is stored at the moment it is reached and
  // not at shutdown.
  EXPECT_EQ(engine::Preferences::GetInt("level"), 7);
  EXPECT_EQ(levelText_->text(), "Stage 07");
  world_->Quit();
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("level"), 7);
  EXPECT_TRUE(GameManager::GameQuit());
}

// One win: the score at the finish, the multiplier applied to it and the total expected once
// counting ends.
struct WinCase {
  int multiplier, score, expected;
};

class WinScoreTest : public SessionTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinScoreTest, CountsUpOverAboutASecondToTheMultipliedScore) {
  const WinCase c = GetParam();
  Build();
  StartPlay();
  GameManager::SetScore(c.score);
  manager_->Win(c.multiplier);
  EXPECT_TRUE(win_->isOpen());
  std::vector<int> seen;
  // 70 frames are about 1.17 s, enough for a count of roughly one second to finish; the score of
  // each frame is kept to judge its course.
  for (int frame = 0; frame < 70; ++frame) {
    world_->Step(kFrame);
    seen.push_back(GameManager::Score());
  }
  EXPECT_EQ(GameManager::Score(), c.expected);
  EXPECT_EQ(scoreText_->text(), std::to_string(c.expected));
  // Sorted samples mean that the displayed score never steps back while it counts.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Not there before most of the second has gone by.
  if (c.expected > c.score) {
    // seen[50] is the score after 51 frames, 0.85 s into the count. A case that starts at its
    // final score, such as 7 times 1, has nothing to count and is left out.
    EXPECT_LT(seen[50], c.expected);
  }
  auto changes = events_->ValuesOf("level_score_change");
  // The count passes through many values, yet a single change event with the final total is
  // expected.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]["level_score"], c.expected);
  EXPECT_EQ(events_->GameTypes(), (Types{"application_start", "start_level", "level_score_change", "end_level"}));
  EXPECT_EQ(events_->ValuesOf("end_level")[0]["win"], true);
}

// A score of 0 still wins 1 point, 7 with multiplier 1 stays 7, and 5 with multiplier 3 becomes
// 15.
INSTANTIATE_TEST_SUITE_P(Scores, WinScoreTest,
                         ::testing::Values(WinCase{1, 0, 1}, WinCase{1, 7, 7}, WinCase{3, 5, 15}));

TEST_F(SessionTest, WinAndLoseBeforePlayOrAfterTheEndChangeNothing) {
  Build();
  // A score other than 0 makes it visible if one of the ignored Win calls touches it.
  GameManager::SetScore(4);
  manager_->Win(1);
  manager_->Lose(false);
  manager_->StartMove();
  Run(1.0);  // still counting down
  manager_->Win(1);
  manager_->Lose(false);
  EXPECT_FALSE(win_->isOpen());
  EXPECT_FALSE(lose_->isOpen());
  EXPECT_EQ(GameManager::Score(), 4);
  EXPECT_EQ(events_->GameTypes(), Types{"application_start"});

  // 1.0 s plus 1.2 s passes the two-second countdown, so the next Lose counts. The Win and the
  // second Lose after it come too late and must add neither a layer nor an event.
  Run(1.2);
  manager_->Lose(false);
  manager_->Win(1);
  manager_->Lose(false);
  EXPECT_TRUE(lose_->isOpen());
  EXPECT_FALSE(win_->isOpen());
  EXPECT_FALSE(hint_->activeSelf());
  EXPECT_EQ(events_->GameTypes(), (Types{"application_start", "start_level", "end_level"}));
  EXPECT_EQ(events_->ValuesOf("end_level")[0]["win"], false);
}

TEST_F(SessionTest, ASecondStartMoveDuringTheCountdownIsIgnoredOneAfterItRunsAgain) {
  Build();
  manager_->StartMove();
  EXPECT_TRUE(countdown_->activeSelf());
  EXPECT_FALSE(hint_->activeSelf());
  Run(1.0);
  manager_->StartMove();
  // 2.05 s have passed since the first StartMove but only 1.05 s since the second. Play has begun,
  // so the second call did not restart the countdown.
  Run(1.05);
  EXPECT_TRUE(GameManager::GameStart());
  // Now 3.05 s in, past the 2.666 s of the countdown clip, so its object must be hidden again.
  Run(1.0);
  EXPECT_FALSE(manager_->countdownRunning());
  EXPECT_FALSE(countdown_->activeSelf());
  EXPECT_EQ(events_->ValuesOf("start_level").size(), 1u);
  auto start = events_->ValuesOf("start_level")[0];
  EXPECT_EQ(start["levelId"], 1);

  // The level is still in play, so this new start first has to close the running one, which puts
  // an end_level between the two start_level events.
  manager_->StartMove();
  Run(2.1);
  EXPECT_EQ(events_->GameTypes(), (Types{"application_start", "start_level", "end_level", "start_level"}));
}

TEST_F(SessionTest, ReplayingMidPlayClosesTheAbandonedStartBeforeTheNewOne) {
  Build();
  StartPlay();
  manager_->ReplayLevel();
  EXPECT_FALSE(GameManager::GameStart());
  // One preparation came from Build and the second from the replay.
  EXPECT_EQ(prepared_, 2);
  StartPlay();
  EXPECT_EQ(events_->GameTypes(), (Types{"application_start", "start_level", "end_level", "start_level"}));
  EXPECT_EQ(events_->ValuesOf("end_level")[0]["win"], false);
  EXPECT_EQ(events_->ValuesOf("end_level")[0]["levelId"], 1);
}

TEST_F(SessionTest, PauseTwiceRestoresTimeAndTheBackgroundPausesToo) {
  Build();
  manager_->Pause();
  EXPECT_TRUE(GameManager::GamePause());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  manager_->Pause();
  EXPECT_FALSE(GameManager::GamePause());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  // Backgrounding freezes the countdown; coming back lets it finish.
  manager_->StartMove();
  world_->SendApplicationPause(true);
  EXPECT_TRUE(GameManager::GamePause());
  // 3 s of frames would be more than the whole countdown, but with the game paused none of it may
  // count.
  Run(3.0);
  EXPECT_FALSE(GameManager::GameStart());
  world_->SendApplicationPause(false);
  EXPECT_FALSE(GameManager::GamePause());
  Run(2.1);
  EXPECT_TRUE(GameManager::GameStart());

  // A pause the player chose outlasts a trip to the background.
  manager_->Pause();
  // Returning to the foreground may lift only the pause that the background caused, so the
  // player's own must still hold the time scale at 0.
  world_->SendApplicationPause(true);
  world_->SendApplicationPause(false);
  EXPECT_TRUE(GameManager::GamePause());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(SessionTest, TheVibrationToggleIsStoredAndSilencesTheHaptics) {
  Build();
  engine::Haptics::Pop();
  EXPECT_EQ(pulses_, 1);
  ui_->Vibration();
  EXPECT_FALSE(GameManager::IsVibration());
  EXPECT_EQ(engine::Preferences::GetInt("vibration"), 0);
  // With vibration off, neither call may reach the device, so the count stays at 1 until the
  // toggle is pressed again.
  engine::Haptics::Pop();
  engine::Haptics::Peek();
  EXPECT_EQ(pulses_, 1);
  ui_->Vibration();
  engine::Haptics::Peek();
  EXPECT_EQ(pulses_, 2);
}

TEST_F(SessionTest, SettingsAreStoredBesideTheProgress) {
  Build();
  ui_->Sound();
  ui_->FrameRate();
  EXPECT_FALSE(GameManager::IsSound());
  EXPECT_EQ(engine::Preferences::GetInt("sound"), 0);
  EXPECT_EQ(GameManager::TargetFps(), 30);
  // The setting must also reach the engine's frame rate, not just the controller's own value.
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  ui_->FrameRate();
  EXPECT_EQ(engine::Preferences::GetInt("fps"), 60);
}

}  // namespace
}  // namespace game_test
