/*
 * Checks how rigid bodies move in a running World: the change from kinematic to dynamic, forces,
 * manual stepping, interpolation, colliders that follow moved transforms, and a jointed figure
 * that falls. Each test builds its own World and objects, advances it with StepFrames, Step or
 * Physics::Simulate, then compares transforms, body poses, ray hits or contact logs with values
 * worked out by hand. Physics is reached through static calls, which these tests make once a World
 * exists. Frames last 1/60 s and the default physics step 0.02 s, so 60 frames make 50 steps
 * unless OneStepPerFrame ties the two together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/physics_system.h"
#include "tests/engine/physics/physics_scene.h"

using namespace engine;
using namespace physics_test;

namespace {

// One physics step per frame, so step counts are exact.
void OneStepPerFrame(World& world) { world.clock().fixedDeltaTime = kFrame; }

// Builds a dynamic ball. With the default radius of 0.25, one at rest on a floor whose top is y =
// 0 has its centre at y = 0.25, the height the landing checks look for.
GameObject* MakeBall(World& world, const std::string& name, Vector3 position, float radius = 0.25f) {
  GameObject* ball = world.CreateGameObject(name);
  ball->transform().SetPosition(position);
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>()->SetRadius(radius);
  return ball;
}

// One way of releasing a disc that was being moved. The label becomes the suffix of the test's
// name, so it must be unique and hold just letters, digits or underscores.
struct LetGo {
  const char* label;
  bool giveVelocity;
  bool gravity;
};

class KinematicLetGo : public ::testing::TestWithParam<LetGo> {};

TEST_P(KinematicLetGo, KeepsItsPlaceAndFliesOnWithTheVelocityGiven) {
  const LetGo c = GetParam();
  World world;
  OneStepPerFrame(world);
  GameObject* disc = MakeDisc(world, "Disc", {0, 5, 0}, 0.2f, {0.3f, 0, 0});  // 18 units per second
  auto* body = disc->GetComponent<Rigidbody>();
  body->SetUseGravity(c.gravity);
  world.StepFrames(10, kFrame);
  Vector3 start = disc->transform().position();
  // Ten frames of one step each, at 0.3 units a step, give 3.0.
  EXPECT_NEAR(start.x, 3.0f, 1e-4f);

  // The mover is stopped before the body turns dynamic, so the flight below comes from the
  // simulation and not from further placed steps.
  disc->GetComponent<StepMover>()->SetEnabled(false);
  body->SetIsKinematic(false);
  const Vector3 given{3, 0, 1};
  // Without this call the disc is expected to stay put: the 18 units per second it was carried at
  // must not turn into velocity on release.
  if (c.giveVelocity) body->SetVelocity(given);
  // Compared before any further step, to show that the switch itself does not shift the disc.
  EXPECT_TRUE(Near(disc->transform().position(), start));
  world.StepFrames(30, kFrame);

  // Thirty frames of 1/60 s are half a second, so {3, 0, 1} carries the disc by {1.5, 0, 0.5}.
  Vector3 expected = start + (c.giveVelocity ? given : Vector3::zero()) * 0.5f;
  // The exact fall is 0.5 * 9.81 * 0.25 = 1.226. Updating velocity before position over 30 steps
  // gives about 1.267, a difference the wider tolerance of the falling case allows for.
  if (c.gravity) expected.y -= 0.5f * 9.81f * 0.25f;
  EXPECT_TRUE(Near(disc->transform().position(), expected, c.gravity ? 0.1f : 1e-3f))
      << disc->transform().position() << " expected " << expected;
  EXPECT_TRUE(Near(body->position(), disc->transform().position()));
}

INSTANTIATE_TEST_SUITE_P(Cases, KinematicLetGo,
                         ::testing::Values(LetGo{"WithVelocity", true, false}, LetGo{"WithoutVelocity", false, false},
                                           LetGo{"Falling", true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

struct Push {
  ForceMode mode;
  float expectedSpeed;  // after one 0.02 s step of a 2 kg body pushed with 10
};

class ForceModes : public ::testing::TestWithParam<Push> {};

TEST_P(ForceModes, ChangeTheVelocityByMassAndStepAsTheModeSays) {
  World world;
  // With automatic stepping off, the two Simulate calls below alone advance the ball, so the step
  // length is exactly the 0.02 s the expected speeds assume.
  Physics::SetAutoSimulation(false);
  GameObject* ball = MakeBall(world, "Ball", {0, 0, 0});
  auto* body = ball->GetComponent<Rigidbody>();
  body->SetMass(2);
  body->SetUseGravity(false);
  body->SetAngularDrag(0);
  body->AddForce({10, 0, 0}, GetParam().mode);
  Physics::Simulate(0.02f);
  EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, 1e-4f);
  Physics::Simulate(0.02f);  // forces last one step
  EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// For a push of 10, 2 kg and 0.02 s: Force gives 10 * 0.02 / 2 = 0.1, Acceleration ignores mass
// for 10 * 0.02 = 0.2, Impulse ignores time for 10 / 2 = 5, and VelocityChange ignores both for
// 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(Push{ForceMode::Force, 0.1f}, Push{ForceMode::Acceleration, 0.2f},
                                           Push{ForceMode::Impulse, 5.0f}, Push{ForceMode::VelocityChange, 10.0f}));

TEST(Bodies, ManualSimulationGravityAndConstraints) {
  World world;
  GameObject* ball = MakeBall(world, "Ball", {0, 10, 0});
  GameObject* pinned = MakeBall(world, "Pinned", {5, 10, 0});
  // Height and rotation are frozen but x stays free, so the sideways gravity set below must still
  // move this ball while the downward part does not.
  pinned->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezePositionY |
                                                    RigidbodyConstraints::FreezeRotation);
  Physics::SetAutoSimulation(false);
  world.StepFrames(30, kFrame);
  EXPECT_EQ(ball->transform().position().y, 10.0f);  // the world does not step by itself

  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  Physics::SetGravity({2, -9.81f, 0});
  // Fifty steps of 0.01 s make half a second: a fall of about 1.226 and, from the sideways 2, a
  // drift of about 0.25. The pinned ball drifts alike, from 5 to about 5.25, hence the bound of
  // 5.2.
  for (int i = 0; i < 50; ++i) Physics::Simulate(0.01f);
  Vector3 p = ball->transform().position();
  EXPECT_NEAR(p.y, 10 - 0.5f * 9.81f * 0.25f, 0.05f);
  EXPECT_NEAR(p.x, 0.5f * 2 * 0.25f, 0.02f);
  EXPECT_EQ(pinned->transform().position().y, 10.0f);
  EXPECT_GT(pinned->transform().position().x, 5.2f);
  pinned->GetComponent<Rigidbody>()->AddTorque({0, 0, 50}, ForceMode::VelocityChange);
  // The torque would set the ball spinning at once if rotation were not frozen, and a step as long
  // as 0.1 s gives a leak room to show.
  Physics::Simulate(0.1f);
  EXPECT_TRUE(Quaternion::Angle(pinned->transform().rotation(), Quaternion::identity()) < 1e-3f);
  // Fifty calls plus one. The 30 frames run with automatic stepping off add nothing, and the 0.1 s
  // call counts as a single step, not as several shorter ones.
  EXPECT_EQ(world.GetSystem<PhysicsSystem>()->stepCount(), 51);
}

// Simulates from inside its own contact callback, which must be refused.
class Reentrant : public Component {
 public:
  void OnCollisionEnter(const Collision&) override { Physics::Simulate(0.02f); }
};

TEST(Bodies, SimulateInsideACallbackIsRefused) {
  World world;
  MakeWall(world, "Floor", {0, -0.5f, 0}, {10, 1, 10});
  MakeBall(world, "Ball", {0, 0.5f, 0})->AddComponent<Reentrant>();
  LogCapture log;
  // The ball's underside starts 0.25 above the floor and lands after about 0.23 s, well inside
  // this second, so the callback does run. The refusal shows up as a log line, and the world keeps
  // stepping.
  world.StepFrames(60, kFrame);
  EXPECT_TRUE(log.Contains("Physics::Simulate refused"));
}

TEST(Bodies, InterpolationRunsBetweenTheLastTwoSteps) {
  World world;
  GameObject* disc = MakeDisc(world, "Disc", {0, 0, 0}, 0.2f, {1, 0, 0});
  disc->GetComponent<StepMover>()->viaMovePosition = true;
  auto* body = disc->GetComponent<Rigidbody>();
  // The default step is kept here, since one step per frame would leave no remainder to
  // interpolate over.
  world.Step(0.03f);  // one step, then half a step left over
  world.Step(0.02f);  // one more step, still half a step left over
  EXPECT_NEAR(body->position().x, 2.0f, 1e-5f);
  // The last two steps ended at x = 1 and x = 2. With 0.01 s of a 0.02 s step left over, the blend
  // is half way, at 1.5.
  EXPECT_NEAR(body->InterpolatedPosition().x, 1.5f, 1e-4f);
  // The transform holds the pose of the latest step; the interpolated one is not written to it.
  EXPECT_NEAR(disc->transform().position().x, 2.0f, 1e-5f);
}

struct Carried {
  const char* label;
  bool childBodyFirst;   // the child's body registered before its parent's
  bool parentByMove;     // the parent walks by MovePosition / MoveRotation, else by its transform
};

class CarriedKinematicChild : public ::testing::TestWithParam<Carried> {};

// A disc held in a hand: a transform-driven kinematic child, below a plain object, of a kinematic
// parent that walks and turns. The step must leave the child where its parent carried it.
TEST_P(CarriedKinematicChild, StaysWhereItsParentCarriesIt) {
  const Carried c = GetParam();
  World world;
  OneStepPerFrame(world);
  GameObject* walker = world.CreateGameObject("Walker");
  GameObject* hand = world.CreateGameObject("Hand", &walker->transform());
  // Together with the disc's own offset this puts the disc at {0.4, 1.2, 0.5} from the walker, so
  // turning the walker swings the disc sideways as well as rotating it.
  hand->transform().SetLocalPosition({0.4f, 1.2f, 0.3f});
  GameObject* disc = world.CreateGameObject("Disc", &hand->transform());
  disc->transform().SetLocalPosition({0, 0, 0.2f});
  auto addBody = [](GameObject* o, float radius) {
    o->AddComponent<Rigidbody>()->SetIsKinematic(true);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
  };
  // The order of registration is part of the case: the child must end up right whether its body is
  // added before or after the one that carries it.
  if (c.childBodyFirst) addBody(disc, 0.2f);
  addBody(walker, 0.4f);
  if (!c.childBodyFirst) addBody(disc, 0.2f);
  // Just the walker gets a mover. Whatever motion the disc shows must reach it through the
  // hierarchy.
  auto* mover = walker->AddComponent<StepMover>();
  mover->step = {0.05f, 0, 0.02f};
  mover->viaMovePosition = c.parentByMove;

  for (int frame = 0; frame < 90; ++frame) {
    if (frame % 10 == 0) {
      // Turns come at frames 0, 10 and so on up to 80, nine of 15 degrees, and use the same route
      // as the walking: through the body or straight on the transform.
      const Quaternion turned = walker->transform().rotation() * Quaternion::Euler(0, 15, 0);
      if (c.parentByMove) walker->GetComponent<Rigidbody>()->MoveRotation(turned);
      else walker->transform().SetRotation(turned);
    }
    world.StepFrames(1, kFrame);
    // The target is worked out from the hand after the step, so a disc that lags one frame behind
    // or gets the walker's motion twice fails at once.
    const Vector3 held = hand->transform().TransformPoint({0, 0, 0.2f});
    ASSERT_TRUE(Near(disc->transform().position(), held, 1e-3f))
        << "frame " << frame << ": disc at " << disc->transform().position() << ", hand holds it at " << held;
  }
  // The loop compares the disc with the hand alone, so this makes sure the walker really walked:
  // 90 steps of 0.05 are 4.5.
  EXPECT_NEAR(walker->transform().position().x, 4.5f, 1e-3f);
  // Queries between steps find the child where it is carried.
  Physics::SyncTransforms();
  RaycastHit hit;
  const Vector3 at = disc->transform().position();
  // The ray starts 2 above the disc's centre and meets the top of its sphere, 0.2 above that
  // centre.
  ASSERT_TRUE(Physics::Raycast(at + Vector3{0, 2, 0}, {0, -1, 0}, hit, 5));
  EXPECT_EQ(hit.collider->gameObject().name(), "Disc");
  EXPECT_NEAR(hit.point.y, at.y + 0.2f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Orders, CarriedKinematicChild,
                         ::testing::Values(Carried{"ChildFirstParentMoved", true, true},
                                           Carried{"ParentFirstParentMoved", false, true},
                                           Carried{"ChildFirstParentPlaced", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Bodies, StaticCollidersFollowTheirTransform) {
  World world;
  GameObject* wall = MakeWall(world, "Wall", {3, 0, 0}, {0.3f, 2, 2});
  world.StepFrames(1, kFrame);
  // Moved after a frame has already run, so the case is a later change of place and not the
  // starting pose.
  wall->transform().SetPosition({6, 0, 0});
  GameObject* disc = MakeDisc(world, "Disc", {0, 0, 0}, 0.2f, {0.1f, 0, 0});
  auto* log = disc->AddComponent<ContactLog>();
  world.StepFrames(60, kFrame);  // 50 steps: the disc reaches x = 5
  // At its old place the wall's near face was at x = 2.85, which the disc would have touched on
  // its way to 5.
  EXPECT_TRUE(log->entries.empty());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, hit));  // above the disc
  // The wall is 0.3 thick, so its near face lies at 6 - 0.15 = 5.85.
  EXPECT_NEAR(hit.point.x, 5.85f, 1e-3f);
  // About 16 more steps bring the disc past x = 5.65, where its 0.2 radius first reaches the moved
  // wall.
  world.StepFrames(20, kFrame);
  EXPECT_EQ(log->Changes().front(), "CollisionEnter:Wall");
}

// More resting contacts than Bullet's pools are sized for: the ones beyond come from the heap,
// and every ball still lands, stays on the floor and hears its contact.
TEST(Bodies, MoreContactsThanThePoolsHoldAllWork) {
  World world;
  MakeWall(world, "Floor", {0, -0.5f, 0}, {40, 1, 40});
  constexpr int kSide = 24;  // 576 ball-floor pairs, past both pools
  std::vector<GameObject*> balls;
  for (int i = 0; i < kSide * kSide; ++i) {
    // Balls stand 1 unit apart with a radius of 0.25, so neighbours do not touch and each ball
    // makes one pair, with the floor. The grid runs from -12 to 11, within the floor's 20 units to
    // each side.
    balls.push_back(MakeBall(world, "Ball", {float(i % kSide) - 12, 0.5f, float(i / kSide) - 12}));
    balls.back()->AddComponent<ContactLog>();
  }
  world.StepFrames(60, kFrame);
  for (GameObject* ball : balls) {
    ASSERT_NEAR(ball->transform().position().y, 0.25f, 0.02f) << ball->transform().position();
    // Exactly one entry is expected: a contact lost and found again while the ball rests would add
    // more.
    ASSERT_EQ(ball->GetComponent<ContactLog>()->Changes(), std::vector<std::string>{"CollisionEnter:Floor"});
  }
  // Taking them away hands back every manifold, pooled or not (each to where it came from).
  for (size_t i = 0; i < balls.size(); i += 2) world.Destroy(balls[i]);
  world.StepFrames(30, kFrame);
  // Starts at 1 because the even entries now point to destroyed objects and must not be touched.
  // The survivors must still rest on the floor once the others' contacts are gone.
  for (size_t i = 1; i < balls.size(); i += 2) ASSERT_NEAR(balls[i]->transform().position().y, 0.25f, 0.02f);
}

// A static wall and a kinematic post on it, both children of an object without physics: moving
// that object moves both in the world and in the physics scene.
TEST(Bodies, CollidersUnderAMovedParentFollowIt) {
  World world;
  OneStepPerFrame(world);
  GameObject* base = world.CreateGameObject("Base");
  GameObject* wall = world.CreateGameObject("Wall", &base->transform());
  wall->transform().SetLocalPosition({3, 0, 0});
  wall->AddComponent<BoxCollider>()->SetSize({0.5f, 2, 2});
  GameObject* post = world.CreateGameObject("Post", &wall->transform());
  post->transform().SetLocalPosition({0, 0, 4});
  auto* body = post->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  post->AddComponent<SphereCollider>()->SetRadius(0.5f);
  world.StepFrames(2, kFrame);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // Half of the 0.5 thickness in front of x = 3.
  EXPECT_NEAR(hit.point.x, 2.75f, 1e-3f);

  base->transform().SetPositionAndRotation({0, 0, 10}, Quaternion::Euler(0, 90, 0));
  // A yaw of 90 degrees takes +x to -z and +z to +x. The wall's offset {3, 0, 0} becomes {0, 0,
  // -3}, giving z = 7, and the post's {3, 0, 4} becomes {4, 0, -3}. This holds before any step;
  // the ray checks wait for one.
  EXPECT_TRUE(Near(wall->transform().position(), {0, 0, 7}));
  EXPECT_TRUE(Near(post->transform().position(), {4, 0, 7}));
  EXPECT_TRUE(Near(post->transform().forward(), {1, 0, 0}));
  world.StepFrames(1, kFrame);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20)) << "nothing left where the wall was";
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
  // The thin side of the wall now faces along z, so the hit is at 7 - 0.25.
  EXPECT_NEAR(hit.point.z, 6.75f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({4, 5, 7}, {0, -1, 0}, hit, 20));
  EXPECT_EQ(hit.collider->gameObject().name(), "Post");
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  EXPECT_TRUE(Near(body->position(), {4, 0, 7}));
}

// A standing figure of seven jointed parts.
struct Figure {
  struct Part {
    GameObject* object;
    Rigidbody* body;
  };
  std::vector<Part> parts;
  std::vector<CharacterJoint*> joints;
  std::vector<Vector3> parentAnchors;  // each joint's pivot in its connected body's frame

  // Builds the parts upright around the given foot point, then joins them. The pivots are recorded
  // in this rest pose, so the joints have to be made before the world is stepped.
  Figure(World& world, Vector3 at) {
    GameObject* root = world.CreateGameObject("Ragdoll");
    root->transform().SetPosition(at);
    // Returns an index and not a reference, because later additions can reallocate the vector.
    auto add = [&](const char* name, Vector3 local, auto shape) {
      GameObject* o = world.CreateGameObject(name, &root->transform());
      o->transform().SetLocalPosition(local);
      o->SetLayer(Layers::NameToLayer("Ragdoll"));
      auto* body = o->AddComponent<Rigidbody>();
      shape(o);
      parts.push_back({o, body});
      return parts.size() - 1;
    };
    // The size is captured by value since the returned function runs after this call has ended.
    auto box = [](Vector3 size) { return [size](GameObject* o) { o->AddComponent<BoxCollider>()->SetSize(size); }; };
    auto limb = [](float height) {
      return [height](GameObject* o) {
        auto* c = o->AddComponent<CapsuleCollider>();
        c->SetRadius(0.08f);
        c->SetHeight(height);
      };
    };
    size_t pelvis = add("Pelvis", {0, 1.0f, 0}, box({0.4f, 0.3f, 0.25f}));
    size_t chest = add("Chest", {0, 1.45f, 0}, box({0.45f, 0.5f, 0.25f}));
    size_t head = add("Head", {0, 1.9f, 0}, [](GameObject* o) { o->AddComponent<SphereCollider>()->SetRadius(0.14f); });
    size_t legL = add("LegL", {-0.12f, 0.5f, 0}, limb(0.7f));
    size_t legR = add("LegR", {0.12f, 0.5f, 0}, limb(0.7f));
    size_t armL = add("ArmL", {-0.4f, 1.45f, 0}, limb(0.5f));
    size_t armR = add("ArmR", {0.4f, 1.45f, 0}, limb(0.5f));
    // The anchor is given in the child's frame and converted through world space into the
    // parent's. For the chest, 1.45 - 0.25 = 1.2 above the root, which is 0.2 above the pelvis
    // centre. Joints and parentAnchors grow together and share an index.
    auto join = [&](size_t child, size_t parent, Vector3 anchor) {
      auto* j = parts[child].object->AddComponent<CharacterJoint>();
      j->SetConnectedBody(parts[parent].body);
      j->SetAnchor(anchor);
      j->SetAxis({0, 1, 0});
      j->SetSwingAxis({1, 0, 0});
      joints.push_back(j);
      Vector3 pivot = parts[child].object->transform().TransformPoint(anchor);
      parentAnchors.push_back(parts[parent].object->transform().InverseTransformPoint(pivot));
    };
    join(chest, pelvis, {0, -0.25f, 0});
    join(head, chest, {0, -0.15f, 0});
    join(legL, pelvis, {0, 0.35f, 0});
    join(legR, pelvis, {0, 0.35f, 0});
    join(armL, chest, {0.1f, 0.2f, 0});
    join(armR, chest, {-0.1f, 0.2f, 0});
  }

  // Takes one range over the x and z values of the part centres. Standing at the origin, the arms
  // at -0.4 and 0.4 give 0.8.
  float HorizontalSpread() const {
    float lo = 1e9f, hi = -1e9f;
    for (auto& p : parts) {
      Vector3 at = p.object->transform().position();
      lo = std::min({lo, at.x, at.z});
      hi = std::max({hi, at.x, at.z});
    }
    return hi - lo;
  }
  // Largest gap between the two ends of a joint, world units.
  float WorstJointGap() const {
    float worst = 0;
    for (size_t i = 0; i < joints.size(); ++i) {
      // One shared pivot is seen from both bodies: the two points coincide while the joint holds,
      // and their distance is the drift the solver has let in.
      Vector3 own = joints[i]->transform().TransformPoint(joints[i]->anchor());
      Vector3 other = joints[i]->connectedBody()->transform().TransformPoint(parentAnchors[i]);
      worst = std::max(worst, Vector3::Distance(own, other));
    }
    return worst;
  }
};

TEST(Ragdoll, FallsAndSpreadsUnderAForceWhileItsJointsHold) {
  World world;
  MakeWall(world, "Floor", {0, -0.5f, 0}, {40, 1, 40});
  Figure figure(world, {0, 0.02f, 0});
  // Measured in the rest pose, before gravity or the push has acted.
  float spreadBefore = figure.HorizontalSpread();
  world.StepFrames(1, kFrame);
  // The knock-out push: the same force on every part, for one step.
  for (auto& p : figure.parts) p.body->AddForce(Vector3(6, 0, 0) / (2 * kFrame));
  world.StepFrames(240, kFrame);

  for (auto& p : figure.parts) {
    Vector3 at = p.object->transform().position();
    // Tested apart from the height limits, which would not notice an x or z that had run off to
    // infinity.
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << p.object->name();
    EXPECT_GT(at.y, 0.0f) << p.object->name() << " sank into the floor";
    EXPECT_LT(at.y, 0.6f) << p.object->name() << " is still up";
  }
  // Index 0 is the pelvis, the first part the constructor adds.
  EXPECT_GT(figure.parts[0].object->transform().position().x, 0.5f);  // carried along the push
  EXPECT_GT(figure.HorizontalSpread(), spreadBefore + 0.8f);          // lying down, limbs apart
  EXPECT_LT(figure.WorstJointGap(), 0.1f);
}

}  // namespace
