#pragma once
// Sprite sheets: a texture cut into a grid of equal cells, registered by name so rich text can
// show a cell inline with <sprite="NAME" index=N> (e.g. the flag sheet "AllFlags"). Game code
// makes the pixels; the UI system of each world keeps its own registry.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/ui_draw.h"

namespace engine::ui {

struct SpriteSheet {
  std::shared_ptr<Texture> texture;
  int columns = 1, rows = 1;  // grid size, each at least 1
  int count = 0;              // cells in use, numbered from 0 at the top-left row by row; 0 = all

  int cellCount() const;
  // Pixels of a cell in the texture (origin bottom-left); false when the index is out of range.
  bool CellRect(int index, UiRect& rect) const;
  // Texture coordinates of a cell; false when the index is out of range.
  bool CellUv(int index, UvRect& uv) const;
  // Width / height of one cell.
  float cellAspect() const;
};

class SpriteSheetRegistry {
 public:
  // Adds or replaces a sheet; false (with a warning) for a sheet without texture or cells.
  bool Register(std::string name, SpriteSheet sheet);
  void Remove(std::string_view name);
  // The sheet of that name, or null.
  const SpriteSheet* Find(std::string_view name) const;
  std::vector<std::string> names() const;
  // Rises with every change, for caches of laid-out text.
  int version() const { return version_; }

 private:
  int version_ = 0;
  std::map<std::string, SpriteSheet, std::less<>> sheets_;
};

}  // namespace engine::ui
