/*
 * Checks the static `Physics` queries (rays, sphere casts and overlaps) against colliders placed
 * so that each expected distance can be worked out by hand. Most tests share one fixture, which
 * builds a fresh world with a row of objects along x and steps it one frame before the test body
 * runs. A test then picks targets by layer mask, trigger choice and range, and identifies what was
 * hit by its object's name. Several tests change a layer, a collider or the global trigger setting
 * and query again without stepping, so they also pin down that queries see such changes at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/engine/physics/physics_scene.h"

using namespace engine;
using namespace physics_test;

namespace {

// Along the x axis at height 1, from the origin: an "Ignore Raycast" box at 1.5, a trigger at 3,
// a minion's capsule at 6, a wall at 9 and another minion at 12.
class RayScene : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* skip = world.CreateGameObject("Skip");
    // Being on this layer keeps the box out of `Physics::DefaultRaycastLayers`, so only masks that
    // include the layer report it, at its near face 1.5 - 0.25 = 1.25.
    skip->SetLayer(Layers::NameToLayer("Ignore Raycast"));
    skip->transform().SetPosition({1.5f, 1, 0});
    skip->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    GameObject* sight = world.CreateGameObject("Sight");
    sight->transform().SetPosition({3, 1, 0});
    auto* sphere = sight->AddComponent<SphereCollider>();
    // Radius 1 around x = 3 makes the trigger span x = 2 to 4, so a ray from the origin meets it
    // at distance 2.
    sphere->SetRadius(1);
    sphere->SetIsTrigger(true);
    minion = AddMinion("Minion", 6);
    GameObject* wall = MakeWall(world, "Wall", {9, 1, 0}, {0.3f, 2, 2});
    // `MakeWall` sets only the tag, while the query masks select by layer, so the layer has to be
    // set here as well.
    wall->SetLayer(Layers::NameToLayer("Wall"));
    AddMinion("Other", 12);
    world.StepFrames(1, kFrame);
  }
  // The object stands at height 0 and its capsule is raised by 1, which centres it on the rays'
  // height. The body is kinematic so that gravity doesn't pull it off that line when the world
  // steps.
  GameObject* AddMinion(const char* name, float x) {
    GameObject* m = world.CreateGameObject(name);
    m->SetLayer(Layers::NameToLayer("Player"));
    m->transform().SetPosition({x, 0, 0});
    m->AddComponent<Rigidbody>()->SetIsKinematic(true);
    m->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    return m;
  }
  World world;
  // Kept for the test that switches this capsule off; the second minion is reached only by name.
  GameObject* minion = nullptr;
};

struct RayCase {
  const char* label;
  LayerMask mask;
  QueryTriggerInteraction triggers;
  const char* expected;  // name of the hit object, or null for no hit
  // Measured from x = 0 to the near face, so it doubles as the x of the expected hit point. The
  // row without a hit never reads it.
  float distance;
};

class RayMasks : public RayScene, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayMasks, HitTheNearestColliderTheMaskAndTriggerChoiceAllow) {
  const RayCase c = GetParam();
  RaycastHit hit;
  bool found = Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 100, c.mask, c.triggers);
  // The overload without a hit result must give the same answer for the same mask and trigger
  // choice.
  EXPECT_EQ(found, Physics::Raycast({0, 1, 0}, {1, 0, 0}, 100, c.mask, c.triggers));
  if (!c.expected) {
    EXPECT_FALSE(found);
    EXPECT_EQ(hit.collider, nullptr);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  EXPECT_TRUE(Near(hit.point, {c.distance, 1, 0}, 1e-3f)) << hit.point;
  EXPECT_TRUE(Near(hit.normal, Vector3::left(), 1e-3f)) << hit.normal;
  // Holds in this scene because each collider sits on the same object as its body, or has no body
  // at all; a collider on a child reports the body's transform instead, as the last test shows.
  // For the wall and the trigger both sides of the next check are null.
  EXPECT_EQ(hit.transform, &hit.collider->transform());
  EXPECT_EQ(hit.rigidbody, hit.collider->gameObject().GetComponent<Rigidbody>());
}

// The distances are centre minus half extent, for example 9 - 0.15 = 8.85 for the wall. The
// inverted mask still contains the "Ignore Raycast" layer, which is why that row stops at "Skip".
INSTANTIATE_TEST_SUITE_P(
    Cases, RayMasks,
    ::testing::Values(RayCase{"DefaultLayersWithTriggers", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, "Sight", 2},
                      RayCase{"DefaultLayersWithoutTriggers", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, "Minion", 5.5f},
                      RayCase{"EverythingWithoutTriggers", LayerMask::Everything(), QueryTriggerInteraction::Ignore, "Skip", 1.25f},
                      RayCase{"PlayersOnly", LayerMask::GetMask("Player"), QueryTriggerInteraction::Collide, "Minion", 5.5f},
                      RayCase{"AllButPlayersAndLooseObjects", ~LayerMask::GetMask("Player", "PhysicObject"), QueryTriggerInteraction::Ignore, "Skip", 1.25f},
                      RayCase{"WallsOnly", LayerMask::GetMask("Wall"), QueryTriggerInteraction::UseGlobal, "Wall", 8.85f},
                      RayCase{"NothingThere", LayerMask::GetMask("Water"), QueryTriggerInteraction::Collide, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RayScene, GlobalTriggerChoiceAppliesToUseGlobal) {
  RaycastHit hit;
  // With mask and trigger choice left at their defaults, the result depends on the global setting,
  // which the second cast sees switched off.
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Sight");
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Minion");
}

// A query whose mask leaves out every trigger's layer searches the solids only; a trigger that
// joins one of its layers, by a layer change or a new trigger, is found by the very next query.
TEST_F(RayScene, ATriggerEnteringTheMasksLayersIsFoundAtOnce) {
  const LayerMask players = LayerMask::GetMask("Player");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 100, players, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().name(), "Minion");

  GameObject* sight = world.Find("Sight");
  ASSERT_NE(sight, nullptr);
  sight->SetLayer(Layers::NameToLayer("Player"));
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 100, players, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().name(), "Sight");
  EXPECT_NEAR(hit.distance, 2, 1e-3f);
  // A hit on "Minion" is allowed here, since it shares the layer; only the trigger itself must not
  // come back. The name is read only after a successful cast, so a stale `hit` can't decide the
  // result.
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 100, players, QueryTriggerInteraction::Ignore) &&
               hit.collider->gameObject().name() == "Sight");

  GameObject* zone = world.CreateGameObject("Zone");
  zone->SetLayer(Layers::NameToLayer("Wall"));
  // The box's near face is at 0.8 - 0.1 = 0.7, well before the solid wall at 8.85 on the same
  // layer, so finding the wall would mean the new trigger was missed.
  zone->transform().SetPosition({0.8f, 1, 0});
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize({0.2f, 0.2f, 0.2f});
  box->SetIsTrigger(true);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 100, LayerMask::GetMask("Wall"), QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
}

TEST_F(RayScene, ARayFromInsideAColliderPassesThroughIt) {
  // The aiming ray of a minion starts inside its own capsule and finds the next minion.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({6, 1, 0}, {1, 0, 0}, hit, 10, LayerMask::GetMask("Player")));
  EXPECT_EQ(hit.collider->gameObject().name(), "Other");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  // The next capsule begins at 11.5, which is 5.5 away, so a range of 5.4 falls just short. A hit
  // here could only be the capsule the ray starts in.
  EXPECT_FALSE(Physics::Raycast({6, 1, 0}, {1, 0, 0}, 5.4f, LayerMask::GetMask("Player")));
}

TEST_F(RayScene, RaycastAllListsEveryHitNearestFirst) {
  auto hits = Physics::RaycastAll({0, 1, 0}, {2, 0, 0}, 20, LayerMask::Everything(), QueryTriggerInteraction::Collide);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.collider->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"Skip", "Sight", "Minion", "Wall", "Other"}));
  EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; }));
  // The default mask drops "Skip", so the two slots hold "Sight" and "Minion". The wall and
  // "Other" are also in range but don't fit, and the returned count stays at the array's size.
  RaycastHit two[2];
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 1, 0}, {1, 0, 0}, two, 2, 20), 2);
  EXPECT_EQ(two[1].collider->gameObject().name(), "Minion");
}

TEST_F(RayScene, SphereCastAndOverlapSphere) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.3f, {1, 0, 0}, hit, 20, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject().name(), "Minion");
  // The distance is how far the sphere's centre travels before its surface touches: 5.5 - 0.3 =
  // 5.2.
  EXPECT_NEAR(hit.distance, 5.2f, 0.02f);
  EXPECT_TRUE(Near(hit.normal, Vector3::left(), 0.02f)) << hit.normal;

  // Sorts the names so that the comparisons don't depend on the order in which overlaps are
  // returned.
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (auto* c : found) out.push_back(c->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
  };
  // The sphere covers x = 2.8 to 9.2 along the axis, reaching into the trigger (up to 4) and the
  // wall (from 8.85) but not "Other", which starts at 11.5. The second query loses the minion to
  // the mask and "Sight" to the trigger choice.
  EXPECT_EQ(names(Physics::OverlapSphere({6, 1, 0}, 3.2f)), (std::vector<std::string>{"Minion", "Sight", "Wall"}));
  EXPECT_EQ(names(Physics::OverlapSphere({6, 1, 0}, 3.2f, ~LayerMask::GetMask("Player"), QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"Wall"}));
}

TEST_F(RayScene, DisabledCollidersAreOutOfReachUntilEnabledAgain) {
  auto* capsule = minion->GetComponent<CapsuleCollider>();
  capsule->SetEnabled(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 20, LayerMask::GetMask("Player")));
  EXPECT_EQ(hit.collider->gameObject().name(), "Other");
  capsule->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 20, LayerMask::GetMask("Player")));
  EXPECT_EQ(hit.collider->gameObject().name(), "Minion");
}

// The colliders sit on child objects and the rigidbody on their parent, so a hit must give the
// child's collider together with the parent's body and transform. No frame is stepped, so the
// dynamic body is still where it was placed.
TEST(Queries, AHitOnAPartOfABodyNamesThePartAndTheBody) {
  World world;
  GameObject* body = world.CreateGameObject("Body");
  body->transform().SetPosition({5, 0, 0});
  auto* rigidbody = body->AddComponent<Rigidbody>();
  rigidbody->SetUseGravity(false);
  GameObject* arm = world.CreateGameObject("Arm", &body->transform());
  arm->transform().SetLocalPosition({0, 2, 0});
  arm->AddComponent<BoxCollider>();
  GameObject* leg = world.CreateGameObject("Leg", &body->transform());
  leg->AddComponent<SphereCollider>();
  RaycastHit hit;
  // At height 2 the ray meets only the arm, whose near face is at 5 - 0.5 = 4.5; the later ray at
  // height 0 meets the leg.
  ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Arm");
  EXPECT_EQ(hit.rigidbody, rigidbody);
  EXPECT_EQ(hit.transform, &body->transform());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Leg");
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 0}));  // no direction, no hit
}

}  // namespace
