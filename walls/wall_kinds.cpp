/*
 * Keeps a material for each cell of a map's wall layers and reads it from the "kinds" object of a
 * wall-map file. LoadWallKinds finds the file by map name, ParseWallKinds checks the text against
 * the layer sizes of the given map, and Set stores each special cell. The map itself is never
 * changed: kinds sit beside it in layers of the same size, and LayerOf and LayerKey tie a
 * WallLayer to its map member and file key.
 */
#include "walls/wall_kinds.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "walls/wall_map_file.h"

namespace discarena {

namespace {
constexpr WallLayer kAllLayers[] = {WallLayer::LeftRight, WallLayer::UpDown, WallLayer::X1, WallLayer::X2};

// Both indices are checked apart because a flat index would hide an overrun: in a layer 6 wide,
// (6, 0) has the same i + j * 6 as (0, 1).
bool Inside(const Array2D<std::uint8_t>& layer, int i, int j) { return i >= 0 && j >= 0 && i < layer.x && j < layer.y; }
}  // namespace

const Bool2dArray& LayerOf(const Array2DX2Cell& map, WallLayer layer) {
  switch (layer) {
    case WallLayer::LeftRight: return map.array2DleftRight;
    case WallLayer::UpDown: return map.array2DUpDown;
    case WallLayer::X1: return map.array2DX1;
    case WallLayer::X2: break;
  }
  return map.array2DX2;
}

Bool2dArray& LayerOf(Array2DX2Cell& map, WallLayer layer) {
  // The cast is allowed because the caller's map is not const. Without as_const the call would
  // pick this same overload and recurse without end.
  return const_cast<Bool2dArray&>(LayerOf(std::as_const(map), layer));
}

// Both readings of the kinds look layers up by these keys; the map reader and writer hold the same
// strings in a table of their own, so the two must change together.
const char* LayerKey(WallLayer layer) {
  switch (layer) {
    case WallLayer::LeftRight: return "array2DleftRight";
    case WallLayer::UpDown: return "array2DUpDown";
    case WallLayer::X1: return "array2DX1";
    case WallLayer::X2: break;
  }
  return "array2DX2";
}

WallKinds::WallKinds(const Array2DX2Cell& map) {
  for (WallLayer layer : kAllLayers) {
    const Bool2dArray& walls = LayerOf(map, layer);
    // The enum value is the index into layers_, so WallLayer must stay within 0 to 3. Plain is 0,
    // the value a new layer has to hold throughout.
    layers_[int(layer)] = Array2D<std::uint8_t>(walls.x, walls.y);
  }
}

WallKind WallKinds::At(WallLayer layer, int i, int j) const {
  const Array2D<std::uint8_t>& kinds = layers_[int(layer)];
  if (!Inside(kinds, i, j)) return WallKind::Plain;
  return WallKind(kinds(i, j));
}

void WallKinds::Set(WallLayer layer, int i, int j, WallKind kind) {
  Array2D<std::uint8_t>& kinds = layers_[int(layer)];
  if (Inside(kinds, i, j)) kinds(i, j) = std::uint8_t(kind);
}

int WallKinds::Count(const Array2DX2Cell& map, WallKind kind) const {
  int count = 0;
  for (WallLayer layer : kAllLayers) {
    const Bool2dArray& walls = LayerOf(map, layer);
    // Only standing walls count: a kind set on a false cell is passed over, and a true cell
    // outside the kinds' layers counts as Plain.
    for (int j = 0; j < walls.y; ++j)
      for (int i = 0; i < walls.x; ++i)
        if (std::size_t(i + j * walls.x) < walls.m.size() && walls(i, j) && At(layer, i, j) == kind) ++count;
  }
  return count;
}

WallKindsRead ParseWallKinds(std::string_view text, const Array2DX2Cell& map) {
  if (text.size() > kWallMapMaxBytes) return {nullptr, "larger than " + std::to_string(kWallMapMaxBytes) + " bytes"};
  if (std::string deep = engine::JsonNestingFault(text); !deep.empty()) return {nullptr, deep};
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return {nullptr, "not a JSON object"};
  auto found = document.find("kinds");
  // A file without the key gives null kinds and an empty fault, which callers tell from a refusal
  // by the fault alone.
  if (found == document.end()) return {};
  if (!found->is_object()) return {nullptr, "\"kinds\" is not an object of layers"};
  auto kinds = std::make_shared<WallKinds>(map);
  for (WallLayer layer : kAllLayers) {
    auto rows = found->find(LayerKey(layer));
    if (rows == found->end()) continue;
    const std::string where = std::string("kinds of layer \"") + LayerKey(layer) + "\"";
    const Bool2dArray& walls = LayerOf(map, layer);
    if (!rows->is_array() || rows->size() != std::size_t(walls.y)) {
      return {nullptr, where + " need " + std::to_string(walls.y) + " rows"};
    }
    for (int j = 0; j < walls.y; ++j) {
      const nlohmann::json& row = (*rows)[std::size_t(j)];
      // The type is tested first because get_ref throws on anything but a string. In a 6 by 6 map
      // a left-right row needs 7 cells, such as "R.....B".
      if (!row.is_string() || row.get_ref<const std::string&>().size() != std::size_t(walls.x)) {
        return {nullptr, where + " row " + std::to_string(j) + " needs " + std::to_string(walls.x) + " cells"};
      }
      const std::string& cells = row.get_ref<const std::string&>();
      for (int i = 0; i < walls.x; ++i) {
        const char c = cells[std::size_t(i)];
        // '.' and '0' need no call as the cell is already Plain. Any other character refuses the
        // kinds of all layers, not just this one.
        if (c == 'R') kinds->Set(layer, i, j, WallKind::Reflect);
        else if (c == 'B') kinds->Set(layer, i, j, WallKind::Breakable);
        else if (c != '.' && c != '0') {
          return {nullptr, where + " row " + std::to_string(j) + " column " + std::to_string(i) +
                               " is not '.', '0', 'R' or 'B'"};
        }
      }
    }
  }
  return {kinds, ""};
}

std::shared_ptr<WallKinds> LoadWallKinds(const std::string& mapName, const Array2DX2Cell& map) {
  // Map names come from the folder listing; anything that could leave the folder is not a map.
  if (!IsStoredMapName(mapName)) return nullptr;
  const std::string file = std::string(kWallMapFolder) + "/" + mapName + ".json";
  std::optional<engine::TextAsset> asset = engine::Resources::LoadText(file, kWallMapMaxBytes);
  if (!asset) return nullptr;
  // A refusal comes back with null kinds, so after the log entry the caller gets the same answer
  // as for a map without kinds.
  WallKindsRead read = ParseWallKinds(asset->text, map);
  if (!read.fault.empty()) ReportRefusedWallKinds(asset->path, read.fault);
  return read.kinds;
}

void ReportRefusedWallKinds(const std::string& file, const std::string& fault) {
  engine::Log::Error("Wall kinds refused: " + file + ": " + fault);
}

}  // namespace discarena
