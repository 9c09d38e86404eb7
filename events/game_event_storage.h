#pragma once
// The pending-events file: the events that could not be handed to the network, kept across
// runs as one binary object-serialisation stream whose root is the list of events, oldest first.

#include <string>
#include <vector>

#include "events/event.h"

namespace VARN::GameEventProto {

class GameEventStorage {
 public:
  // The persistent data folder followed by "/event-storage-path-3.dat". It follows the data
  // folder, so a folder chosen at start-up (or by a test) applies.
  static std::string EventStorageFilePath();

  GameEventStorage() = default;

  // The stored list in order, or an empty list when there is no file (none is created). A file
  // that cannot be read (torn by an interrupted write, or of other content) is renamed aside to
  // "<path>.corrupt-<n>" with a warning naming both files, and the list is empty. A stored event
  // that breaks the event rules (a name in two maps) is left out with a warning.
  std::vector<Event> GetSavedEvents();

  // Replaces the file's content with `events` (an empty list is written as an empty list). The
  // stream goes to a temporary file in the same folder that is then renamed over the old file,
  // so an interruption leaves the old list or the new one. Throws std::runtime_error when the
  // file cannot be written; the old file is then unchanged.
  void SaveEvents(const std::vector<Event>& events);
};

}  // namespace VARN::GameEventProto
