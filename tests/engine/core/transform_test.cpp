#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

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

// The kept matrix is the parent's matrix times the local one, bit for bit the sums of a full
// 4 x 4 product, down a chain of turned, mirrored, unevenly scaled and only moved parents.
TEST(Transform, WorldMatrixIsTheFullProductOfTheChainBitForBit) {
  World world;
  std::mt19937 engine(7);
  struct {
    std::mt19937& e;
    float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(e); }
  } rng{engine};
  for (int round = 0; round < 40; ++round) {
    Transform* parent = nullptr;
    for (int depth = 0; depth < 5; ++depth) {
      Transform& t = world.CreateGameObject("t", parent)->transform();
      Transform& alone = world.CreateGameObject("alone")->transform();  // its matrix is the local one
      const Vector3 position{rng.Range(-40.0f, 40.0f), rng.Range(-0.5f, 3.0f), depth == 2 ? -0.0f : rng.Range(-40.0f, 40.0f)};
      // Some parts are only moved, with no turn or scale of their own (most parts of a body).
      const bool onlyMoved = depth == 1 || (round % 3 == 0 && depth > 0);
      const Quaternion rotation = onlyMoved ? Quaternion::identity()
                                            : Quaternion::Euler(rng.Range(-180.0f, 180.0f), rng.Range(-180.0f, 180.0f),
                                                                depth == 2 ? 0.0f : rng.Range(-180.0f, 180.0f));
      const Vector3 scale = onlyMoved ? Vector3::one()
                                      : Vector3{depth == 3 ? -1.0f : rng.Range(0.2f, 2.5f), rng.Range(0.2f, 2.5f),
                                                depth == 4 ? 0.0f : 1.0f};
      for (Transform* each : {&t, &alone}) {
        each->SetLocalPosition(position);
        each->SetLocalRotation(rotation);
        each->SetLocalScale(scale);
      }
      if (parent) {
        const float* a = parent->localToWorld().m;
        const float* l = alone.localToWorld().m;
        const float* w = t.localToWorld().m;
        for (int c = 0; c < 4; ++c)
          for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * l[c * 4 + k];
            EXPECT_EQ(std::bit_cast<std::uint32_t>(w[c * 4 + row]), std::bit_cast<std::uint32_t>(sum))
                << "round " << round << " depth " << depth << " element " << c * 4 + row;
          }
      }
      parent = &t;
    }
  }
}
