/*
 * Keeps integer preferences in a map that Loaded fills from a JSON file and Save writes back. The
 * getters, the setters and Save all go through Loaded, which reads again when the data folder has
 * changed. A change only marks the store dirty, so it reaches the disk when Save is called and is
 * lost if Reload or a folder change comes first.
 */
#include "engine/platform/preferences.h"

#include <climits>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/persistence.h"

namespace engine {

namespace {
// Save writes this version, and it is also the highest one Loaded accepts.
constexpr int kVersion = 1;
constexpr std::size_t kMaxBytes = 1u << 20;

struct Store {
  bool loaded = false;
  bool dirty = false;
  bool warned = false;  // a failed save is reported once, until a save succeeds
  std::string loadedFrom;
  std::map<std::string, int> values;
};

Store& TheStore() {
  static Store store;
  return store;
}

std::string FilePath() { return DataFolder::Path() + "/preferences.json"; }

void SetAside(const std::string& path, const std::string& why) {
  std::string moved = SetFileAside(path);
  Log::Warning("Preferences file " + path + " is unreadable (" + why + "); " +
               (moved.empty() ? std::string("it could not be moved") : "kept as " + moved) +
               "; starting from defaults");
}

// The store belongs to one path, and a different path discards it. loaded is set before the read,
// so a missing or bad file is not tried again on each access.
Store& Loaded() {
  Store& store = TheStore();
  std::string path = FilePath();
  if (store.loaded && store.loadedFrom == path) return store;
  store = Store{};
  store.loaded = true;
  store.loadedFrom = path;
  std::string why;
  auto bytes = ReadFile(path, &why, kMaxBytes);
  if (!bytes) {
    // A directory or a special file in its place cannot be set aside usefully; say so once.
    if (why != "not found") Log::Warning("Preferences file " + path + " cannot be read (" + why + "); starting from defaults");
    return store;
  }
  try {
    if (std::string deep = JsonNestingFault(*bytes); !deep.empty()) throw std::runtime_error(deep);
    auto document = nlohmann::json::parse(*bytes);
    if (!document.is_object() || !document.contains("values") || !document["values"].is_object())
      throw std::runtime_error("no values object");
    // A missing version reads as 0 and is refused, as is one above kVersion.
    int version = document.value("version", 0);
    if (version < 1 || version > kVersion) throw std::runtime_error("unknown version " + std::to_string(version));
    for (auto& [key, value] : document["values"].items()) {
      if (!value.is_number_integer()) throw std::runtime_error("value of '" + key + "' is not an integer");
      // A wider number would silently wrap into another value.
      const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                                                   : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
      // For example 2147483647 is kept, while 2147483648 is refused.
      if (!fits) throw std::runtime_error("value of '" + key + "' is out of range");
      store.values[key] = value.get<int>();
    }
  } catch (const std::exception& error) {
    // One bad entry rejects the whole file: values copied before the fault are dropped too, so no
    // half-loaded set remains.
    store.values.clear();
    SetAside(path, error.what());
  }
  return store;
}
}  // namespace

int Preferences::GetInt(const std::string& key, int defaultValue) {
  auto& values = Loaded().values;
  auto it = values.find(key);
  return it == values.end() ? defaultValue : it->second;
}

void Preferences::SetInt(const std::string& key, int value) {
  Store& store = Loaded();
  auto [it, inserted] = store.values.try_emplace(key, value);
  // Setting a key to the value it already has does not mark the store dirty, so it causes no file
  // write by itself.
  if (inserted || it->second != value) {
    it->second = value;
    store.dirty = true;
  }
}

bool Preferences::HasKey(const std::string& key) { return Loaded().values.count(key) > 0; }

void Preferences::DeleteKey(const std::string& key) {
  Store& store = Loaded();
  if (store.values.erase(key)) store.dirty = true;
}

void Preferences::DeleteAll() {
  Store& store = Loaded();
  store.values.clear();
  // Set even when the map was already empty, so the next successful Save writes an empty values
  // object.
  store.dirty = true;
}

bool Preferences::Save() {
  Store& store = Loaded();
  // With nothing pending this counts as success, even while persistence is off.
  if (!store.dirty) return true;
  // Persistence off (said once at start): the values live on in memory.
  if (!Persistence::Enabled()) return false;
  nlohmann::json document;
  document["version"] = kVersion;
  document["values"] = nlohmann::json::object();
  for (auto& [key, value] : store.values) document["values"][key] = value;
  std::string error;
  if (!WriteFileAtomic(FilePath(), document.dump(2) + "\n", &error)) {
    if (!store.warned) Log::Warning("Preferences not saved: " + error);
    // dirty stays set, so the next Save tries again; warned only silences the repeated message.
    store.warned = true;
    return false;
  }
  store.dirty = false;
  store.warned = false;
  return true;
}

void Preferences::Reload() { TheStore() = Store{}; }

}  // namespace engine
