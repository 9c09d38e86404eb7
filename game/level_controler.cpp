/*
 * Loads the stored wall maps in a fixed order and turns a requested 1-based level into one of
 * them. RefreshLevels fills levels and levelKinds side by side, so one index serves both. Init
 * hands the chosen map to the wall generator before ResizeMap, which reads the cell counts back
 * from the generator.
 */
#include "game/level_controler.h"

#include <algorithm>
#include <cstdint>

#include "arena/map_shape_colors.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "walls/wall_map_file.h"

namespace discarena {

// Shorter names come first and equal lengths compare as text, so Level9 precedes Level10.
int LevelControler::ComparisonByName(const std::string& a, const std::string& b) {
  if (a.size() == b.size()) {
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }
  return a.size() < b.size() ? -1 : 1;
}

int LevelControler::ComparisonByName(const ScriptableWallMap& a, const ScriptableWallMap& b) {
  return ComparisonByName(a.name(), b.name());
}

// Linear in the columns: at cellSize 6.94, 3 columns give 32 and 16 give 13 × 87 / 13 + 32 = 119.
float LevelControler::ArenaWidth(float cellSize, int columns) {
  return cellSize / 6.94f * ((float(columns) - 3) * 87 / 13 + 32);
}

// At cellSize 6.94, 3 rows give 27 and 15 give 12 × 86 / 12 + 27 = 113.
float LevelControler::ArenaHeight(float cellSize, int rows) {
  return cellSize / 6.94f * ((float(rows) - 3) * 86 / 12 + 27);
}

void LevelControler::RefreshLevels() {
  // Each file is read once for its map and its kinds; refused maps are reported as they are
  // read, refused kinds in level order.
  std::vector<WallMapRead> stored = LoadAllStoredWallMaps();
  std::stable_sort(stored.begin(), stored.end(),
                   [](const WallMapRead& a, const WallMapRead& b) { return ComparisonByName(*a.map, *b.map) < 0; });
  levels.clear();
  levelKinds.clear();
  for (WallMapRead& read : stored) {
    if (!read.kindsFault.empty()) ReportRefusedWallKinds(read.file, read.kindsFault);
    // A map with refused kinds still gets an entry in both lists, which keeps the indexes in step.
    levels.push_back(std::move(read.map));
    levelKinds.push_back(std::move(read.kinds));
  }
  engine::Log::Info("Refresh Levels count : " + std::to_string(levels.size()));
}

void LevelControler::Awake() { RefreshLevels(); }

void LevelControler::Start() {
  if (initOnStart) Init(level);
}

void LevelControler::Init(int requested) {
  // The configured start level is 1-based; only a level actually loaded counts as "loaded last".
  if (_loaded && std::int64_t(level) == std::int64_t(requested) - 1) return;
  // A request of 0 or less becomes the first map.
  int index = std::max(requested, 1) - 1;
  // From here on level is 0-based: Init(3) stores 2, and a second Init(3) returns early. It keeps
  // the requested number even when a random map is used, so a replay keeps that map.
  level = index;
  _loaded = true;
  const int count = int(levels.size());
  if (count == 0) {
    engine::Log::Warning("No stored wall map to load; the arena keeps its walls");
  } else {
    // With 10 maps, level 10 uses index 9 and level 11 draws one at random.
    if (index > count - 1) index = engine::Random::Int(0, count - 1);
    _mapIndex = index;
    WallGenerator* generator = blackLevel.get();
    if (generator && generator->loadWallsFromScriptableWalls) {
      generator->array2DX2Cell = levels[std::size_t(index)]->array2DX2Cell;
      generator->wallKinds = std::size_t(index) < levelKinds.size() ? levelKinds[std::size_t(index)] : nullptr;
    }
  }
  ResizeMap();
}

void LevelControler::ResizeMap() {
  WallGenerator* generator = blackLevel.get();
  UseScaleShapeRectangle* scaler = shapeSacleRectangle.get();
  // Without a map in the generator the rectangle keeps its size.
  if (!generator || !generator->array2DX2Cell || !scaler) return;
  MapShapeRectangle* rectangle = scaler->shapeRectangle.get();
  if (!rectangle) return;
  const float c = generator->cellSize;
  rectangle->width = ArenaWidth(c, generator->array2DX2Cell->x);
  rectangle->height = ArenaHeight(c, generator->array2DX2Cell->y);
  rectangle->Apply();
  if (MapShapeColors* colors = rectangle->GetComponent<MapShapeColors>()) colors->Init();
  scaler->UpdateScale();
}

}  // namespace discarena
