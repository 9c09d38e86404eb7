// What images draw: nine-sliced edges, horizontal and radial fills whose pieces map the sprite
// exactly, and a material's second colour as a gradient.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_sprites.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

float TriangleArea(Vector2 a, Vector2 b, Vector2 c) {
  return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}
// Area a quad covers as drawn: triangles (0, 1, 2) and (0, 2, 3).
float QuadArea(const UiQuad& q) {
  return TriangleArea(q.corners[0], q.corners[1], q.corners[2]) + TriangleArea(q.corners[0], q.corners[2], q.corners[3]);
}
// The texture coordinates each corner takes, in the order the quad gives them.
Vector2 CornerUv(const UiQuad& q, int corner) {
  const Vector2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
  return uv[corner];
}

class ImageTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas("Canvas", 1);
    // 200 × 100 pixels from (100, 100); the sprite covers its whole texture.
    image = MakeImage(&canvas->gameObject(), "Image", {200, 150}, {200, 100});
    image->SetSprite(UiSprites::Circle(64));
  }
  // Every drawn corner that belongs to a drawn triangle takes the texture coordinate of its
  // place in the rectangle.
  void ExpectExactMapping(const std::vector<UiQuad>& quads) {
    for (const UiQuad& q : quads)
      for (int corner = 0; corner < 4; ++corner) {
        const Vector2 p = q.corners[corner];
        const Vector2 expected{(p.x - 100) / 200, (p.y - 100) / 100};
        const Vector2 uv = CornerUv(q, corner);
        // A folded corner sits on corner 0 and is drawn as part of nothing.
        if (corner != 0 && p == q.corners[0]) continue;
        EXPECT_NEAR(uv.x, expected.x, 1e-4f) << "corner " << corner << " at " << p;
        EXPECT_NEAR(uv.y, expected.y, 1e-4f) << "corner " << corner << " at " << p;
      }
  }
  Canvas* canvas = nullptr;
  Image* image = nullptr;
};

struct RadialCase {
  int origin;
  bool clockwise;
  float amount;
  Vector2 firstQuarter;  // signs of the quarter the wipe starts in
};

TEST_F(ImageTest, RadialFillCoversItsShareInTheRightQuarterWithExactTextureMapping) {
  const RadialCase cases[] = {
      {2, true, 0.25f, {1, 1}},     // from the top, clockwise: the top-right quarter
      {2, false, 0.25f, {-1, 1}},   // from the top, counter-clockwise: top-left
      {1, true, 0.25f, {1, -1}},    // from the right, clockwise: bottom-right
      {0, true, 0.25f, {-1, -1}},   // from the bottom, clockwise: bottom-left
      {3, true, 0.25f, {-1, 1}},    // from the left, clockwise: top-left
      {0, false, 0.25f, {1, -1}},   // from the bottom, counter-clockwise: bottom-right
      {2, true, 0.1f, {1, 1}},
      {2, true, 0.2f, {1, 1}},
      {1, false, 0.6f, {1, 1}},
      {0, true, 0.93f, {-1, -1}},
      {2, true, 1.0f, {1, 1}},
  };
  image->SetType(ImageType::Filled);
  image->SetFillMethod(FillMethod::Radial360);
  for (const RadialCase& c : cases) {
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    const std::vector<UiQuad> quads = DrawnQuads();
    float area = 0;
    for (const UiQuad& q : quads) area += QuadArea(q);
    // In the unit square's own angles, a wipe of `amount` covers that share within each
    // quarter only at the quarter's ends; between, the share of the area differs from the share
    // of the angle. Compare with the exact area of the swept part of the rectangle.
    float expected = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
      const float f = Mathf::Clamp01(c.amount * 4 - float(quarter));
      const float angle = f * Mathf::PI * 0.5f;
      expected += f <= 0.5f ? std::tan(angle) * 0.5f : 1 - std::tan(Mathf::PI * 0.5f - angle) * 0.5f;
    }
    expected *= 100 * 50;  // one quarter is 100 × 50 pixels
    EXPECT_NEAR(area, expected, 1) << "origin " << c.origin << " amount " << c.amount;
    ExpectExactMapping(quads);
    // The first piece lies in the quarter the wipe starts in (the centre is (200, 150)).
    ASSERT_FALSE(quads.empty());
    const UiQuad& first = quads.front();
    const Vector2 middle = (first.corners[0] + first.corners[2]) * 0.5f;
    EXPECT_GT((middle.x - 200) * c.firstQuarter.x, 0) << "origin " << c.origin << " amount " << c.amount;
    EXPECT_GT((middle.y - 150) * c.firstQuarter.y, 0) << "origin " << c.origin << " amount " << c.amount;
  }
}

TEST_F(ImageTest, HorizontalAndVerticalFillsCutTheRectangleAndTheSprite) {
  image->SetType(ImageType::Filled);
  image->SetFillAmount(0.3f);
  image->SetFillOrigin(1);  // from the right
  std::vector<UiQuad> quads = DrawnQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].corners[0].x, 240, 1e-3f);
  EXPECT_NEAR(quads[0].corners[2].x, 300, 1e-3f);
  ExpectExactMapping(quads);
  image->SetFillMethod(FillMethod::Vertical);
  image->SetFillOrigin(0);
  quads = DrawnQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].corners[2].y, 130, 1e-3f);
  ExpectExactMapping(quads);
  image->SetFillAmount(0);
  EXPECT_TRUE(DrawnQuads().empty());
}

TEST_F(ImageTest, SlicedImagesKeepTheirCornersAtAnySize) {
  image->SetSprite(UiSprites::RoundedRect(16));  // 34 × 34 pixels
  image->SetType(ImageType::Sliced);
  image->SetBorder(SpriteBorder::All(16));
  std::vector<UiQuad> quads = DrawnQuads();
  ASSERT_EQ(quads.size(), 9u);
  // The bottom-left corner piece is 16 × 16 and shows the sprite's 16 × 16 corner.
  EXPECT_NEAR(quads[0].corners[2].x - quads[0].corners[0].x, 16, 1e-3f);
  EXPECT_NEAR(quads[0].corners[2].y - quads[0].corners[0].y, 16, 1e-3f);
  EXPECT_NEAR(quads[0].uvMax.x, 16.0f / 34.0f, 1e-4f);
  // Smaller than its edges: they shrink to fit, nothing turns inside out.
  image->rectTransform().SetSizeDelta({20, 10});
  quads = DrawnQuads();
  float area = 0;
  for (const UiQuad& q : quads) area += QuadArea(q);
  EXPECT_NEAR(area, 200, 1e-2f);
}

TEST_F(ImageTest, MaterialTintsAndItsSecondColourMakesAGradient) {
  image->SetSprite(nullptr);
  auto material = Material::Create(ShaderKind::Unlit, Color::white(), "Splash");
  material->SetColor("_Color2", Color::blue());
  image->SetMaterial(material);
  image->SetColor({1, 1, 1, 0.5f});
  std::vector<UiQuad> quads = DrawnQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_TRUE(quads[0].gradient);
  EXPECT_EQ(quads[0].color, (Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(quads[0].color2, (Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(quads[0].texture, 0u);
  // Shared: a change to the material shows on the next frame.
  material->SetColor("_Color2", Color::red());
  EXPECT_EQ(DrawnQuads()[0].color2, (Color{1, 0, 0, 0.5f}));
}

}  // namespace
}  // namespace engine::ui
