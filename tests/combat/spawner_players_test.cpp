// The spawner's minion steps: the minion list with its skins, play beginning for every
// minion, and the knock-outs that report the player's loss once and the player's win.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>

#include "arena/shape_rectangle.h"
#include "arena/spawner_in_polygon.h"
#include "combat/ai.h"
#include "combat/player.h"
#include "combat/session_hooks.h"
#include "combat/spawner_players.h"
#include "engine/core/game_object.h"
#include "tests/combat/minion_test_scene.h"

namespace discarena {
namespace {

using engine::GameObject;
using minion_scene::MinionWorld;

constexpr int kSkins = 8;

class SpawnerPlayersTest : public ::testing::Test {
 protected:
  // `height`: of every spawn point (the floor's top is at 0).
  void Build(int aiCount, float height = 0) {
    minion_scene::MakeFloor(scene.world);
    GameObject* area = scene.world.CreateGameObject("Shape");
    auto* rectangle = area->AddComponent<ShapeRectangle>();
    rectangle->SetWidthHeight(30, 30);
    GameObject* spawnerObject = scene.world.CreateGameObject("Spawner");
    steps = spawnerObject->AddComponent<SpawnerPlayers>();
    spawner = spawnerObject->AddComponent<SpawnerInPolygon>();
    spawner->shape = rectangle;
    spawner->playerGenerator = minion_scene::PlayerTemplate(kSkins);
    spawner->gameObjectToSpawnersFirst.emplace_back("Ai", minion_scene::AiTemplate(kSkins));
    auto& pool = spawner->gameObjectToSpawnersFirst.back();
    pool.Quantity = float(aiCount);
    pool.reInstantiate = true;
    pool.offsetY = height;
    spawner->offsetPlayer = height;
    SessionHooks& hooks = SessionHooks::Of(scene.world);
    hooks.lose = [this](bool isFinal) { losses.push_back(isFinal); };
    hooks.win = [this](int multiple) { wins.push_back(multiple); };
    steps->prepareAi = [this](Ai&) { ++prepared; };
    spawner->InitPLayer();
  }

  // Knocks out the minion at `index` of the list, the way a disc does.
  void KnockOut(Minion* minion) {
    ASSERT_NE(minion, nullptr);
    minion->KillYouSelf({0, 0, 1});
    scene.Step(1);
  }
  Ai* AiAt(size_t index) { return dynamic_cast<Ai*>(spawner->players.at(index).get()); }

  MinionWorld scene;
  SpawnerInPolygon* spawner = nullptr;
  SpawnerPlayers* steps = nullptr;
  std::vector<bool> losses;
  std::vector<int> wins;
  int prepared = 0;
};

TEST_F(SpawnerPlayersTest, BuildsThePlayerFirstListWithDistinctSkins) {
  Build(kSkins - 1);
  ASSERT_EQ(spawner->players.size(), size_t(kSkins));
  ASSERT_TRUE(spawner->youPlayer);
  EXPECT_EQ(spawner->players.front().get(), spawner->youPlayer.get());
  EXPECT_EQ(spawner->youPlayer->namePlayer, "you");
  EXPECT_EQ(prepared, kSkins - 1);
  std::set<int> skins;
  for (auto& minion : spawner->players) skins.insert(minion->skinIndex);
  EXPECT_EQ(skins.size(), size_t(kSkins));
  EXPECT_GE(*skins.begin(), 0);
  EXPECT_LT(*skins.rbegin(), kSkins);
}

TEST_F(SpawnerPlayersTest, MoreMinionsThanSkinsShareSkinsEvenly) {
  Build(kSkins + 3);
  ASSERT_EQ(spawner->players.size(), size_t(kSkins + 4));
  std::map<int, int> uses;
  for (auto& minion : spawner->players) ++uses[minion->skinIndex];
  EXPECT_EQ(uses.size(), size_t(kSkins));
  for (auto& [skin, count] : uses) EXPECT_LE(count, 2) << "skin " << skin;
  for (size_t i = 0; i + kSkins < spawner->players.size(); ++i)
    EXPECT_EQ(spawner->players[i]->skinIndex, spawner->players[i + kSkins]->skinIndex);
}

// With its own skin the player keeps it on every level, and even a crowd of AI minions, more
// than there are skins, never wears it.
TEST_F(SpawnerPlayersTest, ThePlayersOwnSkinIsDealtToNoAi) {
  Build(kSkins + 3);
  steps->playerSkin = 5;
  for (int level = 0; level < 2; ++level) {
    spawner->InitPLayer();
    ASSERT_EQ(spawner->players.size(), size_t(kSkins + 4));
    EXPECT_EQ(spawner->youPlayer->skinIndex, 5);
    std::map<int, int> uses;
    for (size_t i = 1; i < spawner->players.size(); ++i) ++uses[spawner->players[i]->skinIndex];
    EXPECT_EQ(uses.count(5), 0u);
    EXPECT_EQ(uses.size(), size_t(kSkins - 1)) << "the AI minions share every other skin";
  }
}

// Spawn points far above the floor (out of reach of the scattered probes) still end on it.
class SpawnHeight : public SpawnerPlayersTest, public ::testing::WithParamInterface<float> {};

TEST_P(SpawnHeight, EveryMinionStartsOnTheFloor) {
  Build(6, GetParam());
  scene.Step(1);
  ASSERT_EQ(spawner->players.size(), 7u);
  for (auto& minion : spawner->players) EXPECT_NEAR(minion->transform().position().y, 0, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Heights, SpawnHeight, ::testing::Values(0.0f, 2.0f, 6.0f));

TEST_F(SpawnerPlayersTest, PlayBeginsForEveryMinion) {
  Build(3);
  scene.Step(1);
  EXPECT_EQ(AiAt(1)->timer, std::numeric_limits<float>::infinity());
  scene.StepSeconds(0.5f);
  spawner->Init();
  for (auto& minion : spawner->players) EXPECT_TRUE(minion->canPlay);
  for (size_t i = 1; i < spawner->players.size(); ++i) EXPECT_FLOAT_EQ(AiAt(i)->timer, scene.time());
  EXPECT_TRUE(spawner->hasInit());
}

TEST_F(SpawnerPlayersTest, ThePlayersKnockOutReportsLoseOnceAndNoWinLater) {
  Build(3);
  scene.Step(1);
  spawner->Init();
  Player* you = spawner->youPlayer.get();
  engine::Ref<GameObject> youObject(&you->gameObject());
  KnockOut(you);
  EXPECT_EQ(losses, std::vector<bool>{false});
  EXPECT_FALSE(spawner->youPlayer);
  EXPECT_FALSE(youObject);  // destroyed at the end of the frame
  EXPECT_EQ(spawner->players.size(), 3u);
  EXPECT_TRUE(spawner->hasInit());

  KnockOut(AiAt(0));
  EXPECT_TRUE(spawner->hasInit());
  KnockOut(AiAt(0));
  EXPECT_EQ(spawner->players.size(), 1u);
  EXPECT_FALSE(spawner->hasInit());  // decided: respawns stop
  EXPECT_TRUE(wins.empty());
  EXPECT_EQ(losses.size(), 1u);
}

TEST_F(SpawnerPlayersTest, TheLastAiFallingReportsWinOnce) {
  Build(3);
  scene.Step(1);
  spawner->Init();
  KnockOut(AiAt(1));
  KnockOut(AiAt(1));
  EXPECT_TRUE(wins.empty());
  EXPECT_TRUE(spawner->hasInit());
  KnockOut(AiAt(1));
  EXPECT_EQ(wins, std::vector<int>{1});
  EXPECT_FALSE(spawner->hasInit());
  ASSERT_EQ(spawner->players.size(), 1u);
  EXPECT_EQ(spawner->players.front().get(), spawner->youPlayer.get());
  EXPECT_TRUE(losses.empty());
  // The knocked-out AI minions went back to their pool (destroyed: it re-instantiates).
  EXPECT_TRUE(spawner->FindPool("Ai")->usedList().empty());
}

}  // namespace
}  // namespace discarena
