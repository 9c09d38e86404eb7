/*
 * Locates the asset folder and reads text and JSON assets from it. Folder picks the default the
 * first time it is needed, so a later change of the environment variable has no effect, while
 * SetAssetFolder replaces the folder for the loads that follow. The loaders differ on an
 * unreadable file: LoadAll skips it, LoadText returns nothing and LoadSettings throws.
 */
#include "engine/platform/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/files.h"

#ifndef DISCARENA_ASSET_DIR
// Used when the build defines no path; being relative, it depends on the working directory.
#define DISCARENA_ASSET_DIR "assets"
#endif

namespace engine {

namespace {
constexpr std::size_t kSettingsMaxBytes = 1u << 20;

std::string& Folder() {
  static std::string folder = Resources::DefaultAssetFolder();
  return folder;
}

// The error_code overload turns a failed lookup into false instead of an exception.
bool IsFolder(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}
}  // namespace

std::string Resources::DefaultAssetFolder() {
  // An empty variable counts as unset.
  if (const char* chosen = std::getenv("DISCARENA_ASSETS"); chosen && *chosen) return chosen;
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && executable.has_parent_path()) {
    const std::filesystem::path bin = executable.parent_path();
    // For /opt/game/bin/app the candidates are /opt/game/share/discarena/assets, then
    // /opt/game/bin/assets; the first that exists wins.
    for (const std::filesystem::path& candidate : {bin.parent_path() / "share" / "discarena" / "assets", bin / "assets"})
      if (IsFolder(candidate)) return candidate.string();
  }
  return DISCARENA_ASSET_DIR;
}

const std::string& Resources::AssetFolder() { return Folder(); }
void Resources::SetAssetFolder(std::string path) { Folder() = std::move(path); }

std::vector<TextAsset> Resources::LoadAll(const std::string& folder, const std::string& extension,
                                          std::size_t maxBytes) {
  std::vector<TextAsset> assets;
  std::filesystem::path root = std::filesystem::path(AssetFolder()) / folder;
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) return assets;
  for (auto& entry : std::filesystem::directory_iterator(root, error)) {
    if (!entry.is_regular_file()) continue;
    std::string file = entry.path().filename().string();
    // The length test comes first because the subtraction is unsigned: for "a.b" and ".json", 3 -
    // 5 would wrap and compare would throw.
    if (!extension.empty() && (file.size() < extension.size() ||
                               file.compare(file.size() - extension.size(), extension.size(), extension) != 0))
      continue;
    std::string why;
    auto text = ReadFile(entry.path().string(), &why, maxBytes);
    if (!text) {
      Log::Warning("Asset " + entry.path().string() + " left out: " + why);
      continue;
    }
    assets.push_back({entry.path().stem().string(), entry.path().string(), std::move(*text)});
  }
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(assets.begin(), assets.end(), [](auto& a, auto& b) { return a.path < b.path; });
  return assets;
}

std::optional<TextAsset> Resources::LoadText(const std::string& relativePath, std::size_t maxBytes) {
  std::filesystem::path path = std::filesystem::path(AssetFolder()) / relativePath;
  std::string why;
  auto text = ReadFile(path.string(), &why, maxBytes);
  if (!text) {
    // A missing file is an ordinary answer here, so only other failures are logged.
    if (why != "not found") Log::Warning("Asset " + path.string() + " left out: " + why);
    return std::nullopt;
  }
  return TextAsset{path.stem().string(), path.string(), std::move(*text)};
}

nlohmann::json Resources::LoadSettings(const std::string& name) {
  std::string path = (std::filesystem::path(AssetFolder()) / "settings" / (name + ".json")).string();
  std::string why;
  auto text = ReadFile(path, &why, kSettingsMaxBytes);
  if (!text) throw std::runtime_error("settings asset " + path + (why == "not found" ? " not found" : ": " + why));
  if (std::string fault = JsonNestingFault(*text); !fault.empty())
    throw std::runtime_error("settings asset " + path + " is refused: " + fault);
  try {
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::parse_error& error) {
    // nlohmann's parse_error is not a std::runtime_error, so it is rethrown as one, with the path
    // added.
    throw std::runtime_error("settings asset " + path + " is not valid JSON: " + error.what());
  }
}

}  // namespace engine
