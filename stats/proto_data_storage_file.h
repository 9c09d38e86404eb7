#pragma once
// The statistics totals in "proto_info_storage.data" of the persistent data folder: a binary
// object-serialisation stream whose root is a Dictionary<string,object> of 32-bit integers and
// single-precision floats. Loaded once at construction; written one second of game time after
// a save, atomically (temporary file, then rename).

#include <string>

#include "engine/core/routine.h"
#include "engine/platform/value_map.h"
#include "stats/proto_data_storage.h"

namespace discarena {

class CoroutineLauncher;

class ProtoDataStorageFile : public ProtoDataStorage {
 public:
  // The data folder's path followed by "/proto_info_storage.data".
  static std::string STORAGE_FILE_PATH();

  // Throws "Object is null" without a launcher. An unreadable file is set aside (renamed to
  // "<path>.corrupt-<n>") with a warning, and the store starts from an empty map.
  explicit ProtoDataStorageFile(CoroutineLauncher* coroutineLauncher);
  ~ProtoDataStorageFile() override;
  ProtoDataStorageFile(const ProtoDataStorageFile&) = delete;
  ProtoDataStorageFile& operator=(const ProtoDataStorageFile&) = delete;

  engine::ValueMap GetSavedDatas() override;
  void SaveDatas(const engine::ValueMap& dictionary) override;
  void SaveDatasNow(const engine::ValueMap& dictionary) override;

  // True while a delayed write waits.
  bool writePending() const { return _saveRoutine.running(); }

 private:
  void LoadDictionary();
  void SaveDictionary();
  engine::Routine DebounceSaveDictionary();
  // Writes _dataDictionary now; a failure leaves the old file and is logged as a warning.
  bool WriteDictionary();

  CoroutineLauncher* const _coroutineLauncher;
  engine::Coroutine _saveRoutine;
  bool _writeWarned = false;  // a failed write is reported once, until one succeeds
  engine::ValueMap _dataDictionary;
};

}  // namespace discarena
