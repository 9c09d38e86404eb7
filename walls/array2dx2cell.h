#pragma once
// The wall map of one level: x columns by y rows of cells and four boolean layers of walls.
// Columns run along world x (column 0 at the smallest x), rows along world z (row 0 at the
// smallest z). Each layer is indexed by its own width.

#include <string>

#include "walls/array2d.h"

namespace discarena {

class Array2DX2Cell {
 public:
  int x = 0;                      // number of map columns
  int y = 0;                      // number of map rows
  Bool2dArray array2DleftRight;   // (x + 1) by y: wall on column boundary line i, spanning row j
  Bool2dArray array2DUpDown;      // x by (y + 1): wall on row boundary line j, spanning column i
  Bool2dArray array2DX1;          // x by y: diagonal from (smaller x, larger z) to (larger x, smaller z)
  Bool2dArray array2DX2;          // x by y: diagonal from (smaller x, smaller z) to (larger x, larger z)

  // No size and empty layers; a stored map is read back into it.
  Array2DX2Cell() = default;
  // An x by y map with every layer all false. Throws std::invalid_argument for a negative size.
  Array2DX2Cell(int x, int y);
  // A new map of the source's size whose layers take as many of the source layers' elements as
  // they hold. Throws std::invalid_argument when a source layer holds fewer.
  Array2DX2Cell(const Array2DX2Cell& map);
  Array2DX2Cell& operator=(const Array2DX2Cell& map);
  Array2DX2Cell(Array2DX2Cell&&) = default;
  Array2DX2Cell& operator=(Array2DX2Cell&&) = default;

  // What is wrong with the layer sizes for a map of x by y, or "" when every layer has the size
  // the constructor gives it and holds that many elements.
  std::string LayerFault() const;
};

}  // namespace discarena
