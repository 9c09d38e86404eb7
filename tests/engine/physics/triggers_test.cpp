#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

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

// Which colliders are inside, by name, from enters and exits alone (no stay callbacks).
class InsideLog : public Component {
 public:
  std::set<std::string> inside;
  void OnTriggerEnter(Collider& other) override { inside.insert(other.gameObject().name()); }
  void OnTriggerExit(Collider& other) override { inside.erase(other.gameObject().name()); }
};

// A pair is not tested again until its sides have travelled further than the gap (or depth) of
// its last test. Each row moves something near a static trigger sphere in its own way, in steps
// mostly far smaller than that gap; after every step the zone's enters and exits must agree with
// an exact query of what overlaps it right now. With stay callbacks heard and without.
class SkippedPairs : public ::testing::TestWithParam<bool> {};

TEST_P(SkippedPairs, HearEveryEnterAndExitInTheStepItHappens) {
  constexpr int kSteps = 400;
  constexpr int kHidden = 9;  // a layer the zone's layer ignores
  struct Scene {
    World world;
    GameObject* zone;
    InsideLog* log;
  };
  struct Row {
    const char* what;
    // Builds the visitor and returns what moves it before step k.
    std::function<std::function<void(int)>(Scene&)> make;
  };
  auto kinematic = [](Scene& s, const char* name, Vector3 at) {
    GameObject* body = s.world.CreateGameObject(name);
    body->transform().SetPosition(at);
    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    return body;
  };
  auto part = [](Scene& s, GameObject* body, const char* name, Vector3 local, float radius, bool trigger) {
    GameObject* child = s.world.CreateGameObject(name, &body->transform());
    child->transform().SetLocalPosition(local);
    auto* sphere = child->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetIsTrigger(trigger);
  };
  const Row rows[] = {
      {"a capsule creeping in and out", [&](Scene& s) -> std::function<void(int)> {
         GameObject* body = kinematic(s, "Capsule", {3.4f, 0, 0});
         body->AddComponent<CapsuleCollider>()->SetRadius(0.5f);
         return [body](int k) { body->transform().SetPosition({2.6f + 0.9f * std::cos(k * 0.04f), 0, 0}); };
       }},
      {"a long box turning about its still centre", [&](Scene& s) -> std::function<void(int)> {
         GameObject* body = kinematic(s, "Box", {4, 0, 0});
         body->AddComponent<BoxCollider>()->SetSize({5, 0.2f, 0.2f});
         return [body](int k) { body->transform().SetRotation(Quaternion::Euler(0, 1.3f * k, 0)); };
       }},
      {"two spheres of one body swinging round", [&](Scene& s) -> std::function<void(int)> {
         GameObject* body = kinematic(s, "Pair", {3.2f, 0, 0});
         part(s, body, "Near", {-1.4f, 0, 0}, 0.2f, false);
         part(s, body, "Far", {1.4f, 0, 0}, 0.2f, false);
         return [body](int k) { body->transform().SetRotation(Quaternion::Euler(0, 0.9f * k, 0)); };
       }},
      {"a trigger riding a body, turning and sliding", [&](Scene& s) -> std::function<void(int)> {
         GameObject* body = kinematic(s, "Rider", {3, 0, 0});
         part(s, body, "Reach", {0, 0, 1.2f}, 0.3f, true);
         return [body](int k) {
           body->transform().SetPositionAndRotation({3 + 0.3f * std::sin(k * 0.02f), 0, 0}, Quaternion::Euler(0, 2.0f * k, 0));
         };
       }},
      {"a dynamic ball circling across the edge", [&](Scene& s) -> std::function<void(int)> {
         GameObject* ball = s.world.CreateGameObject("Ball");
         ball->transform().SetPosition({3.3f, 0, 0});
         auto* rb = ball->AddComponent<Rigidbody>();
         rb->SetUseGravity(false);
         ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
         return [rb](int k) {  // round (2.3, 0, 0), one unit out, driven by its velocity
           const float angle = k * 0.05f;
           rb->SetVelocity(Vector3(-std::sin(angle), 0, std::cos(angle)) * (0.05f / kFrame));
         };
       }},
      {"teleported in, out and to the edge", [&](Scene& s) -> std::function<void(int)> {
         GameObject* body = kinematic(s, "Jumper", {8, 0, 0});
         body->AddComponent<SphereCollider>()->SetRadius(0.3f);
         auto* rb = body->GetComponent<Rigidbody>();
         return [rb](int k) {
           const Vector3 spots[] = {{0.5f, 0, 0}, {8, 0, 0}, {0, 2.29f, 0}, {0, 2.31f, 0}, {0, 0, -1.9f}};
           if (k % 23 == 0) rb->SetPosition(spots[(k / 23) % 5]);
         };
       }},
      {"resting inside while its layer changes", [&](Scene& s) -> std::function<void(int)> {
         GameObject* body = kinematic(s, "Chameleon", {1, 0, 0});
         body->AddComponent<SphereCollider>()->SetRadius(0.3f);
         return [body](int k) {
           if (k % 37 == 0) body->SetLayer(body->layer() == kHidden ? 0 : kHidden);
         };
       }},
      {"resting while the zone creeps past it", [&](Scene& s) -> std::function<void(int)> {
         GameObject* body = kinematic(s, "Sitter", {2.2f, 0, 0});
         body->AddComponent<SphereCollider>()->SetRadius(0.3f);
         GameObject* zone = s.zone;
         return [zone](int k) { zone->transform().SetPosition({0.6f * std::sin(k * 0.03f), 0, 0}); };
       }},
  };
  Physics::IgnoreLayerCollision(0, kHidden);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scene s;
    s.world.clock().fixedDeltaTime = kFrame;  // one step a frame
    s.zone = s.world.CreateGameObject("Zone");
    auto* sphere = s.zone->AddComponent<SphereCollider>();
    sphere->SetIsTrigger(true);
    sphere->SetRadius(2);
    s.log = s.zone->AddComponent<InsideLog>();
    if (GetParam()) s.zone->AddComponent<ContactLog>();  // stays are heard
    std::function<void(int)> move = row.make(s);
    Physics::IgnoreLayerCollision(0, kHidden);
    int changes = 0;
    std::set<std::string> before;
    for (int k = 0; k < kSteps; ++k) {
      move(k);
      s.world.StepFrames(1, kFrame);
      std::set<std::string> expected;
      for (Collider* c : Physics::OverlapSphere(s.zone->transform().position(), 2, Physics::AllLayers,
                                                QueryTriggerInteraction::Collide)) {
        Rigidbody* rb = c->attachedRigidbody();
        const int layer = (rb ? rb->gameObject() : c->gameObject()).layer();
        if (c != sphere && !Physics::GetIgnoreLayerCollision(0, layer)) expected.insert(c->gameObject().name());
      }
      ASSERT_EQ(s.log->inside, expected) << "after step " << k;
      changes += expected != before;
      before = expected;
    }
    EXPECT_GE(changes, 4) << "the row crosses the zone's edge";
  }
  Physics::IgnoreLayerCollision(0, kHidden, false);
}

INSTANTIATE_TEST_SUITE_P(Stays, SkippedPairs, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "StaysHeard" : "NoStays"; });

}  // namespace
