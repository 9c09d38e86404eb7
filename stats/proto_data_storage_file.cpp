/*
 * Holds the statistics map in memory and mirrors it to one file in the data folder, converting
 * between the engine's value map and the serialized object map. Construction loads the file;
 * SaveDatas replaces the map and restarts a one-second delay before writing, while SaveDatasNow
 * cancels the delay and writes directly. At most one delayed write is pending, tracked by
 * _saveRoutine. Read and write failures become log warnings, so statistics go on in memory.
 */
#include "stats/proto_data_storage_file.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/precondition.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/persistence.h"
#include "engine/serial/nrbf_layouts.h"
#include "stats/coroutine_launcher.h"

namespace discarena {

namespace {

// Converts entry by entry, letting each stored type pick the matching boxed value.
engine::ValueMap FromStream(const engine::ObjectMap& stored) {
  engine::ValueMap map;
  for (auto& [key, value] : stored) {
    std::visit(
        [&](auto& item) {
          using T = std::decay_t<decltype(item)>;
          // An empty variant stands for null and has no value to box, so it becomes a default
          // boxed value.
          if constexpr (std::is_same_v<T, std::monostate>) {
            map.Set(key, engine::BoxedValue());
          } else {
            map.Set(key, engine::BoxedValue(item));
          }
        },
        value);
  }
  return map;
}

// The reverse of FromStream, keeping the map's order. A nested map has no stored form and throws,
// which WriteDictionary turns into a warning, so that save writes nothing.
engine::ObjectMap ToStream(const engine::ValueMap& map) {
  using Type = engine::BoxedValue::Type;
  engine::ObjectMap stored;
  stored.reserve(map.size());
  for (auto& [key, value] : map) {
    engine::ObjectMapValue item;
    switch (value.type()) {
      // The item stays at its default, the empty variant, which FromStream reads back as null.
      case Type::Null: break;
      case Type::Boolean: item = value.AsBoolean(); break;
      case Type::Int32: item = value.AsInt32(); break;
      case Type::Int64: item = value.AsInt64(); break;
      case Type::Single: item = value.AsSingle(); break;
      case Type::Double: item = value.AsDouble(); break;
      case Type::String: item = value.AsString(); break;
      case Type::Map: throw std::invalid_argument("the statistics file cannot hold a nested map under " + key);
    }
    stored.emplace_back(key, std::move(item));
  }
  return stored;
}

}  // namespace

std::string ProtoDataStorageFile::STORAGE_FILE_PATH() {
  return engine::DataFolder::Path() + "/proto_info_storage.data";
}

ProtoDataStorageFile::ProtoDataStorageFile(CoroutineLauncher* coroutineLauncher)
    : _coroutineLauncher(coroutineLauncher) {
  Precondition::CheckNotNull(coroutineLauncher);
  LoadDictionary();
}

ProtoDataStorageFile::~ProtoDataStorageFile() {
  // The routine refers to this store; it must not outlive it.
  if (_saveRoutine.running()) _coroutineLauncher->StopCoroutineTask(_saveRoutine);
}

engine::ValueMap ProtoDataStorageFile::GetSavedDatas() { return _dataDictionary; }

void ProtoDataStorageFile::SaveDatas(const engine::ValueMap& dictionary) {
  _dataDictionary = dictionary;
  SaveDictionary();
}

void ProtoDataStorageFile::SaveDatasNow(const engine::ValueMap& dictionary) {
  _dataDictionary = dictionary;
  // Stopping the delayed write first keeps it from writing the same file a second time after this
  // one.
  if (_saveRoutine.running()) _coroutineLauncher->StopCoroutineTask(_saveRoutine);
  _saveRoutine = {};
  WriteDictionary();
}

// Starts from an empty map and replaces it only after the whole file has been decoded, so a file
// that fails halfway leaves no partial totals behind.
void ProtoDataStorageFile::LoadDictionary() {
  const std::string path = STORAGE_FILE_PATH();
  _dataDictionary.Clear();
  // No file is the normal first run: empty statistics, no warning.
  if (!engine::FileExists(path)) return;
  std::string why;
  if (auto bytes = engine::ReadFile(path, &why)) {
    try {
      auto data = reinterpret_cast<const std::uint8_t*>(bytes->data());
      _dataDictionary = FromStream(engine::ReadObjectMap({data, bytes->size()}));
      return;
    } catch (const std::exception& error) {
      why = error.what();
    }
  }
  // Moving the unreadable file away keeps its content from being overwritten by the next save.
  std::string moved = engine::SetFileAside(path);
  engine::Log::Warning("[ProtoData] Statistics file " + path + " is unreadable (" + why + "); " +
                       (moved.empty() ? std::string("it could not be moved aside") : "kept as " + moved) +
                       "; starting from empty statistics");
}

// Each call restarts the wait. Saves at 0 and 0.6 seconds give one write at 1.6 seconds, holding
// the second map.
void ProtoDataStorageFile::SaveDictionary() {
  if (_saveRoutine.running()) _coroutineLauncher->StopCoroutineTask(_saveRoutine);
  _saveRoutine = _coroutineLauncher->StartCoroutineTask(DebounceSaveDictionary());
}

// Reads _dataDictionary after the wait, not before, so it writes the newest map. Clearing the
// handle afterwards marks that no write is pending.
engine::Routine ProtoDataStorageFile::DebounceSaveDictionary() {
  co_await engine::WaitForSeconds{1.0f};
  WriteDictionary();
  _saveRoutine = {};
}

// Returns true only when the file was replaced. Conversion errors and file errors both end in the
// same warning, and a successful write clears _writeWarned so that a later failure is reported
// again.
bool ProtoDataStorageFile::WriteDictionary() {
  // Persistence off (said once at start): the statistics live on in memory.
  if (!engine::Persistence::Enabled()) return false;
  const std::string path = STORAGE_FILE_PATH();
  std::string error;
  try {
    engine::Bytes bytes = engine::WriteObjectMap(ToStream(_dataDictionary));
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (engine::WriteFileAtomic(path, view, &error)) {
      _writeWarned = false;
      return true;
    }
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  // Saves come every second while statistics change; one warning until a save succeeds.
  if (!_writeWarned) engine::Log::Warning("[ProtoData] Could not write the statistics file " + path + ": " + error);
  _writeWarned = true;
  return false;
}

}  // namespace discarena
