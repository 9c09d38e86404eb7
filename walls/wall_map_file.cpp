/*
 * Reads wall maps from JSON text, single files or the stored map folder, and writes them back.
 * Parse first tries the quick ReadPlainWallMap and hands what that declines to ParseWallMapFully,
 * whose helpers throw Fault at the first problem. That fault ends up as text in a WallMapRead,
 * which LoadWallMap turns into a WallMapError and LoadAll into a log entry. Faulty kinds are
 * reported apart from map faults and do not cost the map. FormatWallMap works from the same
 * kLayers table as the full reading, so keys and layer sizes agree both ways.
 */
#include "walls/wall_map_file.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/resources.h"
#include "walls/plain_wall_map.h"

namespace discarena {

namespace {

using Json = nlohmann::json;

// A fault found while parsing; turned into a message with the file name at the top level.
struct Fault {
  std::string text;
};

// Ties a file key to the map member it fills and to the size it adds to the map's x and y. Walls
// on boundaries need one more line than there are cells: a 6 by 6 map has 7 by 6 left-right cells
// and 6 by 7 up-down cells.
struct LayerInfo {
  const char* key;
  Bool2dArray Array2DX2Cell::*member;
  int extraColumns;
  int extraRows;
};

// The order counts twice: the first faulty layer in it is the one reported, and the layers are
// written to the file in it.
constexpr LayerInfo kLayers[] = {
    {"array2DleftRight", &Array2DX2Cell::array2DleftRight, 1, 0},
    {"array2DUpDown", &Array2DX2Cell::array2DUpDown, 0, 1},
    {"array2DX1", &Array2DX2Cell::array2DX1, 0, 0},
    {"array2DX2", &Array2DX2Cell::array2DX2, 0, 0},
};

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

std::string CharacterText(char c) {
  // Where char is signed, a byte past 0x7F would be negative and index before the digits. As
  // unsigned, 0xC3 splits into 12 and 3 and gives "byte 0xC3".
  auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7f) return std::string("'") + c + "'";
  static const char* digits = "0123456789ABCDEF";
  return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 15];
}

std::int64_t ReadWhole(const Json& document, const char* key) {
  auto it = document.find(key);
  if (it == document.end()) throw Fault{"missing " + Quoted(key)};
  // A number written as 1.0 is refused too, because the library holds it as a float.
  if (!it->is_number_integer()) throw Fault{Quoted(key) + " is not a whole number"};
  // Without this clamp a value past the signed range would wrap: 18446744073709551615 would read
  // as -1. Clamped, it is still far too large and is refused as such.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return it->get<std::int64_t>();
}

int ReadSize(const Json& document, const char* key) {
  std::int64_t value = ReadWhole(document, key);
  if (value < 1 || value > kWallMapMaxSize) {
    throw Fault{Quoted(key) + " is " + std::to_string(value) + ", expected 1 to " + std::to_string(kWallMapMaxSize)};
  }
  // The narrowing loses nothing because the range check above has already passed.
  return int(value);
}

Bool2dArray ReadLayer(const Json& document, const char* key, int width, int height) {
  auto it = document.find(key);
  if (it == document.end()) throw Fault{"missing layer " + Quoted(key)};
  const std::string layer = "layer " + Quoted(key);
  if (!it->is_array()) throw Fault{layer + " is not a list of rows"};
  if (it->size() != std::size_t(height)) {
    throw Fault{layer + " has " + std::to_string(it->size()) + " rows, expected " + std::to_string(height)};
  }
  Bool2dArray cells(width, height);
  for (int j = 0; j < height; ++j) {
    const Json& row = (*it)[std::size_t(j)];
    const std::string where = layer + " row " + std::to_string(j);
    if (!row.is_string()) throw Fault{where + " is not a string of 0 and 1"};
    const auto& text = row.get_ref<const std::string&>();
    // The length is checked before the cell loop indexes the row by width. It counts bytes, so a
    // character past ASCII adds more than one.
    if (text.size() != std::size_t(width)) {
      throw Fault{where + " has " + std::to_string(text.size()) + " cells, expected " + std::to_string(width)};
    }
    for (int i = 0; i < width; ++i) {
      char c = text[std::size_t(i)];
      if (c != '0' && c != '1') {
        throw Fault{where + " column " + std::to_string(i) + ": " + CharacterText(c) + " is not 0 or 1"};
      }
      cells(i, j) = (c == '1');
    }
  }
  return cells;
}

std::shared_ptr<Array2DX2Cell> ReadMap(std::string_view text) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::parse_error& error) {
    throw Fault{std::string("not valid JSON (") + error.what() + ")"};
  }
  if (!document.is_object()) throw Fault{"not a JSON object"};
  // Checked before sizes and layers, so a file of another version is refused for its version and
  // not for a layout that differs.
  std::int64_t version = ReadWhole(document, "version");
  if (version != kWallMapVersion) {
    throw Fault{"unsupported version " + std::to_string(version) + " (this build reads version " +
                std::to_string(kWallMapVersion) + ")"};
  }
  int columns = ReadSize(document, "x");
  int rows = ReadSize(document, "y");
  auto map = std::make_shared<Array2DX2Cell>();
  map->x = columns;
  map->y = rows;
  for (const LayerInfo& entry : kLayers) {
    (*map).*entry.member = ReadLayer(document, entry.key, columns + entry.extraColumns, rows + entry.extraRows);
  }
  return map;
}

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

// Does not let faults out: both handlers turn them into result.fault and leave result.map null.
// The file name is set first so that refused results carry it too.
WallMapRead ParseWallMapFully(std::string_view text, const std::string& file, std::string name) {
  WallMapRead result;
  result.file = file;
  if (text.size() > kWallMapMaxBytes) {
    result.fault = "larger than " + std::to_string(kWallMapMaxBytes) + " bytes";
    return result;
  }
  // The size and nesting limits are applied to the raw text, before the parser builds a document
  // from it.
  if (std::string deep = engine::JsonNestingFault(text); !deep.empty()) {
    result.fault = deep;
    return result;
  }
  try {
    result.map = std::make_shared<ScriptableWallMap>(std::move(name), ReadMap(text));
  } catch (const Fault& fault) {
    result.fault = fault.text;
  } catch (const std::exception& error) {
    // Anything else the JSON library raises (type or range faults) marks a bad file too.
    result.fault = error.what();
  }
  return result;
}

namespace {

// The quick reading gives nothing for a text with faulty "kinds", even when they are not wanted.
// The full reading then decides on the map alone, so such a map still loads; only withKinds brings
// the fault into kindsFault.
WallMapRead Parse(std::string_view text, const std::string& file, std::string name, bool withKinds) {
  // An oversized text skips the quick reading, so that the full one refuses it with its message.
  if (text.size() <= kWallMapMaxBytes) {
    if (std::optional<PlainWallMap> plain = ReadPlainWallMap(text)) {
      WallMapRead result;
      result.file = file;
      // The name is moved only once the quick reading has succeeded; the full reading below still
      // needs it otherwise.
      result.map = std::make_shared<ScriptableWallMap>(std::move(name), std::move(plain->map));
      if (withKinds) result.kinds = std::move(plain->kinds);
      return result;
    }
  }
  WallMapRead result = ParseWallMapFully(text, file, std::move(name));
  if (withKinds && result) {
    // ReadMap hands back only the map, so the text is parsed a second time here, now against the
    // layer sizes just read.
    WallKindsRead kinds = ParseWallKinds(text, *result.map->array2DX2Cell);
    result.kinds = std::move(kinds.kinds);
    result.kindsFault = std::move(kinds.fault);
  }
  return result;
}

std::vector<WallMapRead> LoadAll(std::vector<std::string>* errors, bool withKinds) {
  std::vector<WallMapRead> maps;
  for (const engine::TextAsset& asset : engine::Resources::LoadAll(kWallMapFolder, ".json", kWallMapMaxBytes)) {
    WallMapRead read = Parse(asset.text, asset.path, asset.name, withKinds);
    if (read) {
      // Kinds are looked up by map name, and a name that could leave the folder has none.
      if (!IsStoredMapName(asset.name)) {
        // The kinds were read from the text regardless of the name. Dropping them here gives the
        // same answer as LoadWallKinds, which returns null for such a name.
        read.kinds = nullptr;
        read.kindsFault.clear();
      }
      maps.push_back(std::move(read));
      continue;
    }
    // A refused file is logged and skipped, and the loop goes on with the others. The errors list
    // is optional and gets the same text.
    engine::Log::Error("Wall map refused: " + read.error());
    if (errors) errors->push_back(read.error());
  }
  return maps;
}

}  // namespace

WallMapRead ParseWallMap(std::string_view text, const std::string& file, std::string name) {
  return Parse(text, file, std::move(name), false);
}

WallMapRead ParseStoredWallMap(std::string_view text, const std::string& file, std::string name) {
  return Parse(text, file, std::move(name), true);
}

bool IsStoredMapName(const std::string& name) {
  // Any ".." is refused, even inside a name: "Level3" passes, while "a..b", "maps/Level3" and an
  // empty name do not.
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

WallMapRead ReadWallMap(const std::string& path) {
  std::string why;
  auto text = engine::ReadFile(path, &why, kWallMapMaxBytes);
  // A reason that starts with "larger" stands as it is and any other gets the prefix, so this
  // depends on how ReadFile words its reasons.
  if (!text) return {nullptr, path, why.starts_with("larger") ? why : "cannot be read: " + why};
  return ParseWallMap(*text, path, StemOf(path));
}

// The throwing form of ReadWallMap: a returned map is one that was read without a fault.
std::shared_ptr<ScriptableWallMap> LoadWallMap(const std::string& path) {
  WallMapRead read = ReadWallMap(path);
  if (!read) throw WallMapError(read.file, read.fault);
  return read.map;
}

std::vector<std::shared_ptr<ScriptableWallMap>> LoadAllWallMaps(std::vector<std::string>* errors) {
  std::vector<std::shared_ptr<ScriptableWallMap>> maps;
  for (WallMapRead& read : LoadAll(errors, false)) maps.push_back(std::move(read.map));
  return maps;
}

std::vector<WallMapRead> LoadAllStoredWallMaps(std::vector<std::string>* errors) { return LoadAll(errors, true); }

std::string FormatWallMap(const Array2DX2Cell& map, const std::string& file) {
  // Size and layers are checked before any cell is read, so a map that the size limits would
  // refuse on reading is not written.
  if (map.x < 1 || map.y < 1 || map.x > kWallMapMaxSize || map.y > kWallMapMaxSize) {
    throw WallMapError(file, "map size " + std::to_string(map.x) + " by " + std::to_string(map.y) +
                                 " is outside 1 to " + std::to_string(kWallMapMaxSize));
  }
  if (std::string fault = map.LayerFault(); !fault.empty()) throw WallMapError(file, fault);
  // The ordered type keeps keys as inserted: version, x, y, then the layers. Kinds are not part of
  // the map and are not written.
  nlohmann::ordered_json document;
  document["version"] = kWallMapVersion;
  document["x"] = map.x;
  document["y"] = map.y;
  for (const LayerInfo& entry : kLayers) {
    const Bool2dArray& layer = map.*entry.member;
    auto rows = nlohmann::ordered_json::array();
    for (int j = 0; j < layer.y; ++j) {
      std::string row(std::size_t(layer.x), '0');
      // j picks the row and i the character, as in ReadLayer: a layer 3 wide with only i = 1 true
      // gives "010".
      for (int i = 0; i < layer.x; ++i) row[std::size_t(i)] = layer(i, j) ? '1' : '0';
      rows.push_back(std::move(row));
    }
    document[entry.key] = std::move(rows);
  }
  return document.dump(2) + "\n";
}

void WriteWallMap(const std::string& path, const Array2DX2Cell& map) {
  // The whole text is made before the file is touched, so a map that FormatWallMap refuses throws
  // and leaves an existing file as it was.
  std::string text = FormatWallMap(map, path);
  std::string error;
  if (!engine::WriteFileAtomic(path, text, &error)) throw WallMapError(path, "cannot be written (" + error + ")");
}

}  // namespace discarena
