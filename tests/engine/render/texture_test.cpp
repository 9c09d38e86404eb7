// Textures painted on demand: the painter runs once, the first time anything touches the pixels,
// and what it paints is what the texture always held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace engine {
namespace {

TEST(TextureTest, OnDemandPaintsOnceWhenThePixelsAreFirstTouched) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  struct Case {
    std::string firstTouch;
    bool painterRuns;
    Color atOrigin, atCorner;  // pixels (0, 0) and (3, 1) afterwards
  } cases[] = {
      {"pixels", true, red, red},
      {"GetPixel", true, red, red},
      {"SetPixel", true, blue, red},   // painted first, the pixel written over it
      {"SetPixels", false, blue, blue},  // replaced whole: nothing left to paint
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstTouch);
    int runs = 0;
    auto texture = Texture::OnDemand(4, 2, TextureFormat::RGBA8, [&](Texture& t) {
      ++runs;
      for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, red);
      t.Apply();
    });
    texture->SetWrapMode(TextureWrapMode::Clamp);
    const std::uint32_t version = texture->version();
    EXPECT_FALSE(texture->painted());
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(runs, 0);

    if (c.firstTouch == "pixels") {
      EXPECT_EQ(texture->pixels().size(), 4u * 2u * 4u);
    }
    if (c.firstTouch == "GetPixel") texture->GetPixel(1, 1);
    if (c.firstTouch == "SetPixel") texture->SetPixel(0, 0, blue);
    if (c.firstTouch == "SetPixels") {
      std::vector<std::uint8_t> all(4 * 2 * 4, 0);
      for (size_t i = 2; i < all.size(); i += 4) all[i] = all[i + 1] = 255;
      EXPECT_TRUE(texture->SetPixels(all));
    }
    EXPECT_TRUE(texture->painted());
    EXPECT_EQ(runs, c.painterRuns ? 1 : 0);
    // What the painter made is what the texture held all along: a backend holding this version
    // keeps its copy. SetPixels is a change (SetPixel waits for Apply, as ever).
    EXPECT_EQ(texture->version() == version, c.firstTouch != "SetPixels");
    EXPECT_EQ(texture->GetPixel(0, 0), c.atOrigin);
    EXPECT_EQ(texture->GetPixel(3, 1), c.atCorner);
    texture->pixels();
    EXPECT_EQ(runs, c.painterRuns ? 1 : 0) << "painted once";
  }
}

TEST(TextureTest, GivenPixelsAreTakenOnlyAtTheirSize) {
  const Texture fits(2, 2, TextureFormat::Alpha8, {10, 20, 30, 40});
  EXPECT_EQ(fits.pixels(), (std::vector<std::uint8_t>{10, 20, 30, 40}));
  const Texture wrong(2, 2, TextureFormat::RGBA8, {10, 20, 30, 40});
  EXPECT_EQ(wrong.pixels(), std::vector<std::uint8_t>(16, 0));
}

}  // namespace
}  // namespace engine
