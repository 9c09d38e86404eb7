/*
 * Checks the Tween curves from three sides: general rules that must hold for each curve, exact
 * values at chosen points, and the lookup by name or index. The first test walks through the
 * indices, so a curve added within EasingCount is covered without further work, while the table of
 * known points has to be extended by hand.
 */
#include "engine/anim/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(Easing, EveryCurveRunsFromZeroToOneMonotonicallyAndClampsItsInput) {
  for (int index = 0; index < EasingCount; ++index) {
    Easing curve = Tween::EasingFromIndex(index);
    SCOPED_TRACE(std::string(Tween::EasingName(curve)));
    EXPECT_FLOAT_EQ(Tween::Ease(curve, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Tween::Ease(curve, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Tween::Ease(curve, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Tween::Ease(curve, 1.7f), 1.0f);
    // NaN fails every comparison, so it needs a defined result of its own: the start of the curve.
    EXPECT_FLOAT_EQ(Tween::Ease(curve, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    float previous = 0;
    for (int step = 1; step <= 100; ++step) {
      float value = Tween::Ease(curve, step / 100.0f);
      // The small allowance is for float rounding between neighbouring steps.
      EXPECT_GE(value, previous - 1e-6f) << "at " << step;
      EXPECT_LE(value, 1.0f + 1e-6f);
      previous = value;
    }
  }
}

TEST(Easing, StandardEquationsAtKnownPoints) {
  // An in-out curve is the ease-in squeezed into the first half: quadratic at 0.25 is 0.5 * 0.5^2
  // = 0.125, cubic 0.5 * 0.5^3 = 0.0625.
  struct Case {
    Easing curve;
    float t;
    float expected;
  } cases[] = {
      {Easing::Linear, 0.3f, 0.3f},
      {Easing::QuadraticEaseIn, 0.5f, 0.25f},
      {Easing::QuadraticEaseOut, 0.5f, 0.75f},
      {Easing::QuadraticEaseInOut, 0.25f, 0.125f},
      {Easing::CubicEaseIn, 0.5f, 0.125f},
      {Easing::CubicEaseOut, 0.5f, 0.875f},
      {Easing::CubicEaseInOut, 0.25f, 0.0625f},
      {Easing::CubicEaseInOut, 0.5f, 0.5f},
      {Easing::QuarticEaseIn, 0.5f, 0.0625f},
      {Easing::QuarticEaseOut, 0.5f, 0.9375f},
      {Easing::QuarticEaseInOut, 0.25f, 0.03125f},
      {Easing::QuinticEaseIn, 0.5f, 0.03125f},
      {Easing::QuinticEaseOut, 0.5f, 0.96875f},
      {Easing::QuinticEaseInOut, 0.25f, 0.015625f},
      {Easing::SineEaseIn, 0.5f, 1.0f - std::cos(3.14159265f / 4)},
      {Easing::SineEaseOut, 0.5f, std::sin(3.14159265f / 4)},
      {Easing::SineEaseInOut, 0.25f, 0.5f * (1.0f - std::cos(3.14159265f / 4))},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Tween::Ease(c.curve, c.t), c.expected, 1e-5f) << Tween::EasingName(c.curve) << " at " << c.t;
  }
}

TEST(Easing, CurvesAreFoundByEitherSpellingAndUnknownNamesEaseLinearly) {
  EXPECT_EQ(Tween::FindEasing("easeInOutQuad"), Easing::QuadraticEaseInOut);
  EXPECT_EQ(Tween::FindEasing("CubicEaseInOut"), Easing::CubicEaseInOut);
  // Letter case does not matter for the lookup.
  EXPECT_EQ(Tween::FindEasing("sineeaseout"), Easing::SineEaseOut);
  EXPECT_EQ(Tween::FindEasing("Bounce"), std::nullopt);
  EXPECT_NEAR(Tween::Ease("easeInOutQuad", 0.25f), 0.125f, 1e-6f);
  // FindEasing reports an unknown name as empty, whereas Ease carries on linearly with it.
  EXPECT_FLOAT_EQ(Tween::Ease("no such curve", 0.3f), 0.3f);
  EXPECT_EQ(Tween::EasingFromIndex(15), Easing::SineEaseInOut);
  // 15 is the last valid index; those outside the range fall back to Linear on both sides.
  EXPECT_EQ(Tween::EasingFromIndex(16), Easing::Linear);
  EXPECT_EQ(Tween::EasingFromIndex(-1), Easing::Linear);
  EXPECT_NEAR(Tween::Function(Easing::QuadraticEaseIn)(0.5f), 0.25f, 1e-6f);
}

}  // namespace
}  // namespace engine
