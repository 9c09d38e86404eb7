#pragma once
// The pending-events file: the events that could not be handed to the network, kept across
// runs as one binary object-serialisation stream whose root is the list of events, oldest first.
//
// Beside it a journal, "<pending file>.journal", takes the changes made since the file was last
// written: each accepted event (and the oldest events dropped with it) is one small record
// appended at its end (stored through a mapping of the file, in the page cache when the call
// returns), so accepting an event costs no rewrite of the backlog, no system call and no wait for
// the disk. The stored list is the file with the journal's changes applied in order. The journal
// begins with the size and a hash of the pending file it extends; writing the whole list again
// (compaction) replaces the file first and empties the journal after, so a journal that does not
// match the file on disk is left over from an interrupted compaction whose result the file
// already holds, and is not applied. A record holds an event and the number of oldest events
// dropped before it, never positions: applied to the old file or to a rewritten one with the same
// content, it gives the same list, so no interruption can lose, repeat or reorder an event.
//
// Journal layout (integers little-endian):
//   header:  "DAEVJRN1", u64 size and u64 hash of the pending file, u32 hash of the 24 bytes
//            before it
//   record:  u32 payload length, u32 hash of the payload, payload
//   end:     a zero length word, or the end of the file (the space after the records is reserved
//            ahead and zero-filled; a record's length word is stored after the rest of it)
//   (hashes: engine::Hash64 with seed 0; a u32 hash is the low half of the u64 one)
//   payload: varint dropped, u8 1 when an event follows (0: a drop only), then the event as three
//            maps (strings, booleans, 64-bit integers), each a varint count of (name, value)
//            entries; texts are a varint length and their bytes

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "events/event.h"

namespace engine {
class AppendFile;
}

namespace VARN::GameEventProto {

class GameEventStorage {
 public:
  // A journal holding more records or bytes than these is due for compaction.
  static constexpr std::size_t kJournalRecordBound = 2000;
  static constexpr std::size_t kJournalByteBound = 1u << 20;
  // Seconds after a journaled change within which it is flushed to disk.
  static constexpr double kJournalSyncDelay = 0.5;

  // The persistent data folder followed by "/event-storage-path-3.dat". It follows the data
  // folder, so a folder chosen at start-up (or by a test) applies.
  static std::string EventStorageFilePath();
  // The journal beside it: the pending file's path followed by ".journal".
  static std::string JournalFilePath(const std::string& pendingFile = EventStorageFilePath());

  GameEventStorage();
  ~GameEventStorage();  // a flush of the journal still owed is made

  // The stored list in order: the pending file with its journal applied, or an empty list when
  // there is neither (none is created). A file that cannot be read (torn by an interrupted
  // write, or of other content) is renamed aside to "<path>.corrupt-<n>" with a warning naming
  // both files, and the list is empty. A stored event that breaks the event rules (a name in two
  // maps) is left out with a warning. A journal whose last record was cut by a kill loses only
  // that record; a damaged journal is renamed aside the same way with one warning, and the
  // records before the damage still count. The files are not changed otherwise.
  std::vector<Event> GetSavedEvents();

  // Replaces the file's content with `events` (an empty list is written as an empty list) and
  // empties the journal. The stream goes to a temporary file in the same folder that is flushed
  // and then renamed over the old file, so an interruption leaves the old list or the new one.
  // Throws std::runtime_error when the file cannot be written; the old file and its journal are
  // then unchanged.
  void SaveEvents(const std::vector<Event>& events);
  // The same for the events of a deque (the sender's list, dropped from its front).
  void SaveEventQueue(const std::deque<Event>& events);

  // Journals one change of the stored list as one record at the end of the journal: the oldest
  // `dropped` events went, then `appended` (when not null) was added. The flush to disk follows
  // within kJournalSyncDelay on a helper thread. False when the change was not journaled: there
  // is no pending file yet, the journal is not known to extend it (before GetSavedEvents or
  // SaveEvents, or after a torn, stale or damaged journal was read), or the write failed; the
  // caller then writes the whole list with SaveEvents. `error` says why.
  bool Journal(std::size_t dropped, const Event* appended, std::string* error = nullptr);
  // True when the journal holds changes the pending file lacks, or must be replaced before it
  // can take more: SaveEvents with the stored list is owed.
  bool compactionOwed() const;
  // True when the journal has grown past its bounds.
  bool journalFull() const;
  std::size_t journalRecords() const { return _journalRecords; }
  // Bytes of the journal that hold its header and records (the file may be longer: space
  // reserved for the next records, zero-filled).
  std::size_t journalBytes() const { return _journalBytes; }
  // Flushes the journaled changes to disk now (pause, quit).
  void FlushJournal();

  // For --inspect: when `path` has a journal beside it, prints the list the game would send (the
  // file with its journal applied) as the stream dump prints a pending-events file, says on `err`
  // how many changes the journal added, and returns 0 (1 when neither can be read); without a
  // journal, the plain stream dump of `path`.
  static int Inspect(const std::string& path, std::ostream& out, std::ostream& err);

 private:
  template <class Events>
  void Save(const Events& events);
  // Reads the journal at `path` and applies what it holds to `events`; `base` is the fingerprint
  // of the pending file's bytes (`hasBase` false when there is none).
  void ReadJournal(const std::string& path, bool hasBase, std::uint64_t baseSize, std::uint64_t baseHash,
                   std::vector<Event>& events);

  std::unique_ptr<engine::AppendFile> _journal;
  std::string _record;                // reused for each record
  bool _journalUsable = false;        // appends may go to the journal on disk as it is
  bool _journalOwed = false;          // the journal must be replaced (torn, stale, damaged, absent)
  std::size_t _journalRecords = 0;
  std::size_t _journalBytes = 0;
  std::uint64_t _baseSize = 0, _baseHash = 0;  // the pending file the journal extends
  std::string _journalPath;           // where the journal was read or written
  std::string _journalFolder;         // the data folder it lies in
};

}  // namespace VARN::GameEventProto
