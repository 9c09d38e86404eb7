#include "events/game_event_storage.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/serial/nrbf_layouts.h"

namespace VARN::GameEventProto {
namespace {

template <class Map, class Entries>
Map ToFieldMap(Entries&& entries) {
  Map map;
  map.Reserve(entries.size());
  for (auto& [key, value] : entries) map.Add(std::move(key), std::move(value));
  return map;
}

engine::EventFields ToStored(const Event& event) {
  engine::EventFields fields;
  fields.stringFields.assign(event.StringFields().begin(), event.StringFields().end());
  fields.booleanFields.assign(event.BooleanFields().begin(), event.BooleanFields().end());
  fields.longFields.assign(event.LongFields().begin(), event.LongFields().end());
  return fields;
}

void SetAside(const std::string& path, const std::string& why) {
  const std::string moved = engine::SetFileAside(path);
  engine::Log::Warning("[GameEventStorage] Pending-events file " + path + " is unreadable (" + why + "); " +
                       (moved.empty() ? std::string("it could not be moved aside") : "kept as " + moved) +
                       "; starting with no pending events");
}

}  // namespace

std::string GameEventStorage::EventStorageFilePath() {
  return engine::DataFolder::Path() + "/event-storage-path-3.dat";
}

std::vector<Event> GameEventStorage::GetSavedEvents() {
  const std::string path = EventStorageFilePath();
  std::string why;
  const auto bytes = engine::ReadFile(path, &why);
  if (!bytes) {
    if (why == "not found") return {};
    if (why == "is a directory" || why == "is not a regular file") {
      // Not a file of ours to move; the writes that follow fail and say so.
      engine::Log::Warning("[GameEventStorage] Pending-events file " + path + " " + why + "; starting with no pending events");
      return {};
    }
    SetAside(path, why);
    return {};
  }
  std::vector<engine::EventFields> stored;
  try {
    stored = engine::ReadEventList({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
  } catch (const std::exception& error) {
    SetAside(path, error.what());
    return {};
  }
  std::vector<Event> events;
  events.reserve(stored.size());
  for (auto& fields : stored) {
    try {
      events.push_back(Event::FromFields(ToFieldMap<StringFieldMap>(fields.stringFields),
                                         ToFieldMap<BooleanFieldMap>(fields.booleanFields),
                                         ToFieldMap<LongFieldMap>(fields.longFields)));
    } catch (const std::invalid_argument& error) {
      engine::Log::Warning("[GameEventStorage] Left out a stored event of " + path + ": " + error.what());
    }
  }
  return events;
}

void GameEventStorage::SaveEvents(const std::vector<Event>& events) {
  std::vector<engine::EventFields> stored;
  stored.reserve(events.size());
  for (const Event& event : events) stored.push_back(ToStored(event));
  const engine::Bytes bytes = engine::WriteEventList(stored);
  const std::string path = EventStorageFilePath();
  std::string error;
  if (!engine::WriteFileAtomic(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error)) {
    throw std::runtime_error("[GameEventStorage] Could not write the pending-events file " + path + ": " + error);
  }
}

}  // namespace VARN::GameEventProto
