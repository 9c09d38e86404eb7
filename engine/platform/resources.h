#pragma once
// Assets shipped with the game under the asset folder: text assets, every asset of a
// resource folder, and settings assets (JSON) loaded by name.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/platform/files.h"

namespace engine {

struct TextAsset {
  std::string name;  // file name without its extension
  std::string path;  // full path on disk
  std::string text;
};

namespace Resources {
// The asset folder: set by SetAssetFolder, else DefaultAssetFolder().
const std::string& AssetFolder();
// $DISCARENA_ASSETS when set; else, beside the running executable, ../share/discarena/assets
// (an installation under a prefix) or assets/ (an unpacked folder); else the source tree's
// assets/ folder the build was made from.
std::string DefaultAssetFolder();
void SetAssetFolder(std::string path);
// Every file of `folder` (relative to the asset folder) whose name ends in `extension`
// (e.g. ".json"), sorted by file name. Empty when the folder does not exist. A file larger than
// `maxBytes` (checked before reading) or that cannot be read is left out with a warning.
std::vector<TextAsset> LoadAll(const std::string& folder, const std::string& extension = "",
                               std::size_t maxBytes = kDefaultReadLimit);
// One text asset by relative path (e.g. "names/ai_names.txt"); nothing when it is missing, and
// nothing with a warning when it is larger than `maxBytes` or cannot be read.
std::optional<TextAsset> LoadText(const std::string& relativePath, std::size_t maxBytes = kDefaultReadLimit);
// The settings asset "<name>.json" under settings/. Throws std::runtime_error naming the file
// when it is missing, larger than 1 MB, not valid JSON or nested deeper than 64 levels.
nlohmann::json LoadSettings(const std::string& name);
}  // namespace Resources

}  // namespace engine
