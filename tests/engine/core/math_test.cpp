/*
 * Fixes the sign and range conventions of the math types: a left-handed space with z forward, x
 * right and y up, angles in degrees. Results of trigonometry are compared with a tolerance, by
 * component through ExpectNear or as the angle between two rotations. Exact equality is kept for
 * results that must match fully, such as clamped interpolation and fallback values.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Math, TurnAboutUpIsClockwiseSeenFromAbove) {
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(0, -90, 0) * Vector3::forward(), Vector3::left());
  // A positive turn about x tips the view downwards.
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::AngleAxis(180, Vector3::up()) * Vector3::forward(), Vector3::back());
}

TEST(Math, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 135, 300}, {350, 5, 0}};
  for (Vector3 degrees : cases) {
    Vector3 back = Quaternion::Euler(degrees).eulerAngles();
    // Compare the rotations: Euler triples are not unique.
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(degrees)), 0.05f) << degrees;
  }
  // This triple does come back as it was, since its pitch is well inside the range of -90 to 90.
  ExpectNear(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
}

TEST(Math, LookRotationAndInterpolation) {
  Quaternion look = Quaternion::LookRotation({1, 0, 0});
  ExpectNear(look * Vector3::forward(), Vector3::right());
  ExpectNear(look * Vector3::up(), Vector3::up());
  Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(half.eulerAngles().y, 45, 1e-3);
  Quaternion nlerp = Quaternion::Lerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(nlerp.eulerAngles().y, 45, 1e-3);
  // The factor is clamped to 1, so 2.0 must not turn past the target.
  EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 2.0f),
            Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 1.0f));
}

TEST(Math, VectorsAndColours) {
  // The normal part of (1, 0, -1) is -1; taking it away twice turns z into +1 and leaves x alone.
  ExpectNear(Vector3::Reflect({1, 0, -1}, {0, 0, 1}), {1, 0, 1});
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90, 1e-4);
  EXPECT_NEAR(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, Vector3::up()), 90, 1e-4);
  // A zero vector has no direction and yields zero, not a division by zero.
  EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
  // Takes the short way across 360: +20, not -340.
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-5);
  Color mixed = Color::Lerp(Color::black(), Color::white(), 0.5f);
  EXPECT_FLOAT_EQ(mixed.g, 0.5f);
  // Alpha is added too: the default 1 plus the explicit 0 stays 1.
  EXPECT_EQ(Color(0.2f, 0.2f, 0.2f) + Color(0.1f, 0.1f, 0.1f, 0), Color(0.3f, 0.3f, 0.3f, 1));
  EXPECT_EQ(Color::FromHex("#FF0000"), Color::red());
  // Text that cannot be parsed gives white.
  EXPECT_EQ(Color::FromHex("nonsense"), Color::white());
}

}  // namespace
