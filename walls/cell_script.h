#pragma once
// One cell of a random maze: which of its four walls stand, and the wall objects made for them.
// The cell object is scaled by the cell size, so one local unit is one cell.

#include <string>

#include "arena/mono_b_button.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace discarena {

class CellScript : public MonoBButton {
 public:
  bool wallL = true;  // left wall (smaller x)
  bool wallR = true;  // right wall (larger x)
  bool wallU = true;  // upper wall (larger z)
  bool wallD = true;  // lower wall (smaller z)
  engine::Prefab generator_wall;  // the wall piece to copy, set by the generator
  engine::Ref<engine::GameObject> obj_wallL, obj_wallR, obj_wallU, obj_wallD;

  // Wall anchors in world space: left (−0.5, −0.025, 0), right (0.5, −0.025, 0), up (0, 0, 0.5),
  // down (0, 0, −0.5) in the cell's local units.
  engine::Vector3 wallLP() const;
  engine::Vector3 wallRP() const;
  engine::Vector3 wallUP() const;
  engine::Vector3 wallDP() const;

  // Copies the wall piece for each standing wall (left, down, right, up), named "WallL",
  // "WallD", "WallR", "WallU", at its anchor, turned −90, −180, 90 and 0 degrees.
  void GenereWalls();
  // Destroys every object under the cell at once, then GenereWalls.
  void ClearAndGenereWalls();
  void ClickButton() override { ClearAndGenereWalls(); }
};

// A (column, row) pair; columns and rows of a random maze count from 1.
struct GridPos {
  int x = 0;
  int y = 0;
  auto operator<=>(const GridPos&) const = default;
};

// A maze cell as the generator tracks it.
struct Cell {
  GridPos gridPos;
  engine::Ref<engine::GameObject> cellObject;
  engine::Ref<CellScript> cScript;
  int x() const { return gridPos.x; }  // column
  int y() const { return gridPos.y; }  // row
};

}  // namespace discarena
