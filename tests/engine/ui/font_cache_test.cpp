/*
 * Checks that a baked glyph atlas can be stored on disk and is taken back only when it fits the
 * font and is intact. The first tests write and read files through FontCache directly; the later
 * ones go through Font::Load, which tries the shipped atlas, then the one kept in the claimed data
 * folder, and bakes when neither holds up. Whatever the source, the glyphs must equal those of a
 * fresh bake. The claimed folder and the asset folder are shared by the whole process, so tests
 * have to release or restore them.
 */
#include "engine/ui/font_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/hash.h"
#include "engine/platform/files.h"
#include "engine/platform/persistence.h"
#include "engine/platform/resources.h"
#include "engine/ui/font.h"

namespace engine::ui {
namespace {

namespace fs = std::filesystem;

// The same pixels and the same metrics and boxes for a few glyphs, the star included.
void ExpectSameAtlas(const Font& font, const Font& baked) {
  // All comparisons are exact, floats included: an atlas read from a file must give the very
  // values the bake gave, not close ones.
  EXPECT_EQ(font.texture()->pixels(), baked.texture()->pixels());
  for (char32_t c : {U'A', U'g', U'\u2605', U'?'}) {
    const auto &got = font.Find(c), &want = baked.Find(c);
    EXPECT_EQ(got.advance, want.advance);
    EXPECT_EQ(got.uv.min.x, want.uv.min.x);
    EXPECT_EQ(got.uv.max.x, want.uv.max.x);
    EXPECT_EQ(got.shadowUv.min.y, want.shadowUv.min.y);
    EXPECT_EQ(got.shadowUv.max.y, want.shadowUv.max.y);
    EXPECT_EQ(got.box.min().y, want.box.min().y);
    EXPECT_EQ(got.box.max().y, want.box.max().y);
  }
}

class FontCacheTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's folder; remains
  // of an earlier run with the same id are cleared first.
  FontCacheTest() : folder_((fs::temp_directory_path() / ("discarena-font-cache-" + std::to_string(::getpid()))).string()) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // The claim is given up before its folder is deleted, and the next test can then claim its own.
  ~FontCacheTest() override {
    Persistence::Release();
    fs::remove_all(folder_);
  }

  // Two bytes per pixel, so 8 × 4 pixels take 64 bytes. The second glyph has an empty box, x from
  // 4 to 4, but still an advance of 2, as a space would.
  static FontCache::Atlas SmallAtlas() {
    FontCache::Atlas atlas;
    atlas.width = 8;
    atlas.height = 4;
    atlas.glyphs = {{0, 0, 3, 4, 0.5f, -3.0f, 4.0f, 3.5f, 1.0f}, {4, 0, 4, 0, 0, 0, 2.0f, 0, 0}};
    for (int i = 0; i < 8 * 4 * 2; ++i) atlas.pixels.push_back(std::uint8_t(i * 7));
    return atlas;
  }

  std::string folder_;
};

constexpr std::uint64_t kKey = 0x1234;
// The checksum takes the 8 bytes from 28 to 35, the last of the header; the body starts right
// behind it at 36.
constexpr std::size_t kHeader = 36, kChecksumAt = 28;

TEST_F(FontCacheTest, AnAtlasReadsBackAsWrittenUnderItsOwnKeyOnly) {
  // The space and the slashes become underscores while the dots stay, so ".." is just part of one
  // file name.
  const std::string path = FontCache::PathFor(folder_, "Odd name/../x.ttf", 72);
  EXPECT_EQ(path, folder_ + "/cache/Odd_name_.._x.ttf-72.atlas") << "a name cannot lead out of the folder";
  const FontCache::Atlas atlas = SmallAtlas();
  std::string error;
  // The fixture makes only the outer folder, so Write has to create "cache" inside it.
  ASSERT_TRUE(FontCache::Write(path, kKey, atlas, &error)) << error;
  // The last argument is the number of glyphs the caller expects, and an atlas with another number
  // is refused.
  auto back = FontCache::Read(path, kKey, 2);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 8);
  EXPECT_EQ(back->height, 4);
  EXPECT_EQ(back->pixels, atlas.pixels);
  ASSERT_EQ(back->glyphs.size(), 2u);
  EXPECT_EQ(back->glyphs[0].x1, 3);
  EXPECT_EQ(back->glyphs[0].yoff, -3.0f);
  EXPECT_EQ(back->glyphs[1].xadvance, 2.0f);
  EXPECT_FALSE(FontCache::Read(path, kKey + 1, 2)) << "another font or size";
  EXPECT_FALSE(FontCache::Read(path, kKey, 3)) << "another glyph set";
}

// A torn, corrupt, foreign or crafted file is never taken.
TEST_F(FontCacheTest, AFileThatDoesNotHoldUpIsIgnored) {
  const std::string path = folder_ + "/cache/f-72.atlas";
  ASSERT_TRUE(FontCache::Write(path, kKey, SmallAtlas()));
  const std::string good = *ReadFile(path);
  // Patches a body byte and signs the result again, as a file made on purpose would be.
  auto resigned = [](std::string bytes, std::size_t at, std::string_view with) {
    bytes.replace(at, with.size(), with);
    const std::uint64_t sum = engine::Hash64(std::string_view(bytes).substr(kHeader));
    for (int i = 0; i < 8; ++i) bytes[kChecksumAt + size_t(i)] = char((sum >> (8 * i)) & 0xFF);
    return bytes;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::string nanBytes(4, '\0');
  std::memcpy(nanBytes.data(), &nan, 4);
  struct Case {
    const char* what;
    // Glyph fields start the body: the 16-bit x1 of the first glyph is at offset 4, where FF 00
    // makes it 255 in an atlas 8 wide, and its float xoff is at offset 8. The string for FF 00
    // needs its length given, because it holds a zero byte.
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 1)},
      {"one byte longer", good + "x"},
      {"a pixel changed", std::string(good).replace(good.size() - 1, 1, "\x01")},
      {"another format", std::string(good).replace(0, 8, "DAATLAS9")},
      {"not an atlas", std::string(good.size(), 'z')},
      {"a glyph outside the atlas", resigned(good, kHeader + 4, std::string("\xff\x00", 2))},
      {"a metric that is no number", resigned(good, kHeader + 8, nanBytes)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
    // The key and glyph count are the right ones, so only the contents can be the reason for
    // refusing.
    EXPECT_FALSE(FontCache::Read(path, kKey, 2));
  }
  fs::remove(path);
  fs::create_directories(path);
  EXPECT_FALSE(FontCache::Read(path, kKey, 2)) << "a folder in its place";
}

// A start with the data folder claimed keeps the baked atlas there; the next one reads it and
// gets the same glyphs; a spoilt file is baked afresh and replaced.
TEST_F(FontCacheTest, TheFontKeepsItsAtlasInTheClaimedDataFolder) {
  const std::string file = Fonts::FindFile("DejaVuSans-Bold.ttf");
  if (file.empty()) GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  std::string error;
  const auto baked = Font::Load(file, error, 24);  // nothing claimed: nothing kept
  ASSERT_TRUE(baked) << error;
  ASSERT_TRUE(Persistence::Claim(folder_));
  const std::string path = FontCache::PathFor(folder_, "DejaVuSans-Bold.ttf", 24);
  EXPECT_FALSE(fs::exists(path));

  auto expectSame = [&](const Font& font) { ExpectSameAtlas(font, *baked); };
  const auto first = Font::Load(file, error, 24);
  ASSERT_TRUE(first) << error;
  expectSame(*first);
  ASSERT_TRUE(fs::exists(path));
  // The write time tells reading from baking: had the second load baked and saved again, the file
  // would be newer.
  const auto kept = fs::last_write_time(path);

  const auto second = Font::Load(file, error, 24);
  ASSERT_TRUE(second) << error;
  expectSame(*second);
  EXPECT_EQ(fs::last_write_time(path), kept) << "read, not written again";

  // Filler of a known length: the load must succeed in spite of it, and a larger file afterwards
  // shows that a real atlas took its place.
  ASSERT_TRUE(WriteFileAtomic(path, std::string(4096, '\x7f')));
  const auto third = Font::Load(file, error, 24);
  ASSERT_TRUE(third) << error;
  expectSame(*third);
  EXPECT_GT(fs::file_size(path), 4096u) << "the spoilt file was replaced";
  const auto fourth = Font::Load(file, error, 24);
  ASSERT_TRUE(fourth) << error;
  expectSame(*fourth);
}

// The atlas shipped with the assets stands in for the bake only when it was baked from the same
// font bytes and size and holds up; otherwise the font is baked and kept as before.
TEST_F(FontCacheTest, AShippedAtlasIsTakenOnlyWhenItMatchesTheFont) {
  const std::string bold = Fonts::FindFile("DejaVuSans-Bold.ttf"), book = Fonts::FindFile("DejaVuSans.ttf");
  if (bold.empty() || book.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  // The build's own atlases are found from the source tree's asset folder and match the fonts.
  std::string error;
  for (const std::string& file : {bold, book}) {
    const auto built = Font::Load(file, error);
    ASSERT_TRUE(built) << error;
    EXPECT_EQ(built->atlasOrigin(), AtlasOrigin::Shipped) << file << ": the build made no atlas the game takes";
  }

  // The asset folder moves to an empty place, so that no shipped atlas is found until this test
  // writes one; it is put back at the end.
  const std::string previous = Resources::AssetFolder();
  Resources::SetAssetFolder(folder_ + "/assets");
  const std::string shipped = folder_ + "/assets/fonts/" + FontCache::FileName("DejaVuSans-Bold.ttf", 24);
  // Nothing is shipped or claimed yet, so this is a true bake, the reference for every later load.
  const auto baked = Font::Load(bold, error, 24);
  ASSERT_TRUE(baked) << error;
  EXPECT_EQ(baked->atlasOrigin(), AtlasOrigin::Baked);
  // Written before the data folder is claimed, so the first load with a claim already finds it and
  // has no reason to bake.
  ASSERT_TRUE(Fonts::WriteShippedAtlas(bold, 24, shipped, error)) << error;
  const std::string good = *ReadFile(shipped);
  ASSERT_TRUE(Persistence::Claim(folder_));
  const std::string kept = FontCache::PathFor(folder_, "DejaVuSans-Bold.ttf", 24);
  auto expectSame = [&](const Font& font) { ExpectSameAtlas(font, *baked); };
  const auto taken = Font::Load(bold, error, 24);
  ASSERT_TRUE(taken) << error;
  EXPECT_EQ(taken->atlasOrigin(), AtlasOrigin::Shipped);
  expectSame(*taken);
  EXPECT_FALSE(fs::exists(kept)) << "nothing is baked, so nothing is kept";

  struct Case {
    const char* what;
    std::function<bool()> ship;
  } cases[] = {
      {"another font's atlas under this name", [&] { return Fonts::WriteShippedAtlas(book, 24, shipped, error); }},
      {"baked at another size", [&] { return Fonts::WriteShippedAtlas(bold, 25, shipped, error); }},
      {"a pixel changed", [&] { return WriteFileAtomic(shipped, std::string(good).replace(good.size() - 9, 1, "\x5a")); }},
      {"cut short", [&] { return WriteFileAtomic(shipped, good.substr(0, good.size() / 2)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the atlas kept in the round before would be loaded, and the origin would be
    // Kept instead of Baked.
    fs::remove(kept);
    ASSERT_TRUE(c.ship()) << error;
    const auto refused = Font::Load(bold, error, 24);
    ASSERT_TRUE(refused) << error;
    EXPECT_EQ(refused->atlasOrigin(), AtlasOrigin::Baked);
    expectSame(*refused);
    EXPECT_TRUE(fs::exists(kept)) << "the bake is kept in the data folder";
    // The shipped file is still the bad one, so this load passes over it again and finds the atlas
    // that the load before has just kept.
    const auto again = Font::Load(bold, error, 24);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->atlasOrigin(), AtlasOrigin::Kept);
    expectSame(*again);
  }
  Resources::SetAssetFolder(previous);
}

}  // namespace
}  // namespace engine::ui
