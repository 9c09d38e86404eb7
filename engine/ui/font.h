#pragma once
// Fonts baked into a coverage atlas with stb_truetype. Glyphs are baked once at bakeSize pixels
// per em and drawn at any size by scaling; a blurred copy of every glyph beside the sharp one
// gives text a soft shadow without extra draw calls. Metrics are per em: multiply by the font
// size. The HUD uses DejaVu Sans Bold (Fonts::Bold()); small figures use DejaVu Sans.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"

namespace engine::ui {

struct Glyph {
  float advance = 0;   // em
  Rect box;            // the glyph's quad from the pen on the baseline, y up, em
  UvRect uv;           // the sharp glyph in the atlas
  UvRect shadowUv;     // the blurred glyph, covering box grown by Font::shadowSpread() on every side
  bool visible = false;
};

// Pixels per em the HUD's fonts are baked at.
inline constexpr float kDefaultBakeSize = 72;

// Where a font's atlas came from: baked by this process, shipped with the game's assets, or kept
// in the data folder by an earlier start.
enum class AtlasOrigin { Baked, Shipped, Kept };

class Font {
 public:
  // Reads and bakes a TrueType file; null with `error` set when it cannot. The atlas shipped with
  // the assets, else the one kept in the claimed data folder, stands in for the bake when it was
  // baked from the same font bytes, size and glyph set the same way.
  static std::shared_ptr<Font> Load(const std::string& path, std::string& error, float bakeSize = kDefaultBakeSize);
  static std::shared_ptr<Font> FromMemory(std::vector<unsigned char> data, std::string name, std::string& error,
                                          float bakeSize = kDefaultBakeSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  // Pixels per em of the baked glyphs.
  float bakeSize() const { return bakeSize_; }
  float ascent() const { return ascent_; }    // em above the baseline
  float descent() const { return descent_; }  // em below the baseline (negative)
  float lineGap() const { return lineGap_; }  // em
  // Baseline to baseline, em.
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  // Margin of the blurred glyphs, em.
  float shadowSpread() const { return shadowSpread_; }

  // The glyph of a codepoint; '?' for one that was not baked.
  const Glyph& Find(char32_t codepoint) const;
  bool Has(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
  // Extra advance between two codepoints, em (usually negative or 0).
  float Kerning(char32_t left, char32_t right) const;

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  AtlasOrigin atlasOrigin() const { return origin_; }

 private:
  struct Impl;
  Font() = default;
  // Takes the atlas shipped with the assets, else the one kept in the data folder, else bakes one
  // (and keeps it).
  bool SetUpAtlas(std::string& error);

  std::string name_;
  float bakeSize_ = 72;
  float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0, shadowSpread_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  Glyph missing_;
  std::shared_ptr<Texture> texture_;
  AtlasOrigin origin_ = AtlasOrigin::Baked;
  std::unique_ptr<Impl> impl_;
  mutable std::unordered_map<std::uint64_t, float> kerning_;
};

namespace Fonts {
// DejaVu Sans Bold and DejaVu Sans, baked on first use and shared; null (with one warning) when
// the font file is not installed.
std::shared_ptr<Font> Bold();
std::shared_ptr<Font> Book();
// The path of a font file: the project's assets/fonts first, then the system's DejaVu folder;
// empty when not found.
std::string FindFile(std::string_view fileName);
// The folders a shipped atlas is looked for in: the asset folder's fonts/, and in a build tree
// (whose asset folder is the source tree's) the fonts/ of the assets the build generated.
std::vector<std::string> ShippedAtlasFolders();
// Bakes the atlas of the font file `fontPath` at `bakeSize` and stores it at `atlasPath`, as it is
// shipped with the assets (its file name: FontCache::FileName). False with `error` set when the
// font cannot be read or baked or the file cannot be written.
bool WriteShippedAtlas(const std::string& fontPath, float bakeSize, const std::string& atlasPath, std::string& error);
}  // namespace Fonts

}  // namespace engine::ui
