#pragma once
// The levels' wall builder: one copy of the wall template for every true cell of the four
// layers of a wall map, named "WallL", centred on the generator. Up-down walls lie on row
// boundaries, left-right walls on column boundaries (turned 90 degrees), diagonals across their
// cell (±45 degrees, stretched by 1.4). Walls whose map kind is a reflector or a breakable wall
// take those templates when they are set.

#include <memory>
#include <vector>

#include "walls/array2dx2cell.h"
#include "walls/maze_generator.h"
#include "walls/scriptable_wall_map.h"
#include "walls/wall_kinds.h"

namespace discarena {

class WallGenerator : public MazeGenerator {
 public:
  std::shared_ptr<ScriptableWallMap> scriptableWallMap;  // the stored map used at start
  bool loadWallsFromScriptableWalls = false;  // take maps from stored assets (start, levels)
  std::shared_ptr<Array2DX2Cell> array2DX2Cell;  // the map to build; shared, never copied
  std::vector<engine::Ref<engine::GameObject>> _wallObjs;  // walls of the current build, in order

  engine::Prefab reflectPrefab;    // reflector piece (tag "Reflect"); plain walls when unset
  engine::Prefab breakablePrefab;  // breakable piece; plain walls when unset
  std::shared_ptr<const WallKinds> wallKinds;  // kinds of array2DX2Cell's walls; null: all plain

  int mazeRows() const override { return array2DX2Cell ? array2DX2Cell->y : 0; }
  int mazeColumns() const override { return array2DX2Cell ? array2DX2Cell->x : 0; }

  void CreateLayout() override;
  // The grid, plus a flat box outline at every wall of the map.
  std::vector<DebugSegment> DebugLine() const override;
  void Start() override;

  // Local placement of a wall of a layer at cell (i, j) for cell size c and up-down layer size
  // W × H; rotation about y in degrees.
  struct Placement {
    engine::Vector3 position;
    float yaw;
  };
  static Placement PlacementOf(WallLayer layer, int i, int j, float c, int W, int H);

 private:
  const engine::Prefab& PrefabFor(WallLayer layer, int i, int j) const;
  void LayLayer(WallLayer layer, int W, int H);
};

}  // namespace discarena
