#pragma once
// Keeps the statistics totals across runs.

#include "engine/platform/value_map.h"

namespace discarena {

class ProtoDataStorage {
 public:
  virtual ~ProtoDataStorage() = default;
  // A copy of the map last loaded or given, in its order.
  virtual engine::ValueMap GetSavedDatas() = 0;
  // Keeps a copy of `dictionary` and writes it one second of game time later; saves closer
  // together than that give one write of the last map.
  virtual void SaveDatas(const engine::ValueMap& dictionary) = 0;
  // Keeps a copy of `dictionary` and writes it at once, replacing any delayed write (the
  // application is being paused or closed).
  virtual void SaveDatasNow(const engine::ValueMap& dictionary) = 0;
};

}  // namespace discarena
