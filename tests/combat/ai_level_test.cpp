// A level with AI minions only, seeded, played headless to its end: one minion left standing,
// respawns stopped, and the knock-outs counted by the winners' kill counters. The end game: the
// last two minions, far out of each other's sight, seek each other out and decide the level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "arena/shape_rectangle.h"
#include "combat/ai.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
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
    engine::Random::InitState(GetParam().seed);
  }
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

// Two AI minions put at opposite corners of a wide arena neither see each other nor meet by their
// roaming within sight: only the end game's hunt brings them into throwing range.
class AiEndGameTest : public AiLevelTest {};

TEST_P(AiEndGameTest, LastTwoSeekEachOtherOutAndDecideTheLevel) {
  const LevelCase& run = GetParam();
  ai_level::AiLevel level = ai_level::StartAiLevel(world, run.level, run.ais);
  world.StepFrames(66, 1.0f / 60);
  std::vector<engine::Ref<Ai>> ais;
  for (auto& minion : level.spawner().players) ais.emplace_back(dynamic_cast<Ai*>(minion.get()));
  ASSERT_EQ(ais.size(), 2u);
  const ShapeRectangle& shape = *level.scene.shape;
  const float sight = ais[0]->range() * 1.5f;
  ASSERT_GT(std::hypot(shape.width(), shape.height()) * 0.8f, sight * 2) << "the arena is too small to hide";
  const engine::Vector3 corners[2] = {{shape.minX() + shape.width() * 0.1f, 0, shape.minZ() + shape.height() * 0.1f},
                                      {shape.maxX() - shape.width() * 0.1f, 0, shape.maxZ() - shape.height() * 0.1f}};
  for (int i = 0; i < 2; ++i) {
    engine::NavMeshHit hit;
    ASSERT_TRUE(engine::NavMesh::SamplePosition(corners[i], hit, 6.0f, engine::NavMesh::AllAreas));
    ais[std::size_t(i)]->agent->Warp(hit.position);
    ais[std::size_t(i)]->transform().SetPosition(hit.position);
  }
  world.StepFrames(2, 1.0f / 60);
  // A knocked-out minion leaves play: the two have met.
  const auto apart = [&] {
    if (!ais[0] || !ais[1] || level.decided()) return 0.0f;
    return engine::Vector3::Distance(ais[0]->transform().position(), ais[1]->transform().position());
  };
  const float range = ais[0]->range();
  ASSERT_GT(apart(), sight * 1.5f);

  int frames = 0;
  float closest = apart();
  while (!level.decided() && frames < 60 * 30) {
    world.StepFrames(1, 1.0f / 60);
    ++frames;
    closest = std::min(closest, apart());
  }
  EXPECT_LT(closest, range) << "never within throwing range in " << frames / 60 << " s";
  while (!level.decided() && frames < 60 * 90) {
    world.StepFrames(1, 1.0f / 60);
    ++frames;
  }
  EXPECT_TRUE(level.decided()) << "both still standing after " << frames / 60 << " s";
}

INSTANTIATE_TEST_SUITE_P(Seeded, AiEndGameTest, ::testing::Values(LevelCase{30, 2, 1}, LevelCase{24, 2, 5}));

}  // namespace
}  // namespace discarena
