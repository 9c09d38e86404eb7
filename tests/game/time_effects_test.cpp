// Hit-stop and slow motion: their real-time lengths, and the pause keeping the clock to itself.
#include "game/time_effects.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/game_manager.h"
#include "session_fixture.h"

namespace game_test {
namespace {

using discarena::TimeEffects;

TEST_F(SessionTest, HitStopAndSlowMotionRunOnRealTimeAndLeaveThePauseAlone) {
  Build();
  auto* effects = world_->CreateGameObject("TimeEffects")->AddComponent<TimeEffects>();
  ASSERT_EQ(TimeEffects::instance.get(), effects);

  effects->HitStop(0.08f);
  Run(0.05);
  EXPECT_LT(engine::Time::timeScale(), 0.1f);
  Run(0.05);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "over after 80 ms of real time";

  effects->SlowMotion(0.3f, 1.0f);
  Run(0.5);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
  // Paused in the middle: the pause holds the clock at 0 as long as it lasts, and the rest of
  // the slow motion plays after it.
  manager_->Pause();
  Run(2.0);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  manager_->Pause();
  Run(0.1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
  Run(0.5);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  // An effect cleared while paused leaves the paused clock at 0.
  effects->SlowMotion(0.3f, 1.0f);
  manager_->Pause();
  effects->Clear();
  Run(0.2);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  manager_->Pause();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace game_test
