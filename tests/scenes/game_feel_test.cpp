// The game scene's moments, headless: the first level's lessons (shown until level 1 is won,
// back after a reset of the preferences) and the knock-out moments (slow motion and who threw
// for the player's fall, a hit-stop for the player's own knock-out of an AI).

#include <gtest/gtest.h>

#include <string>

#include "arena/spawner_in_polygon.h"
#include "combat/ai.h"
#include "combat/combat_events.h"
#include "combat/frisbee.h"
#include "combat/player.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "game/game_ui.h"
#include "game/ui_base_layer.h"
#include "scenes/game_scene.h"
#include "tests/scenes/headless_game.h"

namespace {

// Plays one headless game scene per test. Time passes only through Run, so a test acts, runs a
// while and then looks at the result.
class GameFeel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.opened);
    Run(0.5);
  }
  // Counts frames, 60 to a second, cutting off fractions: 0.5 gives 30 frames and 1.0 / 60 gives
  // one. Slow motion does not lengthen these waits.
  void Run(double seconds) { ASSERT_TRUE(game_.Frames(int(seconds * 60))); }
  void StartPlay() {
    scene_.manager->StartMove();
    // Long enough for the countdown to end; GameStart is true only after it.
    Run(2.2);
    ASSERT_TRUE(discarena::GameManager::GameStart());
  }
  // The level again through the screens' transition (the win card closes), then play.
  void Replay() {
    scene_.ui->ReplayGame();
    Run(1.6);
    StartPlay();
    EXPECT_FALSE(scene_.ui->uiWin->isOpen());
  }
  discarena::Player* Player() { return scene_.level.spawner ? scene_.level.spawner->youPlayer.get() : nullptr; }
  discarena::Ai* AnAi() {
    // The cast gives null for the player and for empty entries, so the first living AI is
    // returned. A later call passes over one that has been knocked out.
    for (const auto& minion : scene_.level.spawner->players)
      if (auto* ai = dynamic_cast<discarena::Ai*>(minion.get()); ai && !ai->isDead) return ai;
    return nullptr;
  }
  bool Shown(const char* lesson) {
    engine::Transform* teaching = scene_.canvas->transform().Find("Teaching");
    // A missing object counts as not shown, just like one hidden by itself or through a parent.
    engine::Transform* object = teaching ? teaching->Find(lesson) : nullptr;
    return object && object->gameObject().activeInHierarchy();
  }
  // What a disc does when it hits: the event, then the knock-out.
  void KnockOut(discarena::Minion* victim, discarena::Minion* thrower) {
    // KillYouSelf is told only the push, so the thrower's name can reach the banner and the lose
    // card only through this event.
    discarena::CombatEvents::Of(world_).knockOut.Raise({victim, thrower, victim->transform().position(), {0, 0, 8}});
    victim->KillYouSelf({0, 0, 8});
  }

  // Must stay above the two references, which are bound to its members.
  game_scene_test::HeadlessGame game_{60, 7};
  engine::World& world_ = game_.world;
  discarena::GameScene& scene_ = game_.scene;
};

TEST_F(GameFeel, TheFirstLevelTeachesUntilItIsWonAndAgainAfterAReset) {
  ASSERT_EQ(discarena::GameManager::Level(), 1);
  StartPlay();
  EXPECT_TRUE(Shown("GhostHand")) << "lift to throw, until the first throw";
  Player()->AnimateThrow();
  Run(0.5);
  EXPECT_FALSE(Shown("GhostHand"));
  // Waits up to 300 frames for the disc to return; the assertion after the loop tells a return
  // from running out of frames.
  for (int i = 0; i < 300 && Player()->frisbee->isReleased; ++i) Run(1.0 / 60);
  ASSERT_FALSE(Player()->frisbee->isReleased);
  Run(0.1);
  EXPECT_TRUE(Shown("DiscReady")) << "the disc is back in the hand";

  scene_.manager->Win(1);
  EXPECT_EQ(engine::Preferences::GetInt("taught", 0), 1);
  Replay();
  EXPECT_FALSE(Shown("GhostHand")) << "taught once";

  // Clearing the preferences shows no lesson by itself; the level has to be entered again.
  scene_.manager->ClearPrefs();
  Replay();
  EXPECT_TRUE(Shown("GhostHand")) << "a reset brings the lessons back";
}

TEST_F(GameFeel, ThePlayersFallPlaysSlowlyWithItsThrowerAndAKnockOutByThePlayerStopsTime) {
  StartPlay();
  discarena::Ai* victim = AnAi();
  ASSERT_NE(victim, nullptr);
  KnockOut(victim, Player());
  Run(1.0 / 60);
  EXPECT_LT(engine::Time::timeScale(), 0.1f) << "hit-stop";
  // Twelve frames later the hit-stop must be over, or it would disturb the slow motion measured
  // next.
  Run(0.2);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  discarena::Ai* thrower = AnAi();
  ASSERT_NE(thrower, nullptr);
  KnockOut(Player(), thrower);
  Run(0.3);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f) << "slow motion";
  ASSERT_TRUE(scene_.knockOutBanner->gameObject().activeInHierarchy());
  EXPECT_EQ(scene_.knockOutBanner->text(), "Knocked out by " + thrower->namePlayer);
  EXPECT_FALSE(scene_.ui->uiLose->isOpen());
  // Now 1.5 seconds after the hit: the slow motion has ended, and the lose card has taken the
  // banner's place.
  Run(1.2);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(scene_.ui->uiLose->isOpen());
  EXPECT_EQ(scene_.loseByLine->text(), "by " + thrower->namePlayer);
  EXPECT_FALSE(scene_.knockOutBanner->gameObject().activeInHierarchy()) << "nothing of play over the card";
}

}  // namespace
