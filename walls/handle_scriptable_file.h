#pragma once
// Saving wall maps as level assets: the save step of the map-authoring tools.

#include <memory>
#include <string>

#include "walls/array2dx2cell.h"
#include "walls/scriptable_wall_map.h"

namespace discarena {

class HandleScriptableFile {
 public:
  // Saves under a fresh name in the default folder ("NewWallMap.json", "NewWallMap1.json", …),
  // never over an existing file.
  static std::shared_ptr<ScriptableWallMap> CreateMyAsset(const Array2DX2Cell& arrayCell);
  // Saves as "Level<level>.json" in the default folder, replacing that level's file. level ≥ 1.
  static std::shared_ptr<ScriptableWallMap> CreateMyAsset(int level, const Array2DX2Cell& arrayCell);
  // Saves at a path (".json" is appended when missing), replacing any file there.
  static std::shared_ptr<ScriptableWallMap> CreateMyAsset(const std::string& path, const Array2DX2Cell& arrayCell);

  // The default folder: "MapWalls" under the asset folder.
  static std::string DefaultFolder();
};

}  // namespace discarena
