#pragma once
// Turns a level number into an arena: picks the level's stored wall map (a random one past the
// last), hands it to the wall generator and sizes the rectangular arena, its colours and its
// navigation mesh to the map's grid. The walls themselves are built when the spawner clears the
// arena. Every map of the resource folder "MapWalls" is loaded when the component is created.

#include <memory>
#include <vector>

#include "arena/use_scale_shape_rectangle.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "walls/scriptable_wall_map.h"
#include "walls/wall_generator.h"
#include "walls/wall_kinds.h"

namespace discarena {

class LevelControler : public engine::Component {
 public:
  bool initOnStart = false;                             // load `level` on the first frame
  engine::Ref<WallGenerator> blackLevel;                // builds the level's walls
  engine::Ref<UseScaleShapeRectangle> shapeSacleRectangle;  // holds and scales the arena
  std::vector<std::shared_ptr<ScriptableWallMap>> levels;  // stored maps in level order
  std::vector<std::shared_ptr<WallKinds>> levelKinds;      // kinds of each map (null: all plain)
  bool testLevel = false;                               // kept with the level data; unused
  // Before the first Init: the 1-based level to load on start. After: the 0-based index of the
  // level loaded last (past the stored maps it keeps that index, not the drawn map).
  int level = 1;

  // Loads a level (1-based; 0 or less loads the first) unless it is the one loaded last.
  void Init(int level);
  // Sizes the arena to the wall generator's current map (cell size c, grid x × y):
  // width = c / 6.94 × ((x − 3) × 87 / 13 + 32), height = c / 6.94 × ((y − 3) × 86 / 12 + 27).
  void ResizeMap();
  // Level order of map names: shorter first, equal lengths in character order. −1, 0 or +1.
  static int ComparisonByName(const ScriptableWallMap& a, const ScriptableWallMap& b);
  static int ComparisonByName(const std::string& a, const std::string& b);
  // Arena size for a grid, in world units.
  static float ArenaWidth(float cellSize, int columns);
  static float ArenaHeight(float cellSize, int rows);

  // Reloads and sorts the stored maps (done when the component is created).
  void RefreshLevels();
  // Index into `levels` of the map loaded last, −1 before the first load.
  int loadedMapIndex() const { return _mapIndex; }

  void Awake() override;
  void Start() override;

 private:
  bool _loaded = false;
  int _mapIndex = -1;
};

}  // namespace discarena
