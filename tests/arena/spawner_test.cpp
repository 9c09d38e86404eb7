#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "arena/list_utility.h"
#include "arena/shape_circle.h"
#include "arena/shape_rectangle.h"
#include "arena/spawner_in_polygon.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

using namespace discarena;
using engine::GameObject;
using engine::Vector3;

namespace {

// Accepts nothing: every search for a point fails.
class NoShape : public Shape {
 public:
  // The bounds are ordinary, so points can be drawn; it is the constant refusal of PointIsInShape
  // that makes the search fail.
  float width() const override { return 10; }
  float height() const override { return 10; }
  float minX() const override { return -5; }
  float maxX() const override { return 5; }
  float minZ() const override { return -5; }
  float maxZ() const override { return 5; }
  bool PointIsInShape(Vector3) const override { return false; }
};

// Records the minion steps the spawner hands over.
class RecordingSteps : public SpawnerMinionSteps {
 public:
  void PlayerPlaced(SpawnerInPolygon&, GameObject& player) override { placed.push_back(player.name()); }
  void InitPlayers(SpawnerInPolygon&, GameObjectSpawnerBase& aiPool) override {
    aiPools.push_back(aiPool.name);
    // The count is taken at the moment of the call, which shows whether the pool had been filled
    // by then; reading it afterwards would not reveal the order.
    aiPlaced = int(aiPool.usedList().size());
  }
  void LetPlay(SpawnerInPolygon&) override { ++letPlay; }
  void ReturnPlayer(SpawnerInPolygon&, Minion* man) override { ++returned; }
  std::vector<std::string> placed, aiPools;
  // Starts at -1 so that a step that was not called differs from one called with an empty pool.
  int aiPlaced = -1, letPlay = 0, returned = 0;
};

// The build function adds nothing, as the spawner tests need just a named object.
engine::Prefab Thing(const char* name = "thing") {
  return {name, [](GameObject&) {}};
}

class SpawnerTest : public ::testing::Test {
 protected:
  // A fixed seed makes the random placement the same on each run.
  void SetUp() override { engine::Random::InitState(11); }

  // A 20 × 10 rectangle centred at the origin, with the spawner on the same object.
  SpawnerInPolygon* RectangleSpawner() {
    GameObject* arena = world.CreateGameObject("arena");
    GameObject* corner = world.CreateGameObject("corner", &arena->transform());
    corner->transform().SetPosition({10, 0, 5});
    auto* rectangle = arena->AddComponent<ShapeRectangle>();
    rectangle->node1 = corner->AddComponent<Node>();
    // The corner was assigned after the component was added, so the bounds must be computed before
    // the spawner draws points from them.
    rectangle->OnValidate();
    auto* spawner = arena->AddComponent<SpawnerInPolygon>();
    spawner->shape = rectangle;
    return spawner;
  }
  // Returns a reference to the entry in the spawner's own list, so later changes to Quantity or
  // the flags take effect at the next spawn. Quantity is a float because it can be a count or,
  // with useDensity, an amount per unit of area.
  GameObjectSpawner& AddPool(SpawnerInPolygon* spawner, const char* name, float quantity, bool second = false) {
    auto& pools = second ? spawner->gameObjectToSpawnersSecond : spawner->gameObjectToSpawnersFirst;
    // The prefab keeps its default name "thing", so an object called after its pool shows that the
    // spawner renamed it.
    pools.emplace_back(name, Thing());
    pools.back().Quantity = quantity;
    return pools.back();
  }
  // Identifiers tell a reused object from a new one with the same name. Each reference must be
  // live, since it is dereferenced.
  static std::vector<std::uint64_t> Ids(const std::vector<engine::Ref<GameObject>>& objects) {
    std::vector<std::uint64_t> ids;
    for (auto& object : objects) ids.push_back(object->instanceId());
    return ids;
  }

  engine::World world;
};

TEST_F(SpawnerTest, PlacesByCountInsideTheShapeUnderANamedParent) {
  SpawnerInPolygon* spawner = RectangleSpawner();
  // A count is truncated, not rounded: 3.9 gives 3 objects.
  AddPool(spawner, "Orb", 3.9f).offsetY = 0.5f;
  spawner->InitPLayer();
  const auto& used = spawner->gameObjectToSpawnersFirst[0].usedList();
  ASSERT_EQ(used.size(), 3u);
  for (auto& orb : used) {
    EXPECT_EQ(orb->name(), "Orb");
    EXPECT_TRUE(orb->activeSelf());
    EXPECT_EQ(orb->transform().parent()->gameObject().name(), "Orb_Spawner");
    EXPECT_FLOAT_EQ(orb->transform().position().y, 0.5f);
    EXPECT_TRUE(spawner->shape->PointIsInShape(orb->transform().position()));
  }
  EXPECT_TRUE(spawner->playerHasInit());
  // Placing the wave and starting play are separate states; only Init sets the second.
  EXPECT_FALSE(spawner->hasInit());
}

TEST_F(SpawnerTest, DensityMakesOneDrawPerUnitAndKeepsOnlyAcceptedPoints) {
  GameObject* arena = world.CreateGameObject("arena");
  auto* circle = arena->AddComponent<ShapeCircle>();
  circle->OnValidate();
  circle->SetRaduis(10);
  // The second validation is needed because SetRaduis leaves the bounds alone, and the draws are
  // made from the bounds.
  circle->OnValidate();
  auto* spawner = arena->AddComponent<SpawnerInPolygon>();
  spawner->shape = circle;
  GameObjectSpawner& pool = AddPool(spawner, "Orb", 0.1f);
  pool.useDensity = true;
  // Random rotation is turned off so that the replay below has to match two draws per attempt and
  // nothing more.
  pool.rotation = false;

  // Predicts the outcome by replaying the generator: x is drawn before z, and a rejected point is
  // dropped without another try. Swapping the two draws would pair the numbers differently and
  // could change the count.
  engine::Random::InitState(5);
  int accepted = 0;
  for (int draw = 0; draw < 40; ++draw) {  // trunc(20 × 20 × 0.1)
    const float x = engine::Random::Range(-10, 10);
    const float z = engine::Random::Range(-10, 10);
    if (circle->PointIsInShape({x, 0, z})) ++accepted;
  }
  engine::Random::InitState(5);
  spawner->InitPLayer();
  EXPECT_EQ(int(pool.usedList().size()), accepted);
  EXPECT_LT(accepted, 40);
  // A circle fills about 0.785 of its square, so roughly 31 of the 40 draws should be kept; the
  // limits are loose around that.
  EXPECT_GT(accepted, 20);
}

TEST_F(SpawnerTest, FailedSearchGivesTheZeroVector) {
  GameObject* arena = world.CreateGameObject("arena");
  auto* spawner = arena->AddComponent<SpawnerInPolygon>();
  spawner->shape = arena->AddComponent<NoShape>();
  EXPECT_EQ(spawner->GetPositionInPolygon(3), Vector3::zero());
  AddPool(spawner, "Orb", 2);
  spawner->InitPLayer();
  // With a plain count, a failed search does not drop the object: both are still placed, at the
  // zero vector.
  ASSERT_EQ(spawner->gameObjectToSpawnersFirst[0].usedList().size(), 2u);
  EXPECT_EQ(spawner->gameObjectToSpawnersFirst[0].usedList()[0]->transform().position(), Vector3::zero());
}

TEST_F(SpawnerTest, PreparingAgainReusesPooledObjectsFromTheEndOfTheFreeList) {
  SpawnerInPolygon* spawner = RectangleSpawner();
  GameObjectSpawner& pool = AddPool(spawner, "Orb", 3);
  spawner->InitPLayer();
  const std::vector<std::uint64_t> first = Ids(pool.usedList());
  pool.Quantity = 2;
  spawner->InitPLayer();
  // Cleared into the free list in used order (a, b, c); reuse takes c, then b.
  EXPECT_EQ(Ids(pool.usedList()), (std::vector<std::uint64_t>{first[2], first[1]}));
  EXPECT_EQ(Ids(pool.freeList()), (std::vector<std::uint64_t>{first[0]}));
  EXPECT_FALSE(pool.freeList()[0]->activeSelf());
  for (auto& orb : pool.usedList()) EXPECT_TRUE(orb->activeSelf());
}

TEST_F(SpawnerTest, ReturnedObjectsRespawnOneFramePerPoolAfterRespawnTime) {
  SpawnerInPolygon* spawner = RectangleSpawner();
  GameObjectSpawner& pool = AddPool(spawner, "Orb", 3);
  spawner->InitPLayer();
  world.StepFrames(3, 0.1f);
  // No respawns before play begins.
  spawner->ReturnGameObject(pool.usedList()[0].get());
  // Six seconds pass, more than the five-second wait, yet the object stays in the free list
  // because Init has not been called.
  world.StepFrames(60, 0.1f);
  EXPECT_EQ(pool.usedList().size(), 2u);

  spawner->Init();
  ASSERT_TRUE(spawner->hasInit());
  EXPECT_EQ(pool.usedList().size(), 2u) << "Init keeps the prepared wave as it stands";
  world.Step(0.1f);
  EXPECT_EQ(pool.usedList().size(), 3u) << "the overdue respawn runs once play has begun";

  const double collected = engine::Time::timeAsDouble();
  spawner->ReturnGameObject(pool.usedList()[0].get());
  // Index 0 again is a different object, since the first return has already shortened the used
  // list.
  spawner->ReturnGameObject(pool.usedList()[0].get());
  EXPECT_EQ(pool.usedList().size(), 1u);
  EXPECT_EQ(pool.freeList().size(), 2u);
  while (engine::Time::timeAsDouble() + 0.1 <= collected + 5) world.Step(0.1f);
  // The loop stops while the next frame would still pass the five-second mark, so nothing has come
  // back yet.
  EXPECT_EQ(pool.usedList().size(), 1u);
  world.Step(0.1f);
  ASSERT_EQ(pool.usedList().size(), 2u);
  // The respawned object is appended to the used list, which is why index 1 is the one to check.
  EXPECT_TRUE(spawner->shape->PointIsInShape(pool.usedList()[1]->transform().position()));
  world.Step(0.1f);
  EXPECT_EQ(pool.usedList().size(), 3u) << "the second collected object comes back one frame later";

  spawner->ReturnGameObject(pool.usedList()[0].get());
  spawner->EndPlay();
  // Eight seconds is well past the wait, so the missing object is down to EndPlay and not to a
  // timer still running.
  world.StepFrames(80, 0.1f);
  EXPECT_EQ(pool.usedList().size(), 2u) << "respawns stop once play is decided";
}

TEST_F(SpawnerTest, ReInstantiateDestroysReturnedObjectsAndRespawnsFreshNamedOnes) {
  SpawnerInPolygon* spawner = RectangleSpawner();
  GameObjectSpawner& pool = AddPool(spawner, "Ai", 1);
  pool.reInstantiate = true;
  pool.respawnTime = 1;
  spawner->InitPLayer();
  spawner->Init();
  // Holds a reference that turns false on destruction; a raw pointer could not be tested after the
  // frame ends.
  engine::Ref<GameObject> first = pool.usedList()[0];
  spawner->ReturnGameObject(first.get());
  world.Step(0.1f);
  EXPECT_FALSE(first) << "destroyed at the end of the frame";
  // A destroyed object must not stay in the free list, or a later respawn could pick it up.
  EXPECT_TRUE(pool.freeList().empty());
  // Another 1.5 seconds exceeds the respawn time of 1 set above.
  world.StepFrames(15, 0.1f);
  ASSERT_EQ(pool.usedList().size(), 1u);
  EXPECT_EQ(pool.usedList()[0]->name(), "Ai");
}

TEST_F(SpawnerTest, ReturnGoesByExactNameAndIgnoresStrangersAndSecondReturns) {
  SpawnerInPolygon* spawner = RectangleSpawner();
  GameObjectSpawner& pool = AddPool(spawner, "Orb", 2);
  spawner->InitPLayer();
  GameObject* orb = pool.usedList()[0].get();
  // Differs from the pool's name only in case, so a match that ignored case would take it in.
  GameObject* stranger = world.CreateGameObject("orb");
  spawner->ReturnGameObject(stranger);
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_EQ(pool.usedList().size(), 2u);
  spawner->ReturnGameObject(orb);
  spawner->ReturnGameObject(orb);
  EXPECT_EQ(pool.freeList().size(), 1u);
  // The second return must not queue another timer either, or one object would cause two respawns.
  EXPECT_EQ(pool.respawnTimer().size(), 1u);
  EXPECT_FALSE(orb->activeSelf());
}

TEST_F(SpawnerTest, GroupPoolDrawsATemplatePerObject) {
  SpawnerInPolygon* spawner = RectangleSpawner();
  spawner->gameObjectGroupToSpawnersFirst.emplace_back(
      "Star", std::vector<engine::Prefab>{{"small", [](GameObject& o) { o.SetTag("small"); }},
                                          {"big", [](GameObject& o) { o.SetTag("big"); }}});
  // With 40 objects and two templates, a draw per object is all but certain to produce both tags;
  // one draw for the whole pool would give a single tag.
  spawner->gameObjectGroupToSpawnersFirst[0].Quantity = 40;
  spawner->InitPLayer();
  std::set<std::string> tags;
  for (auto& star : spawner->gameObjectGroupToSpawnersFirst[0].usedList()) {
    EXPECT_EQ(star->name(), "Star");
    tags.insert(star->tag());
  }
  EXPECT_EQ(tags, (std::set<std::string>{"big", "small"}));
}

TEST_F(SpawnerTest, ClearingRaisesTheNotificationRenewsRagdollsAndSkipsDisabledPools) {
  SpawnerInPolygon* spawner = RectangleSpawner();
  AddPool(spawner, "Orb", 2);
  GameObjectSpawner& off = AddPool(spawner, "Off", 2);
  off.enable = false;
  int clears = 0;
  spawner->onSpawneClear.Subscribe([&] { ++clears; });
  engine::Ref<GameObject> ragdolls = spawner->ragdollParent;
  ASSERT_TRUE(ragdolls);
  // Gives the old parent a child, so the zero child count below shows that a new parent replaced
  // it.
  world.CreateGameObject("ragdoll", &ragdolls->transform());
  spawner->ClearAllObjectSpawner();
  EXPECT_EQ(clears, 1);
  // The old parent is destroyed at the end of the frame, so a step is needed before its reference
  // turns false.
  world.Step(0.02f);
  EXPECT_FALSE(ragdolls);
  ASSERT_TRUE(spawner->ragdollParent);
  EXPECT_EQ(spawner->ragdollParent->name(), "ragdoll_Parent");
  EXPECT_EQ(spawner->ragdollParent->transform().parent(), &spawner->transform());
  EXPECT_EQ(spawner->ragdollParent->transform().childCount(), 0);
  spawner->InitPLayer();
  // InitPLayer clears before it places, which raises the notification a second time.
  EXPECT_EQ(clears, 2);
  EXPECT_TRUE(off.usedList().empty());
}

TEST_F(SpawnerTest, MinionStepsRunAtTheirPlacesAndThePlayerIsRenewed) {
  SpawnerInPolygon* spawner = RectangleSpawner();
  // The steps component goes on the spawner's own object, before InitPLayer, so the calls can
  // reach it.
  auto* steps = spawner->gameObject().AddComponent<RecordingSteps>();
  spawner->playerGenerator = Thing("player");
  AddPool(spawner, "Ai", 3);
  int finished = 0;
  spawner->onSpawneFin.Subscribe([&] { ++finished; });
  spawner->InitPLayer();
  EXPECT_EQ(steps->placed, (std::vector<std::string>{"player"}));
  EXPECT_EQ(steps->aiPools, (std::vector<std::string>{"Ai"}));
  EXPECT_EQ(steps->aiPlaced, 3) << "the AI pool is placed before the minion list is built";
  // Kept as a reference because the second InitPLayer replaces playerObject.
  engine::Ref<GameObject> player = spawner->playerObject;
  ASSERT_TRUE(player);
  EXPECT_FLOAT_EQ(player->transform().position().y, 2);
  EXPECT_EQ(player->transform().parent(), &spawner->transform());

  spawner->InitPLayer();
  world.Step(0.02f);
  EXPECT_FALSE(player) << "the previous player object is destroyed";
  EXPECT_TRUE(spawner->playerObject);

  spawner->Init();
  // The minion list stayed empty (the recorder fills nothing), so Init builds it again.
  EXPECT_EQ(steps->aiPools.size(), 3u);
  EXPECT_EQ(steps->letPlay, 1);
  EXPECT_EQ(finished, 1);
  // The recorder just counts and never touches the minion, so null is fine here.
  spawner->ReturnPlayer(nullptr);
  EXPECT_EQ(steps->returned, 1);
}

TEST(ListUtilityTest, ShuffleKeepsTheListAndMakesEveryOrderEquallyLikely) {
  engine::Random::InitState(3);
  std::map<std::vector<int>, int> seen;
  for (int run = 0; run < 6000; ++run) {
    std::vector<int> list{1, 2, 3};
    std::vector<int>& shuffled = ListUtility::Shuffle(list);
    EXPECT_EQ(&shuffled, &list);
    // The shuffle works in place, so the list itself is the key to count.
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u);
  // Three items have 6 orders, so 6000 runs should give about 1000 each. The standard deviation is
  // near 29, which puts the tolerance of 150 at about five deviations.
  for (auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);
  std::vector<int> empty;
  EXPECT_TRUE(ListUtility::Shuffle(empty).empty());
}

}  // namespace
