/*
 * Trims one trailing slash from a folder path and answers the prefab listing with an empty list.
 */
#include "behaviours/editor_utilities.h"

namespace discarena {

std::string PrefabLoader::Normalise(std::string path) {
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

std::vector<engine::Prefab> PrefabLoader::LoadAllPrefabs(std::string path) {
  Normalise(std::move(path));
  return {};
}

}  // namespace discarena
