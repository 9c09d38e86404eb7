#include "events/game_event_storage.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/serial/inspect.h"
#include "engine/serial/nrbf_layouts.h"
#include "engine/serial/nrbf_reader.h"

namespace VARN::GameEventProto {
namespace {

constexpr std::string_view kJournalMagic = "DAEVJRN1";
constexpr std::size_t kHeaderSize = 8 + 8 + 8 + 4;
constexpr std::size_t kRecordHead = 4 + 4;
// A longer record is damage, not an event of ours.
constexpr std::size_t kLongestPayload = 1u << 20;

// The journal's integers are written as they lie in memory: little-endian, as on every target
// of the game.
static_assert(std::endian::native == std::endian::little);
using engine::Hash64;
std::uint32_t Hash32(std::string_view bytes) { return std::uint32_t(Hash64(bytes)); }

void PutU32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void PutU64(std::string& out, std::uint64_t v) { out.append(reinterpret_cast<const char*>(&v), 8); }

std::size_t VarintSize(std::uint64_t v) {
  std::size_t n = 1;
  for (; v >= 0x80; v >>= 7) ++n;
  return n;
}
char* PutVarint(char* out, std::uint64_t v) {
  for (; v >= 0x80; v >>= 7) *out++ = char(0x80 | (v & 0x7F));
  *out++ = char(v);
  return out;
}
std::size_t TextSize(std::string_view text) { return VarintSize(text.size()) + text.size(); }
char* PutText(char* out, std::string_view text) {
  out = PutVarint(out, text.size());
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

std::uint64_t GetLittle(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i) v |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

// Reads a payload; every read past its end or of a bad value throws std::invalid_argument.
class PayloadReader {
 public:
  explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const unsigned char c = Byte();
      v |= std::uint64_t(c & 0x7F) << shift;
      if (!(c & 0x80)) return v;
    }
    throw std::invalid_argument("a number runs on");
  }
  unsigned char Byte() {
    Need(1);
    return static_cast<unsigned char>(bytes_[at_++]);
  }
  std::string Text() {
    const std::uint64_t size = Varint();
    Need(size);
    std::string text(bytes_.substr(at_, size));
    at_ += size;
    return text;
  }
  std::int64_t Long() {
    Need(8);
    const std::uint64_t v = GetLittle(bytes_, at_, 8);
    at_ += 8;
    return std::int64_t(v);
  }
  std::size_t Count() {
    const std::uint64_t n = Varint();
    // Each entry takes at least two bytes.
    if (n > (bytes_.size() - at_) / 2) throw std::invalid_argument("a count beyond the record");
    return std::size_t(n);
  }
  bool done() const { return at_ == bytes_.size(); }

 private:
  void Need(std::uint64_t n) const {
    if (n > bytes_.size() - at_) throw std::invalid_argument("the record ends early");
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::string Header(std::uint64_t baseSize, std::uint64_t baseHash) {
  std::string header(kJournalMagic);
  PutU64(header, baseSize);
  PutU64(header, baseHash);
  PutU32(header, Hash32(header));
  return header;
}

// The payload is sized first and written in place: one allocation at most, no growth.
void AppendRecord(std::string& out, std::size_t dropped, const Event* event) {
  std::size_t size = VarintSize(dropped) + 1;
  if (event) {
    size += VarintSize(event->StringFields().size()) + VarintSize(event->BooleanFields().size()) +
            VarintSize(event->LongFields().size());
    for (const auto& [name, value] : event->StringFields()) size += TextSize(name) + TextSize(value);
    for (const auto& [name, value] : event->BooleanFields()) size += TextSize(name) + 1;
    for (const auto& [name, value] : event->LongFields()) size += TextSize(name) + 8;
  }
  const std::size_t head = out.size();
  out.resize(head + kRecordHead + size);
  char* const payload = out.data() + head + kRecordHead;
  char* at = PutVarint(payload, dropped);
  *at++ = char(event ? 1 : 0);
  if (event) {
    at = PutVarint(at, event->StringFields().size());
    for (const auto& [name, value] : event->StringFields()) at = PutText(PutText(at, name), value);
    at = PutVarint(at, event->BooleanFields().size());
    for (const auto& [name, value] : event->BooleanFields()) {
      at = PutText(at, name);
      *at++ = char(value ? 1 : 0);
    }
    at = PutVarint(at, event->LongFields().size());
    for (const auto& [name, value] : event->LongFields()) {
      at = PutText(at, name);
      const std::uint64_t bits = std::uint64_t(value);
      std::memcpy(at, &bits, 8);
      at += 8;
    }
  }
  const std::uint32_t lengthAndSum[2] = {std::uint32_t(size), Hash32({payload, size})};
  std::memcpy(out.data() + head, lengthAndSum, kRecordHead);
}

// A pending file (by size and hash) that holds the stored list after the journal's first
// `changes` changes.
struct Checkpoint {
  std::uint64_t size = 0, hash = 0;
  std::size_t changes = 0;
};

struct Change {
  std::size_t dropped = 0;
  std::optional<Event> appended;
  std::optional<Checkpoint> checkpoint;  // a record that is no change
};

constexpr unsigned char kDropOnly = 0, kWithEvent = 1, kCheckpoint = 2;

void AppendCheckpoint(std::string& out, const Checkpoint& checkpoint) {
  const std::size_t head = out.size();
  out.append(kRecordHead, '\0');
  out += char(0);  // dropped
  out += char(kCheckpoint);
  PutU64(out, checkpoint.size);
  PutU64(out, checkpoint.hash);
  out.resize(out.size() + VarintSize(checkpoint.changes));
  PutVarint(out.data() + out.size() - VarintSize(checkpoint.changes), checkpoint.changes);
  const std::string_view payload = std::string_view(out).substr(head + kRecordHead);
  const std::uint32_t lengthAndSum[2] = {std::uint32_t(payload.size()), Hash32(payload)};
  std::memcpy(out.data() + head, lengthAndSum, kRecordHead);
}

// Throws std::invalid_argument for a payload that is not a change (or an event that breaks the
// event rules).
Change DecodeRecord(std::string_view payload) {
  PayloadReader in(payload);
  Change change;
  change.dropped = std::size_t(in.Varint());
  const unsigned char kind = in.Byte();
  if (kind > kCheckpoint) throw std::invalid_argument("an unknown kind of change");
  if (kind == kCheckpoint) {
    if (change.dropped != 0) throw std::invalid_argument("a checkpoint that drops events");
    Checkpoint checkpoint;
    checkpoint.size = std::uint64_t(in.Long());
    checkpoint.hash = std::uint64_t(in.Long());
    checkpoint.changes = std::size_t(in.Varint());
    change.checkpoint = checkpoint;
  } else if (kind == kWithEvent) {
    StringFieldMap strings;
    for (std::size_t n = in.Count(); n > 0; --n) {
      std::string name = in.Text();
      strings.Add(std::move(name), in.Text());
    }
    BooleanFieldMap booleans;
    for (std::size_t n = in.Count(); n > 0; --n) {
      std::string name = in.Text();
      const unsigned char value = in.Byte();
      if (value > 1) throw std::invalid_argument("a boolean that is neither");
      booleans.Add(std::move(name), value == 1);
    }
    LongFieldMap longs;
    for (std::size_t n = in.Count(); n > 0; --n) {
      std::string name = in.Text();
      longs.Add(std::move(name), in.Long());
    }
    change.appended = Event::FromFields(std::move(strings), std::move(booleans), std::move(longs));
  }
  if (!in.done()) throw std::invalid_argument("bytes after the change");
  return change;
}

void Apply(Change& change, std::vector<Event>& events) {
  const std::size_t dropped = std::min(change.dropped, events.size());
  events.erase(events.begin(), events.begin() + std::ptrdiff_t(dropped));
  if (change.appended) events.push_back(std::move(*change.appended));
}

bool AllZero(std::string_view bytes) {
  for (char c : bytes)
    if (c != 0) return false;
  return true;
}

// What a journal gave: its changes applied, whether it may take more as it is, and what was
// wrong with it.
struct JournalRead {
  bool found = false;
  bool clean = false;       // a header matching the pending file, whole records only
  bool stale = false;       // extends another pending file: left by an interrupted compaction
  bool torn = false;        // its last record (or its header) was cut off
  std::string damage;       // why the rest could not be read ("" when it could)
  std::string unusable;     // why it cannot be read or replaced at all (a folder, a FIFO)
  std::size_t records = 0;  // changes applied
  std::size_t changes = 0;  // changes in it, also those the pending file holds by a checkpoint
  bool checkpointed = false;  // the pending file is one its header does not name
  std::size_t bytes = 0;    // where the records read end
};

JournalRead ReadJournalFile(const std::string& path, bool hasBase, std::uint64_t baseSize, std::uint64_t baseHash,
                            std::vector<Event>& events) {
  JournalRead read;
  std::string why;
  const auto data = engine::ReadFile(path, &why);
  if (!data) {
    if (why == "not found") return read;
    read.found = true;
    if (why == "is a directory" || why == "is not a regular file") {
      read.unusable = why;
    } else {
      read.damage = why;
    }
    return read;
  }
  read.found = true;
  const std::string_view in(*data);
  if (in.size() < kHeaderSize || GetLittle(in, 0, 4) == 0) {
    // Cut while its header was written (its first word goes last): a journal is emptied only
    // once the pending file holds everything, so it held no change.
    read.torn = true;
    return read;
  }
  if (in.substr(0, kJournalMagic.size()) != kJournalMagic ||
      GetLittle(in, kHeaderSize - 4, 4) != Hash32(in.substr(0, kHeaderSize - 4))) {
    read.damage = "not a journal of pending events";
    return read;
  }
  // Which changes the pending file lacks: all of them when the header names it, else those after
  // the last checkpoint that names it (a background write renamed it in place, the journal went
  // on); neither, and the journal is left over from an interrupted compaction.
  const bool named = hasBase && GetLittle(in, 8, 8) == baseSize && GetLittle(in, 16, 8) == baseHash;
  std::optional<std::size_t> held = named ? std::optional<std::size_t>(0) : std::nullopt;
  std::vector<Change> changes;
  std::size_t at = kHeaderSize;
  while (at < in.size()) {
    const std::string_view rest = in.substr(at);
    // A zero length word ends the records: past it lies reserved space (zeros), or an append a
    // kill cut before its first word was stored, or zeros a system crash left.
    if (rest.size() < 4 ? AllZero(rest) : GetLittle(rest, 0, 4) == 0) break;
    if (rest.size() < kRecordHead) {
      read.torn = true;
      break;
    }
    const std::size_t length = std::size_t(GetLittle(rest, 0, 4));
    if (length > kLongestPayload) {
      read.damage = "a record of " + std::to_string(length) + " bytes at offset " + std::to_string(at);
      break;
    }
    if (length > rest.size() - kRecordHead) {
      read.torn = true;
      break;
    }
    const std::string_view payload = rest.substr(kRecordHead, length);
    if (GetLittle(rest, 4, 4) != Hash32(payload)) {
      // The last record (only zeros after it), cut off. Anything else is damage.
      if (AllZero(rest.substr(kRecordHead + length))) {
        read.torn = true;
      } else {
        read.damage = "a record that fails its check at offset " + std::to_string(at);
      }
      break;
    }
    try {
      Change change = DecodeRecord(payload);
      if (!change.checkpoint) {
        changes.push_back(std::move(change));
      } else if (!named && hasBase && change.checkpoint->size == baseSize && change.checkpoint->hash == baseHash &&
                 change.checkpoint->changes <= changes.size()) {
        held = change.checkpoint->changes;
      }
    } catch (const std::invalid_argument& error) {
      read.damage = "a record at offset " + std::to_string(at) + " that is no change (" + error.what() + ")";
      break;
    }
    at += kRecordHead + length;
  }
  if (!held) {
    JournalRead stale;
    stale.found = stale.stale = true;
    return stale;
  }
  for (std::size_t i = *held; i < changes.size(); ++i) Apply(changes[i], events);
  read.records = changes.size() - *held;
  read.changes = changes.size();
  read.checkpointed = !named;
  read.clean = !read.torn && read.damage.empty();
  read.bytes = at;
  return read;
}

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

std::vector<Event> ToEvents(std::vector<engine::EventFields>& stored, const std::string& path, bool warn) {
  std::vector<Event> events;
  events.reserve(stored.size());
  for (auto& fields : stored) {
    try {
      events.push_back(Event::FromFields(ToFieldMap<StringFieldMap>(fields.stringFields),
                                         ToFieldMap<BooleanFieldMap>(fields.booleanFields),
                                         ToFieldMap<LongFieldMap>(fields.longFields)));
    } catch (const std::invalid_argument& error) {
      if (warn) engine::Log::Warning("[GameEventStorage] Left out a stored event of " + path + ": " + error.what());
    }
  }
  return events;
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

std::string GameEventStorage::JournalFilePath(const std::string& pendingFile) { return pendingFile + ".journal"; }

// A write of the whole list on a helper thread, and what it came to.
struct GameEventStorage::BackgroundSave {
  std::thread thread;
  std::atomic<bool> done{false};
  std::vector<engine::EventFields> stored;
  std::string path;
  Checkpoint checkpoint;     // the new file, holding the list after this many changes
  bool checkpointTorn = false;  // the checkpoint's append failed part way
  std::string error;         // "" when the file was replaced

  void Run(engine::AppendFile& journal) {
    // `stored` is freed by the main thread that made it (FinishSave), not here: memory goes back
    // to the allocator's pool it came from.
    const engine::Bytes bytes = engine::WriteEventList(stored);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    checkpoint.size = bytes.size();
    checkpoint.hash = Hash64(text);
    // The checkpoint is on disk before the file it names replaces the old one.
    std::string record;
    AppendCheckpoint(record, checkpoint);
    if (!journal.Append(record, &error)) {
      checkpointTorn = true;
    } else if (!journal.Sync()) {
      error = "cannot flush the journal";
    } else if (!engine::WriteFileAtomic(path, text, &error)) {
      if (error.empty()) error = "cannot replace it";
    }
    done.store(true, std::memory_order_release);
  }
};

GameEventStorage::GameEventStorage() : _journal(std::make_unique<engine::AppendFile>()) {}

GameEventStorage::~GameEventStorage() {
  if (_save && _save->thread.joinable()) _save->thread.join();
}

bool GameEventStorage::StartSave(const std::deque<Event>& events) {
#ifdef __EMSCRIPTEN__
  // No helper threads in the page.
  (void)events;
  return false;
#endif
  if (_save || !_journalUsable || engine::DataFolder::Path() != _journalFolder) return false;
  if (!_journal->isOpen() && !_journal->Open(_journalPath, _journalBytes)) {
    _journalUsable = false;
    return false;
  }
  auto save = std::make_unique<BackgroundSave>();
  save->stored.reserve(events.size());
  for (const Event& event : events) save->stored.push_back(ToStored(event));
  save->path = EventStorageFilePath();
  save->checkpoint.changes = _journalChanges;
  BackgroundSave& job = *save;
  engine::AppendFile& journal = *_journal;
  save->thread = std::thread([&job, &journal] { job.Run(journal); });
  _save = std::move(save);
  return true;
}

GameEventStorage::SaveState GameEventStorage::FinishSave(bool wait) {
  if (!_save) return SaveState::None;
  if (!wait && !_save->done.load(std::memory_order_acquire)) return SaveState::Running;
  _save->thread.join();
  const std::unique_ptr<BackgroundSave> save = std::move(_save);
  if (!save->error.empty()) {
    if (save->checkpointTorn) {
      // Nothing more goes after a torn record.
      _journalUsable = false;
      _journalOwed = true;
    }
    throw std::runtime_error("[GameEventStorage] Could not write the pending-events file " + save->path + ": " +
                             save->error);
  }
  _journalBytes = _journal->size();
  _baseSize = save->checkpoint.size;
  _baseHash = save->checkpoint.hash;
  _journalRecords = _journalChanges - save->checkpoint.changes;
  if (_journalRecords == 0) {
    ResetJournal(_baseSize, _baseHash);
  } else {
    // The journal goes on after its checkpoint; the next compaction empties it.
    _journalOwed = true;
  }
  return SaveState::Done;
}

std::vector<Event> GameEventStorage::GetSavedEvents() {
  const std::string path = EventStorageFilePath();
  if (_save) {
    try {
      FinishSave(true);
    } catch (const std::runtime_error&) {
      // Read back below: the files hold the list either way.
    }
  }
  _journal->Close();
  _journalPath = JournalFilePath(path);
  _journalFolder = engine::DataFolder::Path();
  _journalUsable = false;
  _journalOwed = false;
  _journalRecords = 0;
  _journalChanges = 0;
  _journalBytes = 0;
  std::string why;
  const auto bytes = engine::ReadFile(path, &why);
  std::vector<Event> events;
  bool hasBase = false;
  bool pendingKept = false;  // the pending file stays where it is
  if (!bytes) {
    if (why == "is a directory" || why == "is not a regular file") {
      // Not a file of ours to move; the writes that follow fail and say so.
      engine::Log::Warning("[GameEventStorage] Pending-events file " + path + " " + why + "; starting with no pending events");
      return {};
    }
    if (why != "not found") SetAside(path, why);
  } else {
    hasBase = true;
    _baseSize = bytes->size();
    _baseHash = Hash64(*bytes);
    try {
      auto stored = engine::ReadEventList({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
      events = ToEvents(stored, path, true);
      pendingKept = true;
    } catch (const std::exception& error) {
      SetAside(path, error.what());
    }
  }
  ReadJournal(_journalPath, hasBase, _baseSize, _baseHash, events);
  if (!pendingKept) {
    // The journal's changes (if any) now stand alone: the next write gives them a file.
    _journalUsable = false;
    _journalOwed = _journalRecords > 0;
  }
  return events;
}

void GameEventStorage::ReadJournal(const std::string& path, bool hasBase, std::uint64_t baseSize,
                                   std::uint64_t baseHash, std::vector<Event>& events) {
  const JournalRead read = ReadJournalFile(path, hasBase, baseSize, baseHash, events);
  _journalRecords = read.records;
  _journalChanges = read.changes;
  _journalBytes = read.bytes;
  if (!read.unusable.empty()) {
    engine::Log::Warning("[GameEventStorage] Pending-events journal " + path + " " + read.unusable +
                         "; every change rewrites the pending-events file");
    return;
  }
  if (!read.damage.empty()) {
    const std::string moved = engine::SetFileAside(path);
    engine::Log::Warning("[GameEventStorage] Pending-events journal " + path + " is damaged (" + read.damage + "); " +
                         std::to_string(read.records) + " changes before the damage are kept; " +
                         (moved.empty() ? std::string("it could not be moved aside") : "the journal is kept as " + moved));
  }
  if (read.torn && read.records > 0)
    engine::Log::Info("[GameEventStorage] The last change in " + path + " was cut off by an interruption and is left out");
  _journalUsable = read.clean;
  // A pending file without a journal (written by an earlier version) gets one at the next write.
  _journalOwed = read.records > 0 || read.checkpointed || (read.found && !read.clean) || (hasBase && !read.found);
}

void GameEventStorage::SaveEvents(const std::vector<Event>& events) { Save(events); }

void GameEventStorage::SaveEventQueue(const std::deque<Event>& events) { Save(events); }

template <class Events>
void GameEventStorage::Save(const Events& events) {
  // A background write ends first (its result is superseded by this one).
  if (_save) {
    try {
      FinishSave(true);
    } catch (const std::runtime_error&) {
    }
  }
  std::vector<engine::EventFields> stored;
  stored.reserve(events.size());
  for (const Event& event : events) stored.push_back(ToStored(event));
  const engine::Bytes bytes = engine::WriteEventList(stored);
  const std::string path = EventStorageFilePath();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string error;
  if (!engine::WriteFileAtomic(path, text, &error)) {
    throw std::runtime_error("[GameEventStorage] Could not write the pending-events file " + path + ": " + error);
  }
  // The file is on disk and holds every change: the journal starts again from it. Should that
  // fail, the old journal no longer matches the file and is not applied; it goes if it can.
  _baseSize = bytes.size();
  _baseHash = Hash64(text);
  _journalPath = JournalFilePath(path);
  _journalFolder = engine::DataFolder::Path();
  ResetJournal(_baseSize, _baseHash);
}

void GameEventStorage::ResetJournal(std::uint64_t size, std::uint64_t hash) {
  _journalRecords = 0;
  _journalChanges = 0;
  _journalOwed = false;
  _journalUsable = _journal->Open(_journalPath, 0) && _journal->Append(Header(size, hash));
  _journalBytes = _journalUsable ? _journal->size() : 0;
  if (!_journalUsable) {
    _journal->Close();
    engine::RemoveFile(_journalPath);
  }
}

bool GameEventStorage::Journal(std::size_t dropped, const Event* appended, std::string* error) {
  auto refuse = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (!_journalUsable) return refuse("the journal does not extend a pending-events file");
  // The data folder may have moved (tools, tests): the journal follows it.
  if (engine::DataFolder::Path() != _journalFolder) {
    _journalUsable = false;
    return refuse("the data folder moved");
  }
  if (!_journal->isOpen() && !_journal->Open(_journalPath, _journalBytes, error)) {
    _journalUsable = false;
    return false;
  }
  _record.clear();
  AppendRecord(_record, dropped, appended);
  if (!_journal->Append(_record, error)) {
    // What was written of it is a torn tail: nothing more goes after it.
    _journalUsable = false;
    _journalOwed = true;
    return false;
  }
  ++_journalRecords;
  ++_journalChanges;
  _journalBytes = _journal->size();
  _journal->SyncSoon(kJournalSyncDelay);
  return true;
}

bool GameEventStorage::compactionOwed() const { return _journalOwed || _journalRecords > 0; }

bool GameEventStorage::journalFull() const {
  return _journalRecords >= kJournalRecordBound || _journalBytes >= kJournalByteBound;
}

void GameEventStorage::FlushJournal() {
  if (_journal->isOpen()) _journal->Sync();
}

int GameEventStorage::Inspect(const std::string& path, std::ostream& out, std::ostream& err) {
  const std::string journal = JournalFilePath(path);
  if (!engine::FileExists(journal)) return engine::InspectStreamFile(path, out, err);
  std::string why;
  const auto bytes = engine::ReadFile(path, &why);
  std::vector<Event> events;
  bool hasBase = false;
  std::uint64_t size = 0, hash = 0;
  if (bytes) {
    hasBase = true;
    size = bytes->size();
    hash = Hash64(*bytes);
    try {
      auto stored = engine::ReadEventList({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
      events = ToEvents(stored, path, false);
    } catch (const std::exception& error) {
      err << path << ": " << error.what() << "; only the journal's events are shown\n";
    }
  } else if (why != "not found") {
    err << path << ": " << why << "\n";
    return 1;
  }
  const JournalRead read = ReadJournalFile(journal, hasBase, size, hash, events);
  if (!read.unusable.empty()) {
    err << journal << ": " << read.unusable << "\n";
  } else if (read.stale && !hasBase) {
    err << journal << ": does not apply, there is no pending-events file it extends\n";
  } else if (read.stale) {
    err << journal << ": left by an interrupted rewrite; the pending-events file already holds its changes\n";
  } else if (read.records == 0 && read.damage.empty()) {
    err << journal << ": no change beyond the pending-events file"
        << (read.torn ? " (a change cut off by an interruption is left out)" : "") << "\n";
  } else {
    err << journal << ": " << read.records << " changes not yet in the pending-events file, shown applied"
        << (read.torn ? "; a last change cut off by an interruption is left out" : "")
        << (read.damage.empty() ? "" : "; damaged after them: " + read.damage) << "\n";
  }
  std::vector<engine::EventFields> stored;
  stored.reserve(events.size());
  for (const Event& event : events) stored.push_back(ToStored(event));
  const engine::Bytes list = engine::WriteEventList(stored);
  out << engine::StreamToJson(engine::nrbf::Read(list)) << '\n';
  return 0;
}

}  // namespace VARN::GameEventProto
