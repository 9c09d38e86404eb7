#pragma once
// Wall-map files: JSON with a format version, the map size and the four layers written as rows of
// 0 and 1 (assets/MapWalls/README.md describes the format). Malformed files are refused with a
// message naming the file and the fault.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "walls/array2dx2cell.h"
#include "walls/scriptable_wall_map.h"
#include "walls/wall_kinds.h"

namespace discarena {

inline constexpr int kWallMapVersion = 1;            // the version this build reads and writes
inline constexpr int kWallMapMaxSize = 256;          // largest map width or height in cells
inline constexpr std::size_t kWallMapMaxBytes = 1 << 20;  // larger files are refused unread
inline constexpr const char* kWallMapFolder = "MapWalls";  // resource folder of the level maps

// A refused wall-map file; what() reads "<file>: <fault>".
class WallMapError : public std::runtime_error {
 public:
  WallMapError(std::string file, std::string fault)
      : std::runtime_error(file + ": " + fault), file_(std::move(file)), fault_(std::move(fault)) {}
  const std::string& file() const { return file_; }
  const std::string& fault() const { return fault_; }

 private:
  std::string file_;
  std::string fault_;
};

// A read that either gave a map or says why not.
struct WallMapRead {
  std::shared_ptr<ScriptableWallMap> map;
  std::string file;   // the file as named in messages
  std::string fault;  // what is wrong; empty when a map was read
  // Read with the map by ParseStoredWallMap, as ParseWallKinds reads them from the same text:
  // null when the file has no "kinds" or they are refused, and then `kindsFault` says why.
  std::shared_ptr<WallKinds> kinds;
  std::string kindsFault;
  explicit operator bool() const { return map != nullptr; }
  // "<file>: <fault>"
  std::string error() const { return file + ": " + fault; }
};

// Parses file content; `file` names it in messages, `name` becomes the asset name.
WallMapRead ParseWallMap(std::string_view text, const std::string& file, std::string name);
// As ParseWallMap, and the map's wall kinds from the same text.
WallMapRead ParseStoredWallMap(std::string_view text, const std::string& file, std::string name);
// ParseWallMap through the JSON library alone. ParseWallMap reads the form the level tools
// write without it, and gives the same map or the same fault as this for any text.
WallMapRead ParseWallMapFully(std::string_view text, const std::string& file, std::string name);
// Reads one file; the asset is named after the file without its extension.
WallMapRead ReadWallMap(const std::string& path);
// As ReadWallMap, but throws WallMapError when the file is refused.
std::shared_ptr<ScriptableWallMap> LoadWallMap(const std::string& path);
// Every wall map of the resource folder "MapWalls", sorted by file name. A refused file is
// logged as an error and left out; its message is also appended to `errors` when given.
std::vector<std::shared_ptr<ScriptableWallMap>> LoadAllWallMaps(std::vector<std::string>* errors = nullptr);
// As LoadAllWallMaps, each map read with its wall kinds (refused kinds are not logged here: the
// caller reports them with ReportRefusedWallKinds, in its own order of the maps).
std::vector<WallMapRead> LoadAllStoredWallMaps(std::vector<std::string>* errors = nullptr);
// True for a name a stored map can have: not empty, with no folder separator and no "..".
bool IsStoredMapName(const std::string& name);

// The file text of a map. Throws WallMapError (naming `file`) when the map's layers do not have
// the sizes of an x by y map or the size is outside 1 to kWallMapMaxSize.
std::string FormatWallMap(const Array2DX2Cell& map, const std::string& file = "wall map");
// Writes a map atomically (temporary file, then rename). Throws WallMapError when the map is
// refused or the file cannot be written; an existing file is then left as it was.
void WriteWallMap(const std::string& path, const Array2DX2Cell& map);

}  // namespace discarena
