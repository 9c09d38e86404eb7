/*
 * Writes a wall map to a .json file and returns an asset named after that file. The path comes
 * from a fresh name, a level number or the caller, and all three end in one save step that makes
 * the folder, writes the file and only then builds the asset. A folder that cannot be made, a
 * level below 1 and an empty path raise WallMapError before the file is written.
 */
#include "walls/handle_scriptable_file.h"

#include <filesystem>

#include "engine/platform/files.h"
#include "engine/platform/resources.h"
#include "walls/wall_map_file.h"

namespace discarena {

namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The length test comes first: with a shorter text the unsigned subtraction would wrap and
  // compare would throw.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every save writes the file first and hands back an asset holding its own copy of the map, so
// later edits of the tool's map do not change the saved asset.
std::shared_ptr<ScriptableWallMap> Save(const std::string& path, const Array2DX2Cell& arrayCell) {
  // A bare file name has an empty parent path, so there is no folder to make.
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty() && !engine::MakeFolders(folder)) throw WallMapError(path, "folder cannot be created");
  WriteWallMap(path, arrayCell);
  return std::make_shared<ScriptableWallMap>(std::filesystem::path(path).stem().string(),
                                             std::make_shared<Array2DX2Cell>(arrayCell));
}

}  // namespace

std::string HandleScriptableFile::DefaultFolder() {
  return (std::filesystem::path(engine::Resources::AssetFolder()) / kWallMapFolder).string();
}

std::shared_ptr<ScriptableWallMap> HandleScriptableFile::CreateMyAsset(const Array2DX2Cell& arrayCell) {
  const std::filesystem::path folder = DefaultFolder();
  for (int suffix = 0;; ++suffix) {
    // Suffix 0 adds no digits, so the names tried are NewWallMap, NewWallMap1, NewWallMap2 and so
    // on until one is not taken.
    std::string name = "NewWallMap" + (suffix == 0 ? std::string() : std::to_string(suffix));
    std::filesystem::path path = folder / (name + ".json");
    if (!engine::FileExists(path.string())) return Save(path.string(), arrayCell);
  }
}

std::shared_ptr<ScriptableWallMap> HandleScriptableFile::CreateMyAsset(int level, const Array2DX2Cell& arrayCell) {
  std::string file = "Level" + std::to_string(level) + ".json";
  std::string path = (std::filesystem::path(DefaultFolder()) / file).string();
  if (level < 1) throw WallMapError(path, "level " + std::to_string(level) + " is below 1");
  return Save(path, arrayCell);
}

std::shared_ptr<ScriptableWallMap> HandleScriptableFile::CreateMyAsset(const std::string& path,
                                                                       const Array2DX2Cell& arrayCell) {
  if (path.empty()) throw WallMapError("(no path)", "a wall map needs a file path");
  // The match is case-sensitive: "Arena.JSON" is saved as "Arena.JSON.json".
  return Save(EndsWith(path, ".json") ? path : path + ".json", arrayCell);
}

}  // namespace discarena
