/*
 * Loads TrueType fonts and prepares a single-channel atlas with each glyph twice, sharp and
 * blurred for shadows. A font's bytes are read and checked, then SetUpAtlas takes the atlas from a
 * shipped file, from one kept by an earlier run, or bakes it with stb_truetype, and builds the
 * glyph table from it. A key hashed from the font and the baking recipe ties an atlas file to its
 * source. Measures are stored in em, so text of any size can use the same table. Fonts finds files
 * on disk, writes atlases to ship and holds the two shared fonts.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/persistence.h"
#include "engine/platform/resources.h"
#include "engine/ui/font_cache.h"

namespace engine::ui {

struct Font::Impl {
  // stb keeps a pointer into these bytes instead of a copy, so they must be in place before
  // InitFont and stay unchanged while info is in use; Kerning still reads them long after loading.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float unitsToEm = 0;  // em per font unit
};

namespace {
constexpr int kBlurRadius = 3;  // pixels of each box-blur pass at the bake size
constexpr int kBlurPasses = 3;  // three box passes come close to a Gaussian

// Latin-1 and the punctuation, arrows and symbols the HUD uses.
std::vector<int> BakedCodepoints() {
  // Order matters: glyph i of an atlas belongs to code point i of this list. The list is part of
  // AtlasKey, so adding or moving an entry gives atlases a new key.
  std::vector<int> codepoints;
  for (int c = 32; c < 127; ++c) codepoints.push_back(c);
  for (int c = 160; c < 256; ++c) codepoints.push_back(c);
  for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192,
                0x2193, 0x2605, 0x2665, 0x2713, 0x2715})
    codepoints.push_back(c);
  return codepoints;
}

// One separable box blur pass of `radius` over a width × height coverage image (outside counts
// as empty). Both directions keep running sums; the vertical one walks whole rows at a time with a
// sum per column, so it reads the image in memory order.
template <int radius>
void BoxBlur(std::vector<std::uint8_t>& image, std::vector<std::uint8_t>& scratch, std::vector<std::uint32_t>& sums,
             int width, int height) {
  scratch.resize(image.size());
  constexpr std::uint32_t span = 2 * radius + 1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = &image[size_t(y) * size_t(width)];
    std::uint8_t* to = &scratch[size_t(y) * size_t(width)];
    std::uint32_t sum = 0;
    // The window of the first pixel reaches from 0 to radius; what would lie left of the image
    // adds nothing.
    for (int i = 0; i <= radius && i < width; ++i) sum += from[i];
    for (int x = 0; x < width; ++x) {
      // Always divides by the full span, so coverage fades at the image's edge. With radius 3 a
      // lone pixel of 255 becomes seven pixels of 255 / 7 = 36.
      to[x] = std::uint8_t(sum / span);
      // Moves the window on to x + 1: the pixel at x - radius leaves and the one at x + radius + 1
      // enters.
      const int out = x - radius, in = x + radius + 1;
      if (out >= 0) sum -= from[out];
      if (in < width) sum += from[in];
    }
  }
  // The vertical half reads scratch and writes image, so no blurred row feeds back into the sums.
  // They are cleared here because the caller reuses the buffer for each pass.
  sums.assign(size_t(width), 0);
  auto row = [&](int y) { return &scratch[size_t(y) * size_t(width)]; };
  for (int y = 0; y <= radius && y < height; ++y) {
    const std::uint8_t* line = row(y);
    for (int x = 0; x < width; ++x) sums[size_t(x)] += line[x];
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* to = &image[size_t(y) * size_t(width)];
    for (int x = 0; x < width; ++x) to[x] = std::uint8_t(sums[size_t(x)] / span);
    const int out = y - radius, in = y + radius + 1;
    if (out >= 0) {
      const std::uint8_t* line = row(out);
      for (int x = 0; x < width; ++x) sums[size_t(x)] -= line[x];
    }
    if (in < height) {
      const std::uint8_t* line = row(in);
      for (int x = 0; x < width; ++x) sums[size_t(x)] += line[x];
    }
  }
}
// Packs the glyphs into the first atlas of 1024 × 1024, 2048 × 1024 or 2048 × 2048 that holds them,
// `padding` pixels apart.
bool PackAtlas(const std::vector<unsigned char>& data, const std::string& name, float bakeSize,
               const std::vector<int>& codepoints, std::vector<stbtt_packedchar>& packed, int padding,
               std::vector<std::uint8_t>& atlas, int& width, int& height, std::string& error) {
  width = height = 1024;
  for (int attempt = 0;; ++attempt) {
    // Starts again from an empty image, as a failed attempt may already have drawn the glyphs that
    // did fit.
    atlas.assign(size_t(width) * size_t(height), 0);
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, atlas.data(), width, height, 0, padding, nullptr)) {
      error = "cannot start packing " + name;
      return false;
    }
    stbtt_pack_range range{};
    // Makes bakeSize the height of the em, not of ascent to descent. SetUpAtlas relies on this
    // when it divides pixels by bakeSize_ to get em.
    range.font_size = STBTT_POINT_SIZE(bakeSize);
    // stb's field is not const, but the array is only read.
    range.array_of_unicode_codepoints = const_cast<int*>(codepoints.data());
    range.num_chars = int(codepoints.size());
    range.chardata_for_range = packed.data();
    const int ok = stbtt_PackFontRanges(&context, data.data(), 0, &range, 1);
    // Comes before the result is looked at, so the packer's memory is released on failure too.
    stbtt_PackEnd(&context);
    if (ok) return true;
    // Attempt 2 is the largest size: the growth below doubles the width of a square atlas and the
    // height of a wide one.
    if (attempt == 2) {
      error = "the glyphs of " + name + " do not fit an atlas of 2048 × 2048";
      return false;
    }
    (width == height ? width : height) *= 2;
  }
}
// Rasterises the glyphs and blurs a copy of them: the atlas of a font at a bake size.
bool BakeAtlas(const std::vector<unsigned char>& data, const std::string& name, float bakeSize,
               const std::vector<int>& codepoints, FontCache::Atlas& atlas, std::string& error) {
  // The furthest the blur carries a pixel: 3 × 3 = 9. The padding of 2 × 9 + 2 = 20 leaves two
  // clear pixels between the fringes of neighbours.
  constexpr int spread = kBlurRadius * kBlurPasses;
  std::vector<stbtt_packedchar> packed(codepoints.size());
  // Glyphs sit far enough apart that one's blurred copy never picks up its neighbour.
  int width = 0, height = 0;
  std::vector<std::uint8_t> sharp;
  if (!PackAtlas(data, name, bakeSize, codepoints, packed, 2 * spread + 2, sharp, width, height, error)) return false;

  std::vector<std::uint8_t> soft = sharp;
  std::vector<std::uint8_t> scratch;
  std::vector<std::uint32_t> sums;
  for (int pass = 0; pass < kBlurPasses; ++pass) BoxBlur<kBlurRadius>(soft, scratch, sums, width, height);
  // The atlas holds the sharp glyphs above the blurred ones; texture rows run bottom to top.
  atlas.width = width;
  // Counts one half only: pixels has twice as many rows, and SetUpAtlas doubles the height again
  // for the texture.
  atlas.height = height;
  atlas.pixels.assign(size_t(width) * size_t(height) * 2, 0);
  for (int row = 0; row < height; ++row) {
    // With a height of 1024, row 0 of the sharp image lands in row 2047 and row 0 of the blurred
    // one in row 1023.
    std::copy_n(&sharp[size_t(row) * size_t(width)], width, &atlas.pixels[size_t(2 * height - 1 - row) * size_t(width)]);
    std::uint8_t* line = &atlas.pixels[size_t(height - 1 - row) * size_t(width)];
    // Strengthens the blur by half, capped to fit a byte: 100 becomes 150, and 200 would be 300
    // but stays at 255.
    for (int x = 0; x < width; ++x) line[x] = std::uint8_t(std::min(255, soft[size_t(row) * size_t(width) + size_t(x)] * 3 / 2));
  }
  atlas.glyphs.resize(packed.size());
  for (size_t i = 0; i < packed.size(); ++i) {
    const stbtt_packedchar& c = packed[i];
    atlas.glyphs[i] = {c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance, c.xoff2, c.yoff2};
  }
  return true;
}

// What a shipped or kept atlas must have been baked from: the font's bytes, the size, the glyph
// set and the blur. Raise the version whenever baking changes in another way.
std::uint64_t AtlasKey(const std::vector<unsigned char>& data, float bakeSize, const std::vector<int>& codepoints) {
  // The blur constants enter the key by themselves. The padding's extra two pixels and the 3 / 2
  // gain in BakeAtlas do not, so changing those calls for a new version number.
  std::string recipe = "atlas 1, blur " + std::to_string(kBlurRadius) + "x" + std::to_string(kBlurPasses) + ", size ";
  recipe.append(reinterpret_cast<const char*>(&bakeSize), sizeof bakeSize);
  recipe.append(reinterpret_cast<const char*>(codepoints.data()), codepoints.size() * sizeof(int));
  return engine::Hash64(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                         engine::Hash64(recipe));
}

// Loading and WriteShippedAtlas both clamp here before making the key, so a request for 300 means
// 256 in both.
float ClampedBakeSize(float bakeSize) { return std::clamp(bakeSize, 8.0f, 256.0f); }

bool ReadFontFile(const std::string& path, std::vector<unsigned char>& data, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open font file " + path;
    return false;
  }
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  file.seekg(0);
  if (size > 0) {
    data.resize(size_t(size));
    file.read(reinterpret_cast<char*>(data.data()), size);
  }
  // A failed tellg gives -1, and a short read shows in gcount. An empty file passes with no data
  // and is turned down by InitFont.
  if (size < 0 || file.bad() || file.gcount() != std::streamsize(std::max<std::streamoff>(size, 0))) {
    error = "cannot read font file " + path;
    return false;
  }
  return true;
}

bool InitFont(const std::vector<unsigned char>& data, const std::string& name, stbtt_fontinfo& info,
              std::string& error) {
  // stb is given no length, so data under 12 bytes is rejected before it looks at the header.
  const int offset = data.size() >= 12 ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
    error = "not a TrueType font: " + name;
    return false;
  }
  return true;
}
}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error, float bakeSize) {
  std::vector<unsigned char> data;
  if (!ReadFontFile(path, data, error)) return nullptr;
  // Only the file name is kept, without its folder. It becomes part of the atlas file's name, so
  // the same font is matched wherever it is installed.
  return FromMemory(std::move(data), std::filesystem::path(path).filename().string(), error, bakeSize);
}

std::shared_ptr<Font> Font::FromMemory(std::vector<unsigned char> data, std::string name, std::string& error,
                                       float bakeSize) {
  std::shared_ptr<Font> font(new Font());
  font->name_ = std::move(name);
  font->bakeSize_ = ClampedBakeSize(bakeSize);
  font->impl_ = std::make_unique<Impl>();
  font->impl_->data = std::move(data);
  Impl& impl = *font->impl_;
  if (!InitFont(impl.data, font->name_, impl.info, error)) return nullptr;
  if (!font->SetUpAtlas(error)) return nullptr;
  return font;
}

// Needs impl_->info initialised and bakeSize_ clamped. Fails only when baking does; an atlas that
// cannot be stored costs a warning.
bool Font::SetUpAtlas(std::string& error) {
  Impl& impl = *impl_;
  // Mapping the em to one pixel yields em per font unit: 1/2048 for a font with 2048 units to the
  // em.
  impl.unitsToEm = stbtt_ScaleForMappingEmToPixels(&impl.info, 1.0f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &gap);
  ascent_ = float(ascent) * impl.unitsToEm;
  descent_ = float(descent) * impl.unitsToEm;
  lineGap_ = float(gap) * impl.unitsToEm;

  const std::vector<int> codepoints = BakedCodepoints();
  const std::uint64_t key = AtlasKey(impl.data, bakeSize_, codepoints);
  // Empty pixels mean that no atlas has been found yet; each later source is tried only while that
  // holds.
  FontCache::Atlas atlas;
  origin_ = AtlasOrigin::Shipped;
  for (const std::string& folder : Fonts::ShippedAtlasFolders()) {
    const std::string path = folder + "/" + FontCache::FileName(name_, bakeSize_);
    if (std::optional<FontCache::Atlas> shipped = FontCache::Read(path, key, codepoints.size())) {
      atlas = std::move(*shipped);
      break;
    }
  }
  // Else a later start reads the atlas the first one baked, from the data folder this process
  // holds (the browser keeps its data folder in the page's storage: it bakes each time instead).
  std::string cachePath;
#ifndef __EMSCRIPTEN__
  if (const std::string& folder = Persistence::ClaimedFolder(); atlas.pixels.empty() && !folder.empty()) {
    cachePath = FontCache::PathFor(folder, name_, bakeSize_);
    // Set ahead of the read: if that finds nothing, the baking step below overwrites it.
    origin_ = AtlasOrigin::Kept;
    if (std::optional<FontCache::Atlas> kept = FontCache::Read(cachePath, key, codepoints.size())) atlas = std::move(*kept);
  }
#endif
  if (atlas.pixels.empty()) {
    origin_ = AtlasOrigin::Baked;
    if (!BakeAtlas(impl.data, name_, bakeSize_, codepoints, atlas, error)) return false;
    // The path is set only if no shipped atlas was found and a data folder is claimed, so a
    // shipped atlas is not copied there.
    if (!cachePath.empty()) {
      RemoveStaleTemporaries(std::filesystem::path(cachePath).parent_path().string());  // the folder is ours
      if (std::string why; !FontCache::Write(cachePath, key, atlas, &why))
        Log::Warning("the baked glyphs of " + name_ + " are not kept: " + why);
    }
  }
  const int width = atlas.width, height = atlas.height;
  texture_ = std::make_shared<Texture>(width, height * 2, TextureFormat::Alpha8, std::move(atlas.pixels));
  texture_->SetWrapMode(TextureWrapMode::Clamp);

  const float w = float(width), h2 = float(height) * 2, em = 1.0f / bakeSize_;
  const int spread = kBlurRadius * kBlurPasses;
  shadowSpread_ = float(spread) * em;
  for (size_t i = 0; i < codepoints.size(); ++i) {
    const FontCache::PackedGlyph& c = atlas.glyphs[i];
    Glyph glyph;
    glyph.advance = c.xadvance * em;
    // A glyph without ink, such as a space, has an empty box but still moves the pen by its
    // advance.
    glyph.visible = c.x1 > c.x0 && c.y1 > c.y0;
    // stb's y runs down from the top of the atlas and from the baseline.
    glyph.box = Rect::MinMax({c.xoff * em, -c.yoff2 * em}, {c.xoff2 * em, -c.yoff * em});
    // The sharp half ends at v = 1. With a height of 1024, a glyph from y0 = 100 to y1 = 140 spans
    // v from 1908/2048 to 1948/2048.
    glyph.uv.min = {float(c.x0) / w, (h2 - float(c.y1)) / h2};
    glyph.uv.max = {float(c.x1) / w, (h2 - float(c.y0)) / h2};
    const float s = float(spread), half = float(height);
    // The same glyph in the lower half, widened by the blur's reach: v from 875/2048 to 933/2048.
    // The box is not widened to match; shadowSpread_ holds that margin in em.
    glyph.shadowUv.min = {(float(c.x0) - s) / w, (half - float(c.y1) - s) / h2};
    glyph.shadowUv.max = {(float(c.x1) + s) / w, (half - float(c.y0) + s) / h2};
    glyphs_[char32_t(codepoints[i])] = glyph;
  }
  missing_ = glyphs_.count(U'?') ? glyphs_[U'?'] : Glyph{};
  return true;
}

// A code point outside the baked set yields the question mark's glyph, so there is no failure to
// handle. The reference points into the font and must not outlive it.
const Glyph& Font::Find(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? missing_ : it->second;
}

float Font::Kerning(char32_t left, char32_t right) const {
  // Left goes in the high half, so a pair and its reverse stay apart: 0x41 then 0x56 gives
  // 0x0000004100000056.
  const std::uint64_t key = (std::uint64_t(left) << 32) | std::uint64_t(right);
  auto it = kerning_.find(key);
  if (it != kerning_.end()) return it->second;
  const float value = float(stbtt_GetCodepointKernAdvance(&impl_->info, int(left), int(right))) * impl_->unitsToEm;
  // Pairs without kerning are stored as well, which spares the next lookup a search of the font's
  // tables. This changes kerning_ in a const method, so calls must not overlap across threads.
  kerning_.emplace(key, value);
  return value;
}

namespace Fonts {

std::string FindFile(std::string_view fileName) {
  namespace fs = std::filesystem;
  // Searched in order, so a font among the assets wins over the system's copy.
  const fs::path folders[] = {fs::path(Resources::AssetFolder()) / "fonts", "/usr/share/fonts/truetype/dejavu"};
  std::error_code ignored;
  for (const fs::path& folder : folders) {
    const fs::path candidate = folder / fs::path(fileName);
    // The error_code form makes an unreadable folder count as a miss instead of throwing.
    if (fs::is_regular_file(candidate, ignored)) return candidate.string();
  }
  return {};
}

std::vector<std::string> ShippedAtlasFolders() {
  std::vector<std::string> folders{Resources::AssetFolder() + "/fonts"};
#ifdef DISCARENA_GENERATED_ASSET_DIR
  // The build's generated atlases join in only while the asset folder is the one compiled in;
  // pointing it elsewhere drops them.
  if (Resources::AssetFolder() == DISCARENA_ASSET_DIR) folders.push_back(DISCARENA_GENERATED_ASSET_DIR "/fonts");
#endif
  return folders;
}

// Bakes with the same steps and key as SetUpAtlas, but needs no Font or texture. Loading looks for
// the name that FontCache::FileName gives, so atlasPath should end in it for the atlas to be
// found.
bool WriteShippedAtlas(const std::string& fontPath, float bakeSize, const std::string& atlasPath, std::string& error) {
  std::vector<unsigned char> data;
  if (!ReadFontFile(fontPath, data, error)) return false;
  const std::string name = std::filesystem::path(fontPath).filename().string();
  stbtt_fontinfo info{};
  if (!InitFont(data, name, info, error)) return false;
  bakeSize = ClampedBakeSize(bakeSize);
  const std::vector<int> codepoints = BakedCodepoints();
  FontCache::Atlas atlas;
  if (!BakeAtlas(data, name, bakeSize, codepoints, atlas, error)) return false;
  return FontCache::Write(atlasPath, AtlasKey(data, bakeSize, codepoints), atlas, &error);
}

namespace {
std::shared_ptr<Font> LoadShared(const char* fileName) {
  const std::string path = FindFile(fileName);
  // Prepared for the case of no path; if Load runs and fails, it replaces the text with its own
  // reason.
  std::string error = "font file " + std::string(fileName) + " not found (install fonts-dejavu-core)";
  std::shared_ptr<Font> font = path.empty() ? nullptr : Font::Load(path, error);
  if (!font) Log::Warning("text cannot be drawn: " + error);
  return font;
}
}  // namespace

std::shared_ptr<Font> Bold() {
  // Loaded on the first call and shared from then on. A failure is kept too: later calls return
  // null without another try or warning.
  static const std::shared_ptr<Font> font = LoadShared("DejaVuSans-Bold.ttf");
  return font;
}

std::shared_ptr<Font> Book() {
  static const std::shared_ptr<Font> font = LoadShared("DejaVuSans.ttf");
  return font;
}

}  // namespace Fonts

}  // namespace engine::ui
