#pragma once
// What each wall of a stored map is made of: a plain wall, a reflector or a breakable wall.
// Stored beside the layers of a wall-map file under the optional key "kinds" (see
// assets/MapWalls/README.md); a map without it has only plain walls.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "walls/array2d.h"
#include "walls/array2dx2cell.h"

namespace discarena {

enum class WallKind : std::uint8_t { Plain = 0, Reflect = 1, Breakable = 2 };

// The four wall layers of a map, by their file names.
enum class WallLayer { LeftRight = 0, UpDown = 1, X1 = 2, X2 = 3 };

class WallKinds {
 public:
  WallKinds() = default;
  // All plain, sized like the map's layers.
  explicit WallKinds(const Array2DX2Cell& map);

  // The kind of a wall; Plain outside the layer.
  WallKind At(WallLayer layer, int i, int j) const;
  void Set(WallLayer layer, int i, int j, WallKind kind);
  // Number of walls of a kind among the true cells of the map.
  int Count(const Array2DX2Cell& map, WallKind kind) const;

 private:
  Array2D<std::uint8_t> layers_[4];
};

// The layer of a map by kind, and its key in the file.
const Bool2dArray& LayerOf(const Array2DX2Cell& map, WallLayer layer);
Bool2dArray& LayerOf(Array2DX2Cell& map, WallLayer layer);
const char* LayerKey(WallLayer layer);

struct WallKindsRead {
  std::shared_ptr<WallKinds> kinds;  // null when the file has no "kinds" or they are refused
  std::string fault;                 // why they were refused; empty otherwise
};

// The "kinds" of a wall-map file's text for its map. Each layer under "kinds" is optional and has
// the rows and cells of the map layer of that name; a cell is '.' or '0' (plain), 'R' (reflector)
// or 'B' (breakable).
WallKindsRead ParseWallKinds(std::string_view text, const Array2DX2Cell& map);
// The kinds of the stored map `mapName` (the file "MapWalls/<mapName>.json"); null when it has
// none. Refused kinds are logged as an error naming the file, and the map stays all plain.
std::shared_ptr<WallKinds> LoadWallKinds(const std::string& mapName, const Array2DX2Cell& map);
// Logs refused kinds as an error: "Wall kinds refused: <file>: <fault>".
void ReportRefusedWallKinds(const std::string& file, const std::string& fault);

}  // namespace discarena
