// Canvas scaling from the portrait reference and the placement of rectangles by their anchors.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

struct ScaleCase {
  Vector2 screen;
  float match;
  float scale;
};

// With match 0 the scale is screen width over 1080, with match 1 it is height over 1920, and
// values between blend the two ratios geometrically. The landscape row proves the blend: the
// ratios are 1.778 and 0.5625, whose geometric mean is 1, while a plain average would give 1.17.
TEST(CanvasScale, FollowsTheScreenFromThePortraitReference) {
  const ScaleCase cases[] = {
      {{540, 960}, 0, 0.5f},       // the desktop window: half the reference
      {{1080, 1920}, 0.5f, 1},     // the reference itself
      {{1080, 2400}, 0, 1},        // a taller phone matched on width keeps the width
      {{1080, 2400}, 1, 1.25f},    // … matched on height keeps the height
      {{1920, 1080}, 0.5f, 1},     // landscape halfway: the geometric mean of 16/9 and 9/16
      {{2160, 3840}, 0.3f, 2},     // twice the reference either way
  };
  for (const ScaleCase& c : cases)
    EXPECT_NEAR(Canvas::ScaleForScreen(c.screen, Canvas::kReferenceResolution, c.match), c.scale, 1e-4f)
        << c.screen << " match " << c.match;
}

class RectTransformTest : public UiFixture {
 protected:
  // Compares in screen pixels, not canvas units, so an expected corner is the canvas value times
  // the canvas scale. The rectangle's name goes into the message because table-driven tests call
  // this for many rectangles.
  static void ExpectCorners(const RectTransform& rect, Vector2 min, Vector2 max) {
    const Rect bounds = rect.screenBounds();
    EXPECT_NEAR(bounds.xMin(), min.x, 1e-3f) << rect.name();
    EXPECT_NEAR(bounds.yMin(), min.y, 1e-3f) << rect.name();
    EXPECT_NEAR(bounds.xMax(), max.x, 1e-3f) << rect.name();
    EXPECT_NEAR(bounds.yMax(), max.y, 1e-3f) << rect.name();
  }
};

TEST_F(RectTransformTest, CanvasCoversTheScreenInReferenceUnits) {
  Canvas* canvas = MakeCanvas();
  // Both ratios are one half here, 540/1080 and 960/1920, so this holds whatever the canvas
  // matches on.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_EQ(canvas->rectTransform().rect().size(), (Vector2{1080, 1920}));
  ExpectCorners(canvas->rectTransform(), {0, 0}, {540, 960});

  Screen::SetSize(world, 1080, 2400);
  // No frame is stepped in this test, so the layout is asked for directly to make the canvas take
  // the new size.
  UiSystem::Of(world).Layout(1080, 2400);
  // A scale of 1 shows that a canvas matches on width by default; matching on height would give
  // 2400/1920 = 1.25.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  EXPECT_EQ(canvas->rectTransform().rect().size(), (Vector2{1080, 2400}));
  ExpectCorners(canvas->rectTransform(), {0, 0}, {1080, 2400});
}

struct AnchorCase {
  const char* name;
  // Anchors and pivot are fractions, of the parent and of the rectangle itself. Position and size
  // are canvas units, and size is added to the span between the anchors, so it may be negative on
  // a stretched axis.
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Vector2 screenMin, screenMax;  // on a 540 × 960 screen: canvas units times 0.5
};

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
  Canvas* canvas = MakeCanvas();
  // In the top right row the anchor is (1080, 1920), the position moves the pivot to (1060, 1880),
  // and the size reaches back to (860, 1780); halved, that is (430, 890) to (530, 940). In the
  // inset row the span 1080 × 1920 shrinks to 1040 × 1860 about the centre.
  const AnchorCase cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {220, 455}, {320, 505}},
      {"top right", {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {200, 100}, {430, 890}, {530, 940}},
      {"stretched, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {10, 15}, {530, 945}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}, {0, 5}, {540, 45}},
      {"pivot bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 20}, {100, 50}, {275, 490}, {325, 515}},
  };
  for (const AnchorCase& c : cases) {
    RectTransform* rect = MakeRect(&canvas->gameObject(), c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    ExpectCorners(*rect, c.screenMin, c.screenMax);
    EXPECT_EQ(rect->anchoredPosition(), c.position) << c.name;
  }
}

TEST_F(RectTransformTest, AnchoredElementsFollowTheirCornerWhenTheScreenChanges) {
  Canvas* canvas = MakeCanvas();
  RectTransform* corner = MakeRect(&canvas->gameObject(), "Corner", {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {200, 100});
  RectTransform* strip = MakeRect(&canvas->gameObject(), "Strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80});
  Screen::SetSize(world, 1080, 2400);
  // A whole frame is run here instead of a direct layout call, so this also covers the refit that
  // happens as part of a step.
  Step();
  EXPECT_EQ(corner->anchoredPosition(), (Vector2{-20, -40}));
  // The scale is now 1, so the anchor (1080, 2400) less (20, 40) gives the upper corner, and the
  // size gives the lower one.
  ExpectCorners(*corner, {860, 2260}, {1060, 2360});
  ExpectCorners(*strip, {0, 10}, {1080, 90});
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect(&canvas->gameObject(), "Panel", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {200, 200});
  // World positions of UI objects are screen pixels.
  EXPECT_EQ(panel->transform().position(), (Vector3{50, 50, 0}));
  // Pixels are turned back into canvas units: 270 / 0.5 = 540 and 480 / 0.5 = 960, measured from
  // the bottom-left anchor.
  panel->transform().SetPosition({270, 480, 0});
  EXPECT_NEAR(panel->anchoredPosition().x, 540, 1e-3f);
  EXPECT_NEAR(panel->anchoredPosition().y, 960, 1e-3f);
  ExpectCorners(*panel, {220, 430}, {320, 530});

  Vector2 local;
  // Local points are canvas units from the pivot. The panel's top right corner is 50 pixels from
  // its centre, which makes 100 units.
  ASSERT_TRUE(panel->ScreenPointToLocalPoint({320, 530}, local));
  EXPECT_NEAR(local.x, 100, 1e-3f);
  EXPECT_NEAR(local.y, 100, 1e-3f);
  EXPECT_TRUE(panel->ContainsScreenPoint({230, 440}));
  EXPECT_FALSE(panel->ContainsScreenPoint({215, 440}));
}

TEST_F(RectTransformTest, NestedRectanglesAndOffsets) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect(&canvas->gameObject(), "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Offsets run from the anchors to the matching corners, so the panel spans (40, 100) to (1040,
  // 1620) in canvas units.
  panel->SetOffsetMin({40, 100});
  panel->SetOffsetMax({-40, -300});
  EXPECT_EQ(panel->rect().size(), (Vector2{1000, 1520}));
  ExpectCorners(*panel, {20, 50}, {520, 810});
  RectTransform* half = MakeRect(&panel->gameObject(), "Half", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  EXPECT_EQ(half->rect().size(), (Vector2{500, 1520}));
  ExpectCorners(*half, {270, 50}, {520, 810});
  // The vertical anchors still stretch over 1520 units, so the stored size has to make up the
  // difference for the height to come out as 100.
  half->SetSizeWithCurrentAnchors(Axis::Vertical, 100);
  EXPECT_EQ(half->rect().height, 100);
  // Scaling a parent scales what is in it, about the parent's pivot.
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  // The panel's pivot is at pixel (270, 430). Half's 250 × 50 pixels shrink towards it, so the
  // left edge on the pivot stays at 270 and the right edge moves from 520 to 395.
  ExpectCorners(*half, {270, 417.5f}, {395, 442.5f});
}

// A rectangle keeps its mapping between reads; every change up its chain still reaches it: a
// parent moved through its anchors or its Transform, scaled, a new parent, a refit canvas.
TEST_F(RectTransformTest, AKeptMappingFollowsEveryChangeAboveIt) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect(&canvas->gameObject(), "Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
  RectTransform* dot = MakeRect(&panel->gameObject(), "Dot", {0, 0}, {0, 0}, {0, 0}, {20, 20}, {10, 10});
  ExpectCorners(*dot, {60, 60}, {65, 65});
  // The repeated read goes through the mapping kept by the first one, before anything has changed.
  ExpectCorners(*dot, {60, 60}, {65, 65});
  panel->SetAnchoredPosition({200, 100});
  ExpectCorners(*dot, {110, 60}, {115, 65});
  // The local position is in canvas units, so 100 more moves the dot by 50 pixels.
  panel->transform().SetLocalPosition(panel->transform().localPosition() + Vector3{100, 0, 0});
  ExpectCorners(*dot, {160, 60}, {165, 65});
  panel->transform().SetLocalScale({2, 2, 1});
  ExpectCorners(*dot, {170, 70}, {180, 80});
  // With false the dot keeps its local placement instead of its place on screen, so it lands at
  // (20, 20) units of the canvas and loses the panel's doubling.
  dot->transform().SetParent(&canvas->transform(), false);
  ExpectCorners(*dot, {10, 10}, {15, 15});
  Screen::SetSize(world, 1080, 1920);
  UiSystem::Of(world).Layout(1080, 1920);
  ExpectCorners(*dot, {20, 20}, {30, 30});
}

}  // namespace
}  // namespace engine::ui
