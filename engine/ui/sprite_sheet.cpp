/*
 * Maps a cell number to its place in a grid texture and keeps named sheets for lookup. The cell
 * methods build on one another: cellCount() sets the valid range, CellRect() gives pixels and
 * CellUv() scales those to 0..1. The registry's version rises with each successful change, which
 * lets cached text layouts notice it.
 */
#include "engine/ui/sprite_sheet.h"

#include "engine/core/log.h"

namespace engine::ui {

int SpriteSheet::cellCount() const {
  if (!texture || columns < 1 || rows < 1) return 0;
  const int grid = columns * rows;
  return (count > 0 && count < grid) ? count : grid;
}

// The range check also guards the divisions and the texture access, since cellCount() is 0 without
// a texture or grid. In a 400 × 300 texture of 4 × 3 cells, index 5 is column 1, row 1, at x = 100
// and y = 300 − 2 × 100 = 100.
bool SpriteSheet::CellRect(int index, UiRect& rect) const {
  if (index < 0 || index >= cellCount()) return false;
  const float width = float(texture->width()) / float(columns), height = float(texture->height()) / float(rows);
  const int column = index % columns, row = index / columns;
  // Row 0 is the top of the picture; texture rows run bottom to top.
  rect = {float(column) * width, float(texture->height()) - float(row + 1) * height, width, height};
  return true;
}

bool SpriteSheet::CellUv(int index, UvRect& uv) const {
  UiRect rect;
  if (!CellRect(index, rect)) return false;
  const float w = float(texture->width()), h = float(texture->height());
  uv.min = {rect.x / w, rect.y / h};
  uv.max = {(rect.x + rect.width) / w, (rect.y + rect.height) / h};
  return true;
}

float SpriteSheet::cellAspect() const {
  if (!texture || columns < 1 || rows < 1) return 1;
  return (float(texture->width()) / float(columns)) / (float(texture->height()) / float(rows));
}

bool SpriteSheetRegistry::Register(std::string name, SpriteSheet sheet) {
  if (!sheet.texture || sheet.columns < 1 || sheet.rows < 1) {
    Log::Warning("sprite sheet \"" + name + "\" needs a texture and at least one column and row");
    return false;
  }
  sheets_.insert_or_assign(std::move(name), std::move(sheet));
  ++version_;
  return true;
}

void SpriteSheetRegistry::Remove(std::string_view name) {
  auto it = sheets_.find(name);
  if (it == sheets_.end()) return;
  sheets_.erase(it);
  ++version_;
}

// The pointer leads into the map and dies when that sheet is removed.
const SpriteSheet* SpriteSheetRegistry::Find(std::string_view name) const {
  auto it = sheets_.find(name);
  return it == sheets_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteSheetRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, sheet] : sheets_) out.push_back(name);
  return out;
}

}  // namespace engine::ui
