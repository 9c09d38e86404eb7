#pragma once
// A rectangular grid over one flat array: the cell in column i and row j is element i + j × cols.
// The named grids fix the element type.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace discarena {

template <class T>
class Array2D {
 public:
  using reference = typename std::vector<T>::reference;
  using const_reference = typename std::vector<T>::const_reference;

  int x = 0;         // width: number of columns
  int y = 0;         // height: number of rows
  std::vector<T> m;  // the cells, row after row

  // No size and no storage; a stored grid is read back into it.
  Array2D() = default;
  // width × height default elements. Throws std::invalid_argument for a negative size.
  Array2D(int width, int height) : x(width), y(height), m(CellCount(width, height)) {}
  // Adopts `elements` as the cells; their number is not checked against width × height.
  Array2D(int width, int height, std::vector<T> elements) : x(width), y(height), m(std::move(elements)) {}

  int length() const { return x * y; }
  int rows() const { return y; }
  int cols() const { return x; }

  // Flat element; std::out_of_range when the index is outside m.
  reference operator[](std::int64_t index) { return m[Checked(index)]; }
  const_reference operator[](std::int64_t index) const { return m[Checked(index)]; }
  // Column i, row j, as flat element i + j × cols (only the flat index is range-checked).
  reference operator()(std::int64_t i, std::int64_t j) { return (*this)[i + j * cols()]; }
  const_reference operator()(std::int64_t i, std::int64_t j) const { return (*this)[i + j * cols()]; }

  // A fresh array of x × y default elements; the size stays.
  void Clear() { m = std::vector<T>(CellCount(x, y)); }

 protected:
  static std::size_t CellCount(int width, int height) {
    if (width < 0 || height < 0) {
      throw std::invalid_argument("grid size " + std::to_string(width) + " by " + std::to_string(height) +
                                  " is negative");
    }
    return std::size_t(width) * std::size_t(height);
  }

 private:
  std::size_t Checked(std::int64_t index) const {
    if (index < 0 || std::uint64_t(index) >= m.size()) {
      throw std::out_of_range("grid element " + std::to_string(index) + " outside 0 to " +
                              std::to_string(std::int64_t(m.size()) - 1));
    }
    return std::size_t(index);
  }
};

class Bool2dArray : public Array2D<bool> {
 public:
  using Array2D<bool>::Array2D;
};

class Int2dArray : public Array2D<std::int32_t> {
 public:
  using Array2D<std::int32_t>::Array2D;
};

// Grid of scene objects; a cell reads empty once its object is destroyed.
class PPin2dObjectArr : public Array2D<engine::Ref<engine::GameObject>> {
 public:
  PPin2dObjectArr() = default;
  PPin2dObjectArr(int width, int height) : Array2D(width, height) {}
};

}  // namespace discarena
