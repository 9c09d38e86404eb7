// A level with AI minions only, seeded, played headless to its end: one minion left standing,
// respawns stopped, and the knock-outs counted by the winners' kill counters.

#include <gtest/gtest.h>

#include "combat/ai.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "tests/combat/ai_level.h"

namespace discarena {
namespace {

struct LevelCase {
  int level;
  int ais;
  std::uint64_t seed;
};

class AiLevelTest : public ::testing::TestWithParam<LevelCase> {
 protected:
  void SetUp() override {
    world.MakeCurrent();
    engine::Log::SetQuiet(true);
    SessionHooks::Reset();
    engine::Random::InitState(GetParam().seed);
  }
  void TearDown() override { SessionHooks::Reset(); }
  engine::World world;
};

TEST_P(AiLevelTest, PlaysToItsEnd) {
  const LevelCase& run = GetParam();
  ai_level::AiLevel level = ai_level::StartAiLevel(world, run.level, run.ais);
  ASSERT_EQ(level.spawner().players.size(), size_t(run.ais));
  for (auto& minion : level.spawner().players) ASSERT_TRUE(minion->canPlay);
  world.StepFrames(66, 1.0f / 60);  // the last launch routines end 3.05 s into the countdown
  for (auto& minion : level.spawner().players) ASSERT_TRUE(minion->gameObject().activeSelf()) << "every AI is shown";

  const int limit = 60 * 600;  // ten minutes of game time
  int frames = 0;
  while (!level.decided() && frames < limit) {
    world.StepFrames(1, 1.0f / 60);
    ++frames;
  }
  ASSERT_TRUE(level.decided()) << "still " << level.spawner().players.size() << " minions after " << frames / 60 << " s";
  EXPECT_FALSE(level.spawner().hasInit());
  ASSERT_EQ(level.spawner().players.size(), 1u);
  int kills = 0;
  for (auto* ai : world.FindObjectsOfType<Ai>(true)) kills += ai->killed;
  EXPECT_GE(kills, 1);
  std::printf("level %d, %d AI minions: decided after %.1f s\n", run.level, run.ais, frames / 60.0);
}

INSTANTIATE_TEST_SUITE_P(Seeded, AiLevelTest, ::testing::Values(LevelCase{1, 4, 3}, LevelCase{8, 6, 7}));

}  // namespace
}  // namespace discarena
