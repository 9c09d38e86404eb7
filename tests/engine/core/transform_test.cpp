#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

void ExpectVectorNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The matrix applied to a local point, as the drawing code reads it.
Vector3 Apply(const WorldMatrix& w, Vector3 p) {
  const float* m = w.m;
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

}  // namespace

// World values are kept between reads; every kind of change above a transform must reach it.
TEST(Transform, KeptWorldPoseFollowsEveryChangeAbove) {
  World world;
  Transform& root = world.CreateGameObject("root")->transform();
  Transform& arm = world.CreateGameObject("arm", &root)->transform();
  Transform& hand = world.CreateGameObject("hand", &arm)->transform();
  Transform& other = world.CreateGameObject("other")->transform();
  arm.SetLocalPosition({0, 0, 2});
  hand.SetLocalPosition({1, 0, 0});
  ExpectVectorNear(hand.position(), {1, 0, 2});  // read once, so the values are kept from here on
  const std::uint32_t before = hand.worldVersion();

  other.SetPosition({5, 5, 5});
  EXPECT_EQ(hand.worldVersion(), before) << "a move elsewhere leaves the hand as it was";

  root.SetPosition({10, 0, 0});
  ExpectVectorNear(hand.position(), {11, 0, 2});
  EXPECT_NE(hand.worldVersion(), before);

  root.SetRotation(Quaternion::Euler(0, 90, 0));  // +z turns to +x, +x to -z
  ExpectVectorNear(arm.position(), {12, 0, 0});
  ExpectVectorNear(hand.position(), {12, 0, -1});
  ExpectVectorNear(hand.forward(), {1, 0, 0});

  arm.SetLocalScale({2, 2, 2});
  ExpectVectorNear(hand.position(), {12, 0, -2});
  ExpectVectorNear(hand.lossyScale(), {2, 2, 2});
  ExpectVectorNear(Apply(hand.localToWorld(), {0, 0, 1}), hand.TransformPoint({0, 0, 1}));

  // Moving under another parent, keeping the local values, and back to the root keeping the world ones.
  other.SetRotation(Quaternion::Euler(0, 180, 0));
  arm.SetParent(&other, false);
  ExpectVectorNear(hand.position(), {3, 5, 3});
  hand.SetParent(nullptr, true);
  ExpectVectorNear(hand.position(), {3, 5, 3});
  other.SetPosition({0, 0, 0});
  ExpectVectorNear(hand.position(), {3, 5, 3});
  ExpectVectorNear(arm.position(), {0, 0, -2});
}
