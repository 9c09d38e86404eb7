// The frisbee's flight: the outbound time does not depend on the frame rate, ricochets mirror
// the direction on the ground plane, knock-outs along the way, and what a disc does when its
// owner falls.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/combat_events.h"
#include "combat/frisbee.h"
#include "combat/session_hooks.h"
#include "combat/wall_triger.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/combat/combat_test_scene.h"

namespace discarena {
namespace {

using engine::Vector3;
using testing::CombatScene;
using testing::Hovering;
using testing::SpawnMinion;

// Runs frames until the disc hovers (or `limit` seconds pass); returns the seconds it took.
double FlyOut(CombatScene& scene, Minion& thrower, double limit = 2.0) {
  const double start = scene.time();
  while (!Hovering(thrower) && scene.time() - start < limit) scene.Step();
  return scene.time() - start;
}

void Release(Minion& thrower) {
  thrower.canPlay = true;
  thrower.frisbee->isReleased = true;
  thrower.ThrowFrisbee();
}

class OutboundFlight : public ::testing::TestWithParam<int> {};

TEST_P(OutboundFlight, LastsDistanceOverSpeedAtAnyFrameRate) {
  const float frame = 1.0f / float(GetParam());
  CombatScene scene(frame);
  Minion* thrower = SpawnMinion(scene, {0, 0, 0}, {0, 0, 1});
  const Vector3 start = thrower->frisbee->position();
  Release(*thrower);
  const double seconds = FlyOut(scene, *thrower);
  EXPECT_GE(seconds, 0.5 - 1e-4);
  EXPECT_LE(seconds, 0.5 + frame + 1e-4);
  const Vector3 reached = thrower->frisbee->position() - start;
  EXPECT_NEAR(reached.z, 10 * (1 - std::exp(-1 / 0.3f)), 0.15f);  // the easing ends at 96.4 %
  EXPECT_NEAR(reached.y, 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, OutboundFlight, ::testing::Values(30, 60, 144));

TEST(FrisbeeFlight, RicochetMirrorsTheDirectionOnTheGroundPlaneAndStillHovers) {
  CombatScene scene(1.0f / 60);
  engine::GameObject* wall = testing::MakeWall(scene.world, {0, 1, 4.5f}, {20, 2, 0.5f});
  auto* triger = wall->AddComponent<WallTriger>();
  triger->NumberHitsDestroy = 3;
  const Vector3 heading = Vector3{0.5f, 0, 0.866f}.normalized();
  Minion* thrower = SpawnMinion(scene, {0, 0, 0}, heading);
  const float height = thrower->frisbee->position().y;
  std::vector<RicochetEvent> ricochets;
  CombatEvents::Of(scene.world).ricochet.Subscribe([&](const RicochetEvent& hit) { ricochets.push_back(hit); });
  Release(*thrower);

  std::vector<Vector3> path;
  const double seconds = [&] {
    const double start = scene.time();
    while (!Hovering(*thrower) && scene.time() - start < 2) {
      scene.Step();
      path.push_back(thrower->frisbee->position());
    }
    return scene.time() - start;
  }();
  EXPECT_NEAR(seconds, 0.5, 1.0 / 60 + 1e-4);
  ASSERT_GT(path.size(), 12u);
  // The wall's near face is at z = 4.25, the disc 0.45 wide. A contact is reported at the
  // physics step after the move, so a frame or two may end with the disc in the wall; it never
  // gets past it, and from then on it stays in front.
  int inWall = 0;
  for (const Vector3& p : path) {
    EXPECT_NEAR(p.y, height, 1e-3);
    EXPECT_LT(p.z, 4.75f);
    inWall += p.z > 3.8f + 1e-3f;
  }
  EXPECT_LE(inWall, 2);
  // Late in the flight the disc moves along the mirrored heading: +x kept, z reversed.
  const Vector3 late = (path[path.size() - 4] - path[path.size() - 12]).normalized();
  EXPECT_NEAR(late.x, heading.x, 0.03f);
  EXPECT_NEAR(late.z, -heading.z, 0.03f);
  EXPECT_EQ(triger->NumberHitsDestroy, 2);  // a ricochet off a breakable wall is a hit
  // The ricochet is told once, at the wall's face, with its thrower.
  ASSERT_EQ(ricochets.size(), 1u);
  EXPECT_EQ(ricochets[0].thrower, thrower);
  EXPECT_FALSE(ricochets[0].offDisc);
  EXPECT_NEAR(ricochets[0].point.z, 4.25f, 0.3f);
  EXPECT_NEAR(ricochets[0].normal.z, -1, 0.05f);
}

// The ricochet sound comes once per contact: off a wall, off a reflector, and once (not once per
// disc) when two flying discs meet.
TEST(FrisbeeFlight, EveryRicochetSoundsOncePerContact) {
  struct Case {
    const char* label;
    const char* tag;  // of the wall ahead; none: a second thrower's disc comes the other way
  };
  for (const Case c : {Case{"wall", "Wall"}, Case{"reflector", "Reflect"}, Case{"disc", nullptr}}) {
    SCOPED_TRACE(c.label);
    CombatScene scene(1.0f / 60);
    std::vector<Vector3> sounds;
    SessionHooks::Of(scene.world).ricochet = [&sounds](Vector3 point) { sounds.push_back(point); };
    Minion* thrower = SpawnMinion(scene, {0, 0, 0}, {0, 0, 1});
    Minion* other = nullptr;
    if (c.tag) testing::MakeWall(scene.world, {0, 1, 4.5f}, {20, 2, 0.5f}, c.tag);
    // Facing each other, the second thrower stands aside by the hand's offset so the discs meet.
    else other = SpawnMinion(scene, {2 * thrower->frisbee->position().x, 0, 10}, {0, 0, -1});
    Release(*thrower);
    if (other) Release(*other);
    scene.Step(int(1.2f * 60));  // out, the ricochet, and the hover: the way back is clear
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_GT(sounds[0].z, 3.0f);
    EXPECT_LT(sounds[0].z, c.tag ? 4.5f : 7.0f);
  }
}

TEST(FrisbeeFlight, OneThrowThroughTwoMinionsKnocksOutBothAndNeverTheOwner) {
  CombatScene scene;
  Minion* thrower = SpawnMinion(scene, {0, 0, 0}, {0, 0, 1});
  // Facing -x keeps the victims' own discs out of the flight line.
  Minion* near = SpawnMinion(scene, {0.5f, 0, 3}, {-1, 0, 0});
  Minion* far = SpawnMinion(scene, {0.5f, 0, 6}, {-1, 0, 0});
  std::vector<KnockOutEvent> knockOuts;
  CombatEvents::Of(scene.world).knockOut.Subscribe([&](const KnockOutEvent& hit) { knockOuts.push_back(hit); });
  Release(*thrower);
  FlyOut(scene, *thrower);

  EXPECT_TRUE(near->isDead);
  EXPECT_TRUE(far->isDead);
  EXPECT_FALSE(thrower->isDead);
  EXPECT_EQ(thrower->killed, 2);
  // Each knock-out is told once, nearest first, with who threw.
  ASSERT_EQ(knockOuts.size(), 2u);
  EXPECT_EQ(knockOuts[0].victim, near);
  EXPECT_EQ(knockOuts[1].victim, far);
  for (const KnockOutEvent& hit : knockOuts) EXPECT_EQ(hit.thrower, thrower);
  const Vector3 grown = thrower->frisbee->localScale();
  EXPECT_NEAR(grown.x, 3, 1e-4f);
  EXPECT_NEAR(grown.y, 1, 1e-4f);
  EXPECT_NEAR(grown.z, 3, 1e-4f);
  // It flew on through them to its far point.
  EXPECT_GT(thrower->frisbee->position().z, 9.0f);

  // The owner steps into the returning disc and still catches it.
  scene.Step(10);
  thrower->transform().SetPosition(thrower->frisbee->position() - Vector3{0.5f, 0.62f, 0.5f});
  for (int i = 0; i < 120 && thrower->frisbee->isReleased; ++i) scene.Step();
  EXPECT_FALSE(thrower->isDead);
  EXPECT_FALSE(thrower->frisbee->isReleased);
}

TEST(FrisbeeFlight, ADiscInTheHandOrBeforePlayHarmsNobody) {
  CombatScene scene;
  Minion* thrower = SpawnMinion(scene, {0, 0, 0}, {0, 0, 1});
  Minion* victim = SpawnMinion(scene, {0.5f, 0, 3}, {-1, 0, 0});
  thrower->frisbee->isReleased = true;
  thrower->ThrowFrisbee();  // released but play has not begun
  FlyOut(scene, *thrower);
  EXPECT_FALSE(victim->isDead);
  EXPECT_EQ(thrower->killed, 0);
}

struct DropCase {
  const char* name;
  double killAfter;      // seconds after the release
  float forwardSpeed;    // expected speed along the throw afterwards
};

class OwnerKnockedOut : public ::testing::TestWithParam<DropCase> {};

TEST_P(OwnerKnockedOut, LeavesTheDiscAsAGreyedPhysicsObject) {
  CombatScene scene;
  testing::MakeFloor(scene.world);
  Minion* thrower = SpawnMinion(scene, {0, 0, 0}, {0, 0, 1});
  Release(*thrower);
  scene.Step(int(GetParam().killAfter / scene.frame + 0.5));
  Frisbee& disc = *thrower->frisbee;
  const Vector3 before = disc.position();
  thrower->KillYouSelf({0, 0, -5});
  scene.Step(5);

  auto* body = disc.GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(disc.enabled());
  EXPECT_EQ(disc.gameObject().tag(), "Untagged");
  EXPECT_EQ(disc.frisbeeCollider->gameObject().tag(), "Untagged");
  EXPECT_NEAR(body->velocity().z, GetParam().forwardSpeed, 0.5f);
  EXPECT_NEAR(disc.position().z - before.z, GetParam().forwardSpeed * 5 * scene.frame, 0.3f);
  EXPECT_LT(disc.position().y, before.y);  // it falls
}

INSTANTIATE_TEST_SUITE_P(Phases, OwnerKnockedOut,
                         ::testing::Values(DropCase{"MidFlight", 0.1, 20}, DropCase{"Hovering", 0.55, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrisbeeFlight, OrbsGrowTheDiscEveryOrbsPerGrowthOrbs) {
  struct Case {
    int perGrowth, orbs;
    Vector3 scale;
    int left;
  };
  for (const Case& c : {Case{10, 25, {3, 1, 3}, 5}, Case{10, 9, {1, 1, 1}, 9}, Case{1, 3, {4, 1, 4}, 0}}) {
    CombatScene scene;
    Minion* minion = SpawnMinion(scene, {0, 0, 0}, {0, 0, 1}, [&](Minion& m) {
      testing::FlightTuning(m);
      m.orbsPerGrowth = c.perGrowth;
    });
    for (int i = 0; i < c.orbs; ++i) minion->AddOrb(scene.world.CreateGameObject("Orb"));
    EXPECT_EQ(minion->frisbee->localScale(), c.scale) << c.perGrowth << " per growth, " << c.orbs << " orbs";
    EXPECT_EQ(minion->orbsCollected(), c.left);
  }
}

}  // namespace
}  // namespace discarena
