#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/physics/physics_system.h"
#include "tests/engine/physics/physics_scene.h"

using namespace engine;
using namespace physics_test;

namespace {

// A minion: kinematic body with a capsule, and a sight sphere trigger on a child object.
GameObject* MakeMinion(World& world, const std::string& name, Vector3 position, float sightRadius) {
  GameObject* minion = world.CreateGameObject(name);
  minion->SetTag("Player");
  minion->SetLayer(Layers::NameToLayer("Player"));
  minion->transform().SetPosition(position);
  minion->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* capsule = minion->AddComponent<CapsuleCollider>();
  capsule->SetCenter({0, 1, 0});
  GameObject* sight = world.CreateGameObject("Sight", &minion->transform());
  auto* sphere = sight->AddComponent<SphereCollider>();
  sphere->SetIsTrigger(true);
  sphere->SetRadius(sightRadius);
  return minion;
}

GameObject* MakeOrb(World& world, const std::string& name, Vector3 position) {
  GameObject* orb = world.CreateGameObject(name);
  orb->SetTag("Orb");
  orb->transform().SetPosition(position);
  auto* sphere = orb->AddComponent<SphereCollider>();
  sphere->SetIsTrigger(true);
  return orb;
}

// A 4-unit trigger box at the origin that logs what reaches it.
GameObject* MakeZone(World& world) {
  GameObject* zone = world.CreateGameObject("Zone");
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({4, 4, 4});
  zone->AddComponent<ContactLog>();
  return zone;
}

TEST(Triggers, EnterStayAndExitReachBothSidesWithTheOtherCollider) {
  World world;
  GameObject* minion = MakeMinion(world, "Minion", {0, 0, 0}, 3.0f);
  minion->AddComponent<StepMover>()->step = {0.2f, 0, 0};
  GameObject* orb = MakeOrb(world, "Orb", {5, 1, 0});
  MakeWall(world, "Wall", {5, 0.5f, 2.9f}, {1, 1, 0.2f});
  // Static against static never reports: an orb inside a wall, away from the minion's path.
  GameObject* buried = MakeOrb(world, "Buried", {40, 0, 0});
  MakeWall(world, "Block", {40, 0, 0}, {2, 2, 2});
  auto* minionLog = minion->AddComponent<ContactLog>();
  auto* orbLog = orb->AddComponent<ContactLog>();
  auto* buriedLog = buried->AddComponent<ContactLog>();

  world.StepFrames(90, kFrame);  // 75 steps: the minion walks to x = 15

  // The orb hears the sight volume first, then the body's capsule passing through it.
  EXPECT_EQ(orbLog->Changes(), (std::vector<std::string>{"TriggerEnter:Sight", "TriggerEnter:Minion",
                                                         "TriggerExit:Minion", "TriggerExit:Sight"}));
  EXPECT_GT(orbLog->Count("TriggerStay"), 20);
  // The minion's object hears the contacts of its child's trigger too, each with the other's tag.
  std::vector<std::string> orbTags, wallTags;
  for (auto& e : minionLog->entries) {
    if (e.what == "TriggerStay") continue;
    (e.otherTag == "Orb" ? orbTags : wallTags).push_back(e.what);
  }
  EXPECT_EQ(orbTags, (std::vector<std::string>{"TriggerEnter", "TriggerEnter", "TriggerExit", "TriggerExit"}));
  EXPECT_EQ(wallTags, (std::vector<std::string>{"TriggerEnter", "TriggerExit"}));
  EXPECT_TRUE(buriedLog->entries.empty());
}

enum class Leave { Deactivate, DisableCollider, Destroy, DestroyImmediate };

class LeavingATrigger : public ::testing::TestWithParam<Leave> {};

TEST_P(LeavingATrigger, SendsTheExitAtOnce) {
  const Leave how = GetParam();
  World world;
  GameObject* zone = MakeZone(world);
  auto* zoneLog = zone->GetComponent<ContactLog>();
  GameObject* visitor = MakeDisc(world, "Visitor", {0.5f, 0, 0}, 0.3f, {0, 0, 0});
  auto* visitorLog = visitor->AddComponent<ContactLog>();
  world.StepFrames(3, kFrame);
  ASSERT_EQ(zoneLog->Changes(), (std::vector<std::string>{"TriggerEnter:Visitor"}));

  switch (how) {
    case Leave::Deactivate: visitor->SetActive(false); break;
    case Leave::DisableCollider: visitor->GetComponent<SphereCollider>()->SetEnabled(false); break;
    case Leave::Destroy: Destroy(visitor); break;
    case Leave::DestroyImmediate: DestroyImmediate(visitor); break;
  }
  // Delivered during the call, while the visitor is still readable.
  EXPECT_EQ(zoneLog->Changes(), (std::vector<std::string>{"TriggerEnter:Visitor", "TriggerExit:Visitor"}));
  size_t heard = zoneLog->entries.size();
  world.StepFrames(3, kFrame);
  EXPECT_EQ(zoneLog->entries.size(), heard);

  if (how == Leave::Deactivate || how == Leave::DisableCollider) {
    EXPECT_EQ(visitorLog->Count("TriggerExit"), 0);  // the leaving side hears nothing
    if (how == Leave::Deactivate) visitor->SetActive(true);
    else visitor->GetComponent<SphereCollider>()->SetEnabled(true);
    world.StepFrames(3, kFrame);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingATrigger,
                         ::testing::Values(Leave::Deactivate, Leave::DisableCollider, Leave::Destroy,
                                           Leave::DestroyImmediate));

TEST(Triggers, AVolumeSwitchedOffTellsWhatWasInside) {
  World world;
  GameObject* minion = MakeMinion(world, "Minion", {0, 0, 0}, 5.0f);
  auto* minionLog = minion->AddComponent<ContactLog>();
  GameObject* orbs[3];
  for (int i = 0; i < 3; ++i) orbs[i] = MakeOrb(world, "Orb" + std::to_string(i), {float(i) - 1, 1, 3});
  auto* orbLog = orbs[0]->AddComponent<ContactLog>();
  world.StepFrames(3, kFrame);
  EXPECT_EQ(minionLog->Count("TriggerEnter"), 3);

  minion->transform().Find("Sight")->gameObject().SetActive(false);
  EXPECT_EQ(orbLog->Changes(), (std::vector<std::string>{"TriggerEnter:Sight", "TriggerExit:Sight"}));
  EXPECT_EQ(minionLog->Count("TriggerExit"), 0);
  EXPECT_EQ(world.GetSystem<PhysicsSystem>()->colliderCount(), 4);  // capsule and three orbs
}

// Overlaps of objects at rest are not tested again at every step, so each row changes something
// about a resting pair between two steps (its broadphase pair dropped and made again, a side moved
// or resized, the pair ignored) and checks what the zone hears after it.
TEST(Triggers, ARestingOverlapFollowsChangesToEitherSide) {
  struct Row {
    const char* what;
    std::function<void(GameObject& zone, GameObject& visitor)> change;
    bool stillInside;
  };
  const Row rows[] = {
      {"nothing changes", [](GameObject&, GameObject&) {}, true},
      {"visitor resized, still inside", [](GameObject&, GameObject& v) { v.GetComponent<SphereCollider>()->SetRadius(0.35f); }, true},
      {"zone resized, still around it", [](GameObject& z, GameObject&) { z.GetComponent<BoxCollider>()->SetSize({5, 5, 5}); }, true},
      {"visitor nudged inside", [](GameObject&, GameObject& v) { v.transform().Translate({0.1f, 0, 0}); }, true},
      {"zone shrunk away from it", [](GameObject& z, GameObject&) { z.GetComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f}); }, false},
      {"zone moved far off", [](GameObject& z, GameObject&) { z.transform().SetPosition({60, 0, 0}); }, false},
      {"visitor moved just outside", [](GameObject&, GameObject& v) { v.transform().SetPosition({2.4f, 0, 0}); }, false},
      {"pair ignored", [](GameObject& z, GameObject& v) {
         Physics::IgnoreCollision(z.GetComponent<BoxCollider>(), v.GetComponent<SphereCollider>());
       }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    World world;
    GameObject* zone = MakeZone(world);
    auto* zoneLog = zone->GetComponent<ContactLog>();
    GameObject* visitor = MakeDisc(world, "Visitor", {0.5f, 0, 0}, 0.3f, {0, 0, 0});
    world.StepFrames(6, kFrame);
    ASSERT_EQ(zoneLog->Changes(), (std::vector<std::string>{"TriggerEnter:Visitor"}));
    const int stays = zoneLog->Count("TriggerStay");
    EXPECT_GT(stays, 0);
    auto* physics = world.GetSystem<PhysicsSystem>();
    const auto before = physics->stepCount();

    row.change(*zone, *visitor);
    world.StepFrames(6, kFrame);
    if (row.stillInside) {
      EXPECT_EQ(zoneLog->Changes(), (std::vector<std::string>{"TriggerEnter:Visitor"}));
      EXPECT_EQ(zoneLog->Count("TriggerStay"), stays + int(physics->stepCount() - before)) << "a stay at every step";
    } else {
      EXPECT_EQ(zoneLog->Changes(), (std::vector<std::string>{"TriggerEnter:Visitor", "TriggerExit:Visitor"}));
      EXPECT_EQ(zoneLog->Count("TriggerStay"), stays);
      EXPECT_EQ(zoneLog->entries.back().what, "TriggerExit");
    }
  }
}

// Ignoring ends the overlap, and lifting it brings it back, while neither side moves.
TEST(Triggers, IgnoringARestingPairEndsItAndLiftingItStartsItAgain) {
  World world;
  GameObject* zone = MakeZone(world);
  auto* box = zone->GetComponent<BoxCollider>();
  auto* zoneLog = zone->GetComponent<ContactLog>();
  GameObject* visitor = MakeDisc(world, "Visitor", {0.5f, 0, 0}, 0.3f, {0, 0, 0});
  auto* sphere = visitor->GetComponent<SphereCollider>();
  world.StepFrames(3, kFrame);
  Physics::IgnoreCollision(box, sphere);
  world.StepFrames(3, kFrame);
  Physics::IgnoreCollision(box, sphere, false);
  world.StepFrames(3, kFrame);
  EXPECT_EQ(zoneLog->Changes(), (std::vector<std::string>{"TriggerEnter:Visitor", "TriggerExit:Visitor",
                                                          "TriggerEnter:Visitor"}));
}

// A solid part leaves its body's compound for a body of its own, and that body takes it far
// away at once: the broadphase never pairs the new body with the zone, yet the zone hears it go.
TEST(Triggers, APartTakenByANewBodyAndCarriedOffLeavesTheZone) {
  World world;
  GameObject* zone = MakeZone(world);
  auto* zoneLog = zone->GetComponent<ContactLog>();
  GameObject* carrier = world.CreateGameObject("Carrier");
  carrier->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* part = world.CreateGameObject("Part", &carrier->transform());
  part->transform().SetLocalPosition({0.5f, 0, 0});
  part->AddComponent<SphereCollider>()->SetRadius(0.3f);
  world.StepFrames(6, kFrame);
  ASSERT_EQ(zoneLog->Changes(), (std::vector<std::string>{"TriggerEnter:Part"}));
  part->AddComponent<Rigidbody>()->SetIsKinematic(true);
  part->transform().SetPosition({60, 0, 0});
  world.StepFrames(6, kFrame);
  EXPECT_EQ(zoneLog->Changes(), (std::vector<std::string>{"TriggerEnter:Part", "TriggerExit:Part"}));
}

// A static collider is looked at again only when some watched transform changed since the last
// look. Each row moves a resting static trigger zone (under two plain parent objects) in another
// way between steps and checks that the next step sees it where it is now.
TEST(Triggers, AStaticMovedAfterRestingIsJudgedWhereItIsNow) {
  struct Scene {
    World world;
    GameObject* base;
    GameObject* zone;
    ContactLog* log;
    Scene() {
      base = world.CreateGameObject("Base");
      GameObject* mid = world.CreateGameObject("Mid", &base->transform());
      zone = MakeZone(world);
      zone->transform().SetParent(&mid->transform());
      log = zone->GetComponent<ContactLog>();
      MakeDisc(world, "Visitor", {0.5f, 0, 0}, 0.3f, {0, 0, 0});
      world.StepFrames(6, kFrame);
    }
  };
  const Vector3 far{60, 0, 0};
  struct Row {
    const char* what;
    std::function<void(Scene&)> change;
    bool stillInside;
  };
  const Row rows[] = {
      {"its own transform moved", [&](Scene& s) { s.zone->transform().SetPosition(far); }, false},
      {"a grandparent moved twice", [&](Scene& s) {
         s.base->transform().SetPosition(far);
         s.base->transform().Translate({1, 0, 0});
       }, false},
      {"a grandparent moved, the zone read before the step", [&](Scene& s) {
         s.base->transform().SetPosition(far);
         EXPECT_TRUE(Near(s.zone->transform().position(), far));
       }, false},
      {"moved away, synced, moved back", [&](Scene& s) {
         s.zone->transform().SetPosition(far);
         Physics::SyncTransforms();
         RaycastHit hit;
         EXPECT_TRUE(Physics::Raycast(far + Vector3(0, 5, 0), {0, -1, 0}, hit, 10));
         s.zone->transform().SetPosition({0, 0, 0});
       }, true},
      {"put under a far object, local values kept", [&](Scene& s) {
         GameObject* away = s.world.CreateGameObject("Away");
         away->transform().SetPosition(far);
         s.zone->transform().SetParent(&away->transform(), false);
       }, false},
      {"turned and moved while another world steps", [&](Scene& s) {
         s.zone->transform().SetPositionAndRotation(far, Quaternion::Euler(0, 45, 0));
         Scene other;
         other.zone->transform().SetPosition({0.5f, 0, 0.5f});  // still around its visitor
         other.world.StepFrames(3, kFrame);
         EXPECT_EQ(other.log->Changes(), (std::vector<std::string>{"TriggerEnter:Visitor"}));
       }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scene scene;
    ASSERT_EQ(scene.log->Changes(), (std::vector<std::string>{"TriggerEnter:Visitor"}));
    row.change(scene);
    scene.world.StepFrames(3, kFrame);
    if (row.stillInside) {
      EXPECT_EQ(scene.log->Changes(), (std::vector<std::string>{"TriggerEnter:Visitor"}));
    } else {
      EXPECT_EQ(scene.log->Changes(), (std::vector<std::string>{"TriggerEnter:Visitor", "TriggerExit:Visitor"}));
    }
  }
}

}  // namespace
