#pragma once
// Editor-side helpers. The game has no asset editor: listings come back empty, and the two
// markers only tell an inspector how to show a field or a settings asset.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"  // prefab.h uses Component without declaring it
#include "engine/core/prefab.h"

namespace discarena {

// Lists templates and settings assets under a folder of the asset editor; empty in the game.
class PrefabLoader {
 public:
  // Templates under `path` whose root carries a component of type T.
  template <class T>
  static std::vector<engine::Prefab> LoadAllPrefabsOfType(std::string path) {
    return LoadAllPrefabs(std::move(path));
  }
  // Every template under `path`.
  static std::vector<engine::Prefab> LoadAllPrefabs(std::string path);
  // Settings assets of type T under `path`.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAllScriptableObjectsOfType(std::string path) {
    Normalise(path);
    return {};
  }
  // The path as the listings use it: one trailing "/" dropped from a non-empty path.
  static std::string Normalise(std::string path);
};

// Marks a field to be shown read-only in an inspector; no behaviour of its own.
struct ReadOnlyAttribute {};

// Base of settings assets that an inspector shows unfolded inside the objects referencing them.
class ExpandableScriptableObject {
 public:
  virtual ~ExpandableScriptableObject() = default;
};

}  // namespace discarena
