#pragma once
// The quick reading of a wall-map file for the form the level tools write: one JSON object of
// the known keys only ("version", "x", "y", the four layers and "kinds" with layers under it),
// each once, whole numbers written without sign, fraction, exponent or leading zero, and rows
// of the characters a row may hold. It reads the map and its kinds in one pass over the text
// and gives them only when the file is valid in every respect the full reading checks; any
// other text, every faulty one included, is left to the full reading, which words the faults.
// So a map read either way is the same map, and every message stays the full reading's.

#include <memory>
#include <optional>
#include <string_view>

#include "walls/array2dx2cell.h"
#include "walls/wall_kinds.h"

namespace discarena {

struct PlainWallMap {
  std::shared_ptr<Array2DX2Cell> map;
  std::shared_ptr<WallKinds> kinds;  // null when the file has no "kinds"
};

// The map and kinds of `text`, or nothing when the full reading has to decide.
std::optional<PlainWallMap> ReadPlainWallMap(std::string_view text);

}  // namespace discarena
