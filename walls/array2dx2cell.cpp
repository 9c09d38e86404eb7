/*
 * Builds, copies and checks the four boolean layers of a wall map. A row of n cells has n + 1
 * boundary lines, so each edge layer is one longer than the map in one direction. Both forms of
 * copying go through the copy constructor, which sizes new layers from the source's x and y before
 * filling them. LayerFault compares the stored sizes with that same layout and reports the first
 * mismatch as text.
 */
#include "walls/array2dx2cell.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace discarena {

namespace {

void CopyCells(const Bool2dArray& source, Bool2dArray& target, const char* layer) {
  // The target's size decides how much is copied: surplus source elements are dropped, while a
  // shortage throws before copy_n could read past the end.
  if (source.m.size() < target.m.size()) {
    throw std::invalid_argument(std::string("layer ") + layer + " holds " + std::to_string(source.m.size()) +
                                " cells, the copy needs " + std::to_string(target.m.size()));
  }
  std::copy_n(source.m.begin(), target.m.size(), target.m.begin());
}

std::string SizeFault(const Bool2dArray& layer, const char* name, int width, int height) {
  auto size = [](int w, int h) { return std::to_string(w) + " by " + std::to_string(h); };
  if (layer.x != width || layer.y != height) {
    return std::string("layer \"") + name + "\" is " + size(layer.x, layer.y) + ", expected " + size(width, height);
  }
  // A grid that adopted its elements may have a matching x and y and still hold a different number
  // of cells.
  if (layer.m.size() != std::size_t(width) * std::size_t(height)) {
    return std::string("layer \"") + name + "\" holds " + std::to_string(layer.m.size()) + " cells, expected " +
           std::to_string(std::size_t(width) * std::size_t(height));
  }
  return {};
}

int OneMore(int count) {
  // Adding 1 to the largest int would be signed overflow, so that count is refused first.
  if (count == std::numeric_limits<int>::max()) throw std::invalid_argument("map size " + std::to_string(count) + " is too large");
  return count + 1;
}

}  // namespace

Array2DX2Cell::Array2DX2Cell(int x_, int y_)
    : x(x_),
      y(y_),
      array2DleftRight(OneMore(x_), y_),
      array2DUpDown(x_, OneMore(y_)),
      array2DX1(x_, y_),
      array2DX2(x_, y_) {}

Array2DX2Cell::Array2DX2Cell(const Array2DX2Cell& map) : Array2DX2Cell(map.x, map.y) {
  CopyCells(map.array2DleftRight, array2DleftRight, "array2DleftRight");
  CopyCells(map.array2DUpDown, array2DUpDown, "array2DUpDown");
  CopyCells(map.array2DX1, array2DX1, "array2DX1");
  CopyCells(map.array2DX2, array2DX2, "array2DX2");
}

Array2DX2Cell& Array2DX2Cell::operator=(const Array2DX2Cell& map) {
  if (this != &map) {
    // The copy is finished before this map changes, so a throw from the copy constructor leaves it
    // as it was.
    Array2DX2Cell copy(map);
    *this = std::move(copy);
  }
  return *this;
}

std::string Array2DX2Cell::LayerFault() const {
  if (x < 0 || y < 0) return "map size " + std::to_string(x) + " by " + std::to_string(y) + " is negative";
  for (const std::string& fault : {SizeFault(array2DleftRight, "array2DleftRight", x + 1, y),
                                   SizeFault(array2DUpDown, "array2DUpDown", x, y + 1),
                                   SizeFault(array2DX1, "array2DX1", x, y), SizeFault(array2DX2, "array2DX2", x, y)}) {
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace discarena
