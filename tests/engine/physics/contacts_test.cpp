/*
 * Checks which contact events colliders report and with what normal, point, partner and relative
 * velocity. Discs are driven by a fixed displacement per physics step towards walls, triggers or
 * each other, while ContactLog components on either side record the callbacks for comparison after
 * the run. The cases cover slanted approaches, moves too fast to overlap at any step, ignored
 * pairs and layers, and objects destroyed inside their own handler. Steps last 0.02 s and frames
 * 1/60 s, so 120 frames are 100 steps, and a disc moving 0.1 per step travels 10 units in them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_system.h"
#include "tests/engine/physics/physics_scene.h"

using namespace engine;
using namespace physics_test;

namespace {

struct Ricochet {
  float wallYaw;        // degrees
  float approachAngle;  // degrees between the disc's path and the wall's normal
};

class DiscAgainstWall : public ::testing::TestWithParam<Ricochet> {};

TEST_P(DiscAgainstWall, ReportsTheWallNormalSoTheBounceMirrorsTheApproach) {
  const Ricochet c = GetParam();
  World world;
  GameObject* wall = MakeWall(world, "Wall", {0, 0, 0}, {0.3f, 2, 12}, c.wallYaw);
  // The wall is thin along its local x, so its broad faces look left and right; the left one is
  // turned with the wall.
  Vector3 normal = Quaternion::Euler(0, c.wallYaw, 0) * Vector3::left();  // the face towards the disc
  // With yaw 0 and an approach of 30 degrees, the normal {-1, 0, 0} turns to {-0.866, 0, 0.5}, and
  // its opposite {0.866, 0, -0.5} is the path. Starting 2.5 back along it aims the disc at the
  // wall's centre.
  Vector3 direction = -(Quaternion::Euler(0, c.approachAngle, 0) * normal);
  GameObject* disc = MakeDisc(world, "Disc", -direction * 2.5f, 0.25f, direction * 0.1f);
  auto* discLog = disc->AddComponent<ContactLog>();
  auto* wallLog = wall->AddComponent<ContactLog>();

  world.StepFrames(150, kFrame);

  const auto* hit = discLog->First("CollisionEnter");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->other, "Wall");
  EXPECT_EQ(hit->otherTag, "Wall");
  EXPECT_GE(hit->contactCount, 1);
  EXPECT_TRUE(Near(hit->normal, normal, 0.02f)) << hit->normal;
  Vector3 bounce = Vector3::Reflect(direction, hit->normal);
  // Mirroring the path about a correct normal leaves the same angle on the other side. The
  // absolute value is needed for the case that approaches at -40 degrees.
  EXPECT_NEAR(Vector3::Angle(bounce, normal), std::fabs(c.approachAngle), 1.0f);
  EXPECT_NEAR(bounce.y, 0.0f, 0.02f);  // stays on the ground plane
  // The wall stands still; the disc came at 0.1 units per 0.02 s step.
  EXPECT_TRUE(Near(hit->relativeVelocity, -direction * 5.0f, 0.1f)) << hit->relativeVelocity;

  const auto* struck = wallLog->First("CollisionEnter");
  ASSERT_NE(struck, nullptr);
  EXPECT_EQ(struck->other, "Disc");
  // Each side is given the normal that points from its partner towards itself, so the wall gets
  // the opposite of the disc's.
  EXPECT_TRUE(Near(struck->normal, -normal, 0.02f)) << struck->normal;
}

INSTANTIATE_TEST_SUITE_P(Angles, DiscAgainstWall,
                         ::testing::Values(Ricochet{0, 0}, Ricochet{0, 30}, Ricochet{0, 60}, Ricochet{45, 20},
                                           Ricochet{200, -40}));

class FastDisc : public ::testing::TestWithParam<bool> {};

// Run once with the disc moved by its transform and once by MovePosition; both must be swept
// between steps.
TEST_P(FastDisc, DoesNotPassThroughAThinWallUnseen) {
  World world;
  GameObject* wall = MakeWall(world, "Wall", {5, 0, 0}, {0.3f, 2, 4});
  // From 0.6 in steps of 0.8 the centre lands on 4.6 and then 5.4. Both are 0.4 from the wall's
  // middle, while touching takes 0.2 + 0.15 = 0.35.
  GameObject* disc = MakeDisc(world, "Disc", {0.6f, 0, 0}, 0.2f, {0.8f, 0, 0});
  disc->GetComponent<StepMover>()->viaMovePosition = GetParam();
  auto* discLog = disc->AddComponent<ContactLog>();
  auto* wallLog = wall->AddComponent<ContactLog>();
  // No pose on the way overlaps the wall (faces at 4.85 and 5.15): only a sweep sees it.
  for (int k = 0; k < 12; ++k) ASSERT_GT(std::fabs(0.6f + 0.8f * k - 5.0f), 0.2f + 0.15f);

  world.StepFrames(20, kFrame);

  // A crossing that happens within one step still yields a full pair of events, one Enter and one
  // Exit.
  ASSERT_EQ(discLog->Changes(), (std::vector<std::string>{"CollisionEnter:Wall", "CollisionExit:Wall"}));
  const auto* hit = discLog->First("CollisionEnter");
  EXPECT_TRUE(Near(hit->normal, Vector3::left(), 0.01f)) << hit->normal;
  // The point lies on the face that was struck first, not at either end of the step.
  EXPECT_NEAR(hit->point.x, 4.85f, 0.05f);
  EXPECT_EQ(wallLog->Count("CollisionEnter"), 1);
  EXPECT_GT(disc->transform().position().x, 6.0f);  // a kinematic disc goes where it is put
}

TEST(FastDiscAtAnEdge, GetsTheNormalOfTheEdgeItGrazes) {
  World world;
  MakeWall(world, "Wall", {5, 0, 0}, {0.3f, 2, 4});  // its vertical edge at x = 4.85, z = 2
  GameObject* disc = MakeDisc(world, "Disc", {0.6f, 0, 2.1f}, 0.2f, {0.8f, 0, 0});
  auto* log = disc->AddComponent<ContactLog>();
  world.StepFrames(20, kFrame);
  const auto* hit = log->First("CollisionEnter");
  ASSERT_NE(hit, nullptr);
  // The path at z = 2.1 passes 0.1 beside the edge. The sphere touches when its centre is 0.2 from
  // it, so sqrt(0.04 - 0.01) = 0.173 before it in x; {-0.173, 0, 0.1} / 0.2 is this normal.
  EXPECT_TRUE(Near(hit->normal, Vector3(-0.866f, 0, 0.5f), 0.01f)) << hit->normal;
  EXPECT_TRUE(Near(hit->point, {4.85f, 0, 2}, 0.01f)) << hit->point;
}

INSTANTIATE_TEST_SUITE_P(MovedBy, FastDisc, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MovePosition" : "Transform"; });

class TwoDiscs : public ::testing::TestWithParam<float> {};

TEST_P(TwoDiscs, ReportTheirContactToEachOther) {
  const float speed = GetParam();
  World world;
  // Starts chosen so that at 0.5 units per step the centres jump from 0.55 apart to 0.45
  // crossed: the discs (radius 0.2) never overlap at a step.
  GameObject* a = MakeDisc(world, "A", {0, 0, 0}, 0.2f, {speed, 0, 0});
  GameObject* b = MakeDisc(world, "B", {10.55f, 0, 0}, 0.2f, {-speed, 0, 0});
  auto* logA = a->AddComponent<ContactLog>();
  auto* logB = b->AddComponent<ContactLog>();

  // The discs close by 2 * speed each step, so the quotient is the steps needed for 12 units, more
  // than the 10.55 between them. A step takes 1.2 frames, which the factor 1.25 covers. At speed
  // 0.5 this makes 25 frames.
  world.StepFrames(int(12.0f / (2 * speed) * 1.25f) + 10, kFrame);

  const auto* hitA = logA->First("CollisionEnter");
  const auto* hitB = logB->First("CollisionEnter");
  ASSERT_NE(hitA, nullptr);
  ASSERT_NE(hitB, nullptr);
  EXPECT_EQ(hitA->other, "B");
  EXPECT_EQ(hitB->other, "A");
  EXPECT_EQ(hitA->otherTag, "Frisbee");
  EXPECT_TRUE(Near(hitA->normal, Vector3::left(), 0.05f)) << hitA->normal;
  EXPECT_TRUE(Near(hitB->normal, Vector3::right(), 0.05f)) << hitB->normal;
  // Holds for the slow pair too, which overlaps for several steps in a row: later steps of one
  // touch must not count as new Enters.
  EXPECT_EQ(logA->Count("CollisionEnter"), 1);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TwoDiscs, ::testing::Values(0.05f, 0.5f));

TEST(IgnoredPair, ReportsNothingWhileOthersStillDo) {
  World world;
  GameObject* ignoredWall = MakeWall(world, "Ignored", {2, 0, 0}, {0.3f, 2, 4});
  MakeWall(world, "Wall", {4, 0, 0}, {0.3f, 2, 4});
  GameObject* orb = world.CreateGameObject("Orb");
  orb->transform().SetPosition({1, 0, 0});
  auto* orbTrigger = orb->AddComponent<SphereCollider>();
  orbTrigger->SetIsTrigger(true);
  // The disc runs through the orb, the ignored wall and then the other wall, so silence from the
  // first two cannot come from never reaching them.
  GameObject* disc = MakeDisc(world, "Disc", {0, 0, 0}, 0.2f, {0.1f, 0, 0});
  auto* discCollider = disc->GetComponent<SphereCollider>();
  Physics::IgnoreCollision(discCollider, ignoredWall->GetComponent<BoxCollider>());
  Physics::IgnoreCollision(discCollider, orbTrigger);
  // Asked with the arguments swapped, since an ignored pair has no order.
  EXPECT_TRUE(Physics::GetIgnoreCollision(orbTrigger, discCollider));
  auto* discLog = disc->AddComponent<ContactLog>();
  auto* ignoredLog = ignoredWall->AddComponent<ContactLog>();
  auto* orbLog = orb->AddComponent<ContactLog>();

  world.StepFrames(120, kFrame);

  EXPECT_TRUE(ignoredLog->entries.empty());
  EXPECT_TRUE(orbLog->entries.empty());
  ASSERT_FALSE(discLog->entries.empty());
  EXPECT_EQ(discLog->Changes().front(), "CollisionEnter:Wall");
  for (auto& e : discLog->entries) EXPECT_EQ(e.other, "Wall");
}

TEST(IgnoredPair, ATouchingPairThatBecomesIgnoredEndsWithAnExit) {
  World world;
  GameObject* wall = MakeWall(world, "Wall", {0, 0, 0}, {1, 1, 1});
  // The wall's face is at 0.5 and the disc reaches in to 0.4, so they overlap from the start. With
  // a step of zero nothing moves, and the events below come from the ignore setting alone.
  GameObject* disc = MakeDisc(world, "Disc", {0.6f, 0, 0}, 0.2f, {0, 0, 0});
  auto* discLog = disc->AddComponent<ContactLog>();
  world.StepFrames(3, kFrame);
  ASSERT_EQ(discLog->Changes(), (std::vector<std::string>{"CollisionEnter:Wall"}));

  Physics::IgnoreCollision(disc->GetComponent<Collider>(), wall->GetComponent<Collider>());
  world.StepFrames(3, kFrame);
  EXPECT_EQ(discLog->Changes(), (std::vector<std::string>{"CollisionEnter:Wall", "CollisionExit:Wall"}));

  Physics::IgnoreCollision(disc->GetComponent<Collider>(), wall->GetComponent<Collider>(), false);
  world.StepFrames(3, kFrame);
  // Lifting the ignore gives a fresh Enter although the disc has rested in the wall all along.
  EXPECT_EQ(discLog->Count("CollisionEnter"), 2);
}

TEST(IgnoredPair, LayersSetApartNeverMeet) {
  World world;
  const int loose = Layers::NameToLayer("PhysicObject"), walls = Layers::NameToLayer("Wall");
  Physics::IgnoreLayerCollision(loose, walls);
  // The layers are named in reverse here: the setting is symmetric.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(walls, loose));
  MakeWall(world, "Wall", {2, 0, 0}, {0.3f, 2, 4})->SetLayer(walls);
  GameObject* other = MakeWall(world, "Other", {4, 0, 0}, {0.3f, 2, 4});
  GameObject* disc = MakeDisc(world, "Disc", {0, 0, 0}, 0.2f, {0.1f, 0, 0});
  disc->SetLayer(loose);
  auto* log = disc->AddComponent<ContactLog>();
  world.StepFrames(120, kFrame);
  ASSERT_FALSE(log->entries.empty());
  for (auto& e : log->entries) EXPECT_EQ(e.other, "Other");

  // Brought back together, the layers meet again.
  Physics::IgnoreLayerCollision(loose, walls, false);
  // Stops the steady motion, which has taken the disc to about x = 10, so that it stays where it
  // is put next.
  disc->GetComponent<StepMover>()->step = Vector3::zero();
  disc->GetComponent<Rigidbody>()->SetPosition({2, 0, 0});  // a jump, not a sweep
  other->SetLayer(walls);
  world.StepFrames(6, kFrame);
  EXPECT_EQ(log->Changes().back(), "CollisionEnter:Wall");
}

// Destroys its own object when it touches anything, in the way chosen.
class SelfDestruct : public Component {
 public:
  // Selects between destruction inside the callback itself and the deferred kind.
  bool immediate = false;
  void OnCollisionEnter(const Collision&) override {
    if (immediate) DestroyImmediate(&gameObject());
    else Destroy(&gameObject());
  }
};

class DestroyedInHandler : public ::testing::TestWithParam<bool> {};

TEST_P(DestroyedInHandler, PartnersHearTheExitAndTheStepGoesOn) {
  World world;
  GameObject* wall = MakeWall(world, "Wall", {3, 0, 0}, {0.3f, 2, 6});
  auto* wallLog = wall->AddComponent<ContactLog>();
  // The discs share x and speed, so they strike in the same step and their handlers remove objects
  // while that step's contacts are still being reported. Their centres are 1 apart with a radius
  // of 0.2, so they do not touch each other.
  for (float z : {-1.0f, 0.0f, 1.0f}) {
    GameObject* disc = MakeDisc(world, "Disc" + std::to_string(int(z)), {0, 0, z}, 0.2f, {0.2f, 0, 0});
    disc->AddComponent<SelfDestruct>()->immediate = GetParam();
  }
  world.StepFrames(60, kFrame);
  EXPECT_EQ(wallLog->Count("CollisionEnter"), 3);
  // The wall must hear an Exit for each disc although the disc's own object is what ended the
  // contact.
  EXPECT_EQ(wallLog->Count("CollisionExit"), 3);
  // The wall adds nothing to this count, so zero means that the bodies of the three discs are
  // gone.
  EXPECT_EQ(world.GetSystem<PhysicsSystem>()->bodyCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, DestroyedInHandler, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Immediate" : "EndOfFrame"; });

}  // namespace
