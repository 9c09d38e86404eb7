#pragma once
// The "AllFlags" sprite sheet: sixteen made-up flags drawn by code (bands, crosses, discs,
// stars, chevrons) in a 4 × 4 grid, cell 0 at the top-left, numbered row by row.

#include <memory>

namespace engine {
class Texture;
class World;
}

namespace discarena {

constexpr int kFlagCount = 16;
constexpr int kFlagColumns = 4;
constexpr int kFlagRows = 4;
constexpr int kFlagCellWidth = 96;   // pixels
constexpr int kFlagCellHeight = 64;  // pixels

// The sheet's pixels: kFlagColumns × kFlagCellWidth by kFlagRows × kFlagCellHeight, RGBA,
// painted when they are first needed.
std::shared_ptr<engine::Texture> MakeAllFlagsTexture();

// Registers the sheet under the name "AllFlags" with the world's UI, for rich-text sprites.
void RegisterAllFlags(engine::World& world);

}  // namespace discarena
