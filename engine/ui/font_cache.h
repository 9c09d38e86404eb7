#pragma once
// Baked font atlases shipped with the assets (made when the game is built) or kept in the data
// folder, so that a start reads the HUD's glyphs instead of rasterising and blurring them again. A file is used only when its key (the
// font file's bytes, the bake size, the glyph set and the way they are baked) and its checksum
// match and every glyph lies inside the atlas; anything else (another font, a torn or corrupt
// file, one from another version) is ignored, and the atlas baked afresh replaces it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui::FontCache {

// A glyph's place in the atlas, as the baker gives it: the box in atlas pixels (y down from the
// top) and its offsets and advance in pixels at the bake size.
struct PackedGlyph {
  std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float xoff = 0, yoff = 0, xadvance = 0, xoff2 = 0, yoff2 = 0;
};

struct Atlas {
  int width = 0, height = 0;         // of the sharp glyphs; the texture is width × 2·height
  std::vector<PackedGlyph> glyphs;   // one for each baked codepoint, in their order
  std::vector<std::uint8_t> pixels;  // the texture's rows, width × 2·height bytes
};

// "<font name>-<bake size>.atlas"; characters other than letters, digits, '.', '-' and '_' in the
// name become '_'.
std::string FileName(const std::string& fontName, float bakeSize);
// "<folder>/cache/" + FileName: the atlas kept in a data folder.
std::string PathFor(const std::string& folder, const std::string& fontName, float bakeSize);

// The atlas stored at `path` under `key` with `glyphCount` glyphs; nothing when there is none or
// it does not hold up.
std::optional<Atlas> Read(const std::string& path, std::uint64_t key, std::size_t glyphCount);
// Stores `atlas` at `path` under `key`, replacing the file in one step (its folder is made if
// need be). False when it could not be written; `error` says why.
bool Write(const std::string& path, std::uint64_t key, const Atlas& atlas, std::string* error = nullptr);

}  // namespace engine::ui::FontCache
