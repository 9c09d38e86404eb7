// The pending-events file and the installation-id file, in a real temporary data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/serial/inspect.h"
#include "engine/serial/nrbf_layouts.h"
#include "events/event.h"
#include "events/game_event_storage.h"
#include "events/installation_id_provider.h"

namespace {

namespace fs = std::filesystem;
using VARN::GameEventProto::Event;
using VARN::GameEventProto::GameEventStorage;
using VARN::GameEventProto::InstallationIdProvider;

// Reads in binary, so the bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the file or cuts an existing one to nothing before writing. The stream is a temporary
// and closes at the end of the statement, so the bytes can be read back straight after.
void Spit(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string AsText(const engine::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

bool IsVersion4Guid(const std::string& id) {
  static const std::regex pattern("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return std::regex_match(id, pattern);
}

class StorageTest : public ::testing::Test {
 protected:
  // The process id and test name keep test processes running side by side out of each other's
  // folder, and anything left from an earlier run is removed first. SetPath has to come before the
  // two path calls, because both paths are built from the current data folder.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("discarena-storage-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    engine::DataFolder::SetPath(folder_.string());
    eventsPath_ = GameEventStorage::EventStorageFilePath();
    idPath_ = InstallationIdProvider::InstallationIdFilePath();
  }
  void TearDown() override {
    engine::DataFolder::SetPath(fs::temp_directory_path().string());
    fs::remove_all(folder_);
  }

  fs::path folder_;
  fs::path eventsPath_;
  fs::path idPath_;
};

TEST_F(StorageTest, FilesLiveInTheDataFolder) {
  EXPECT_EQ(eventsPath_, folder_ / "event-storage-path-3.dat");
  EXPECT_EQ(idPath_, folder_ / "game_event_iid.dat");
}

TEST_F(StorageTest, FirstStartCreatesASixtyByteIdFileAndNoEventsFile) {
  const InstallationIdProvider provider;
  const std::string id = provider.GetInstallationId();
  EXPECT_TRUE(IsVersion4Guid(id)) << id;
  ASSERT_TRUE(fs::exists(idPath_));
  // The id's text is 36 characters, which leaves 24 of the 60 bytes to the stream around it.
  EXPECT_EQ(fs::file_size(idPath_), 60u);
  EXPECT_EQ(Slurp(idPath_), AsText(engine::WriteStringRoot(id)));

  EXPECT_TRUE(GameEventStorage().GetSavedEvents().empty());
  EXPECT_FALSE(fs::exists(eventsPath_));
}

TEST_F(StorageTest, SecondStartReadsTheSameIdWithoutRewritingTheFile) {
  const std::string first = InstallationIdProvider().GetInstallationId();
  // A day-old time makes a rewrite show, however coarse the file system's time stamps are.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(idPath_, old);

  EXPECT_EQ(InstallationIdProvider().GetInstallationId(), first);
  EXPECT_EQ(fs::last_write_time(idPath_), old);
}

TEST_F(StorageTest, DeletingTheIdFileGivesANewIdOnTheNextStart) {
  const std::string first = InstallationIdProvider().GetInstallationId();
  fs::remove(idPath_);
  const std::string second = InstallationIdProvider().GetInstallationId();
  EXPECT_NE(second, first);
  EXPECT_TRUE(IsVersion4Guid(second));
  EXPECT_EQ(InstallationIdProvider().GetInstallationId(), second);
}

TEST_F(StorageTest, AnUnreadableIdFileCountsAsAbsentAndIsKeptAside) {
  // A whole id stream is 60 bytes, so the torn case, cut to 40, loses its last 20. The last case
  // has a map at its root, which must be refused like broken bytes.
  const std::string valid = AsText(engine::WriteStringRoot("0f8fad5b-d9cb-469f-a165-70867728950e"));
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"torn", valid.substr(0, 40)},
      {"garbage", "not a stream at all"},
      {"empty", ""},
      {"root is not a string", AsText(engine::WriteObjectMap({{"a", std::int32_t{1}}}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected name ends in -1, so each case needs a folder without the file an earlier case
    // set aside.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Spit(idPath_, c.bytes);
    engine::LogCapture log;

    const std::string id = InstallationIdProvider().GetInstallationId();
    EXPECT_TRUE(IsVersion4Guid(id)) << id;
    EXPECT_EQ(Slurp(idPath_), AsText(engine::WriteStringRoot(id)));
    const fs::path aside = idPath_.string() + ".corrupt-1";
    EXPECT_EQ(Slurp(aside), c.bytes);
    EXPECT_TRUE(log.Contains(idPath_.string()));
    EXPECT_TRUE(log.Contains(aside.string()));
  }
}

TEST_F(StorageTest, AnEmptyListIsWrittenAndReadBackEmpty) {
  GameEventStorage storage;
  storage.SaveEvents({});
  ASSERT_TRUE(fs::exists(eventsPath_));
  EXPECT_EQ(Slurp(eventsPath_), AsText(engine::WriteEventList({})));
  EXPECT_TRUE(storage.GetSavedEvents().empty());
}

TEST_F(StorageTest, StoredEventsKeepFieldOrderSoTheirJsonIsUnchanged) {
  // In the first event zeta is put before alpha and online before offline, so a store that sorted
  // fields by key would change the JSON and fail the last check.
  std::vector<Event> events;
  events.push_back(Event::Builder("enter_menu", R"({"menu_name":"random-menu-name"})")
                       .Put("local_ts_millis", std::int64_t{1766500000123})
                       .Put("online", true)
                       .Put("zeta", "last text")
                       .Put("alpha", "h\xC3\xA9llo \xE2\x9C\x93")
                       .Put("delta", -5)
                       .Put("offline", false)
                       .Build());
  events.push_back(Event::Builder("app_ids", "x").Build());
  for (int i = 0; i < 40; ++i) events.push_back(Event::Builder("level_start", std::to_string(i)).Put("n", i).Build());

  GameEventStorage storage;
  storage.SaveEvents(events);
  // A second store does the reading, so the events must come from the file and not from the first
  // store's memory.
  const std::vector<Event> back = GameEventStorage().GetSavedEvents();
  EXPECT_EQ(back, events);
  EXPECT_EQ(Event::ToJson(back), Event::ToJson(events));
}

TEST_F(StorageTest, SavingReplacesTheFileInsteadOfRewritingItInPlace) {
  GameEventStorage storage;
  const std::vector<Event> old = {Event::Builder("old", "1").Build()};
  storage.SaveEvents(old);
  // A second name for the old file's contents: an in-place rewrite would change what it shows.
  const fs::path link = folder_ / "old-contents";
  fs::create_hard_link(eventsPath_, link);
  const std::string before = Slurp(link);

  storage.SaveEvents({Event::Builder("new", "2").Build(), Event::Builder("new", "3").Build()});
  EXPECT_EQ(Slurp(link), before);
  EXPECT_EQ(storage.GetSavedEvents().size(), 2u);
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
  }
}

TEST_F(StorageTest, ATornOrForeignEventsFileIsKeptAsideAndReadsAsEmpty) {
  // A stored event is three maps in a fixed order: texts, booleans, integers. The torn case cuts
  // 30 bytes off the end of this one-event stream.
  const std::string valid = AsText(engine::WriteEventList(
      {{{{"event_type", "a"}, {"value", "b"}}, {{"online", true}}, {{"local_ts_millis", 7}}}}));
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"torn", valid.substr(0, valid.size() - 30)},
      {"garbage", std::string(300, '\x07')},
      {"empty", ""},
      {"another stream", AsText(engine::WriteStringRoot("0f8fad5b-d9cb-469f-a165-70867728950e"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Spit(eventsPath_, c.bytes);
    engine::LogCapture log;

    GameEventStorage storage;
    EXPECT_TRUE(storage.GetSavedEvents().empty());
    const fs::path aside = eventsPath_.string() + ".corrupt-1";
    EXPECT_EQ(Slurp(aside), c.bytes);
    EXPECT_FALSE(fs::exists(eventsPath_));
    EXPECT_TRUE(log.Contains(eventsPath_.string()));
    EXPECT_TRUE(log.Contains(aside.string()));

    // The store works on: the next save writes a fresh file.
    storage.SaveEvents({Event::Builder("after", "x").Build()});
    EXPECT_EQ(storage.GetSavedEvents().size(), 1u);
  }
}

// Reading checks each stored event on its own. The middle one has the key "value" among both its
// texts and its booleans, so it is dropped with a log line and the third becomes events[1].
TEST_F(StorageTest, AStoredEventThatBreaksTheEventRulesIsLeftOut) {
  const std::string stored = AsText(engine::WriteEventList({
      {{{"event_type", "good"}, {"value", "1"}}, {}, {}},
      {{{"event_type", "bad"}, {"value", "2"}}, {{"value", true}}, {}},  // "value" in two maps
      {{{"event_type", "good"}, {"value", "3"}}, {}, {}},
  }));
  Spit(eventsPath_, stored);
  engine::LogCapture log;
  const auto events = GameEventStorage().GetSavedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(*events[1].StringFields().Find("value"), "3");
  EXPECT_TRUE(log.Contains("Two times the same key: value"));
  EXPECT_EQ(Slurp(eventsPath_), stored);  // a readable file stays where it is
}

TEST_F(StorageTest, AFailedSaveRaisesAndLeavesTheOldFile) {
  // A folder where the file should be: the rename over it cannot succeed.
  fs::create_directories(eventsPath_);
  GameEventStorage storage;
  EXPECT_TRUE(storage.GetSavedEvents().empty());
  EXPECT_THROW(storage.SaveEvents({Event::Builder("a", "b").Build()}), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(eventsPath_));
}

// The journal beside the pending-events file: changes replayed in order on the file they extend.
class JournalTest : public StorageTest {
 protected:
  // Both other fields follow from the name's length, so equal names give equal events: "c" gives
  // online false and 1, "next" gives true and 4.
  static Event E(const std::string& name) {
    return Event::Builder("journal", name).Put("online", name.size() % 2 == 0).Put("local_ts_millis", std::int64_t(name.size())).Build();
  }
  static std::vector<Event> List(std::initializer_list<const char*> names) {
    std::vector<Event> events;
    for (const char* name : names) events.push_back(E(name));
    return events;
  }
  static std::vector<std::string> Names(const std::vector<Event>& events) {
    std::vector<std::string> names;
    for (const Event& event : events) names.push_back(*event.StringFields().Find("value"));
    return names;
  }
  std::string journalPath() const { return GameEventStorage::JournalFilePath(eventsPath_.string()); }
  // A stored list [a, b] and a journal that drops one event and adds c, d, then drops two.
  void WriteChanges(GameEventStorage& storage) {
    // The list goes [a b], [a b c], [b c d], [b c d e], [d e]. Journal's first argument is how
    // many events to drop from the front, its second the event to add at the end, or null for a
    // change that only drops. SaveEvents comes first because a folder without a pending file takes
    // no change.
    storage.SaveEvents(List({"a", "b"}));
    const Event c = E("c"), d = E("d"), e = E("e");
    ASSERT_TRUE(storage.Journal(0, &c));
    ASSERT_TRUE(storage.Journal(1, &d));
    ASSERT_TRUE(storage.Journal(0, &e));
    ASSERT_TRUE(storage.Journal(2, nullptr));
  }
};

TEST_F(JournalTest, ChangesAreAppendedBesideTheFileAndReplayedInOrderUntilAWholeWriteFoldsThemIn) {
  GameEventStorage storage;
  storage.SaveEvents(List({"a", "b"}));
  const std::string pending = Slurp(eventsPath_);
  const Event c = E("c");
  ASSERT_TRUE(storage.Journal(0, &c));
  const auto grown = storage.journalBytes();
  // This drops a and adds c a second time. Duplicates stay separate events, giving [b c c].
  ASSERT_TRUE(storage.Journal(1, &c));
  EXPECT_EQ(Slurp(eventsPath_), pending) << "the pending file is not rewritten for a change";
  EXPECT_GT(storage.journalBytes(), grown);

  GameEventStorage restarted;
  EXPECT_EQ(Names(restarted.GetSavedEvents()), (std::vector<std::string>{"b", "c", "c"}));
  // A start that replayed changes owes a whole write, yet it can still append: dropping two of [b
  // c c] and adding d gives [c d].
  EXPECT_TRUE(restarted.compactionOwed());
  // The restarted store appends on where the last one stopped, and a whole write folds it all in.
  const Event d = E("d");
  ASSERT_TRUE(restarted.Journal(2, &d));
  std::vector<Event> now = GameEventStorage().GetSavedEvents();
  EXPECT_EQ(Names(now), (std::vector<std::string>{"c", "d"}));
  restarted.SaveEvents(now);
  EXPECT_FALSE(restarted.compactionOwed());
  EXPECT_EQ(GameEventStorage().GetSavedEvents(), now);
  EXPECT_EQ(restarted.journalBytes(), 28u) << "emptied down to its header";
  // Whole events come back as they went in.
  EXPECT_EQ(GameEventStorage().GetSavedEvents()[1], d);
  // The journal moved away behind the store's back: the next whole write starts one at its path.
  fs::rename(journalPath(), journalPath() + ".moved");
  restarted.SaveEvents(now);
  ASSERT_TRUE(restarted.Journal(0, &c));
  now.push_back(c);
  EXPECT_EQ(GameEventStorage().GetSavedEvents(), now);
}

// A false from Journal means the change was not recorded and has to be stored by a whole write
// instead. With no pending file nothing is owed; with a pending file but no journal beside it a
// whole write is owed, since that write creates the journal.
TEST_F(JournalTest, NoPendingFileYetOrAJournalOfAnotherFileTakesNoChange) {
  GameEventStorage storage;
  EXPECT_TRUE(storage.GetSavedEvents().empty());
  const Event a = E("a");
  EXPECT_FALSE(storage.Journal(0, &a)) << "the first event gives the folder its pending file";
  EXPECT_FALSE(storage.compactionOwed());
  EXPECT_FALSE(fs::exists(journalPath()));
  GameEventStorage plain;
  plain.SaveEvents(List({"a"}));
  fs::remove(journalPath());  // a file written before journals existed
  GameEventStorage upgraded;
  EXPECT_EQ(Names(upgraded.GetSavedEvents()), std::vector<std::string>{"a"});
  EXPECT_FALSE(upgraded.Journal(0, &a));
  EXPECT_TRUE(upgraded.compactionOwed()) << "the next whole write starts its journal";
}

// A kill at every step of a compaction (the whole list written, then the journal emptied), as
// the files stand after it: the next start gives the list once, in order, also when the rewritten
// file has the same bytes as the old one.
TEST_F(JournalTest, AKillAtAnyStepOfACompactionNeitherLosesNorRepeatsNorReorders) {
  // The first case goes [a b], [a b c], [b c d], [d]. In the second, dropping one x and adding
  // another gives [x x] again, so the pending file's bytes cannot tell whether the compaction took
  // place.
  struct Case {
    const char* name;
    std::vector<Event> stored;
    std::vector<std::pair<std::size_t, std::optional<Event>>> changes;
  } cases[] = {
      {"drops and additions", List({"a", "b"}), {{0, E("c")}, {1, E("d")}, {2, std::nullopt}}},
      {"the rewritten file equals the old one", List({"x", "x"}), {{1, E("x")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    GameEventStorage storage;
    storage.SaveEvents(c.stored);
    for (auto& [dropped, event] : c.changes) ASSERT_TRUE(storage.Journal(dropped, event ? &*event : nullptr));
    const std::vector<Event> expected = GameEventStorage().GetSavedEvents();
    const std::string oldPending = Slurp(eventsPath_), oldJournal = Slurp(journalPath());
    storage.SaveEvents(expected);
    ASSERT_EQ(storage.journalBytes(), 28u) << "a header only";
    // The emptied journal as it lies on disk: its header, then space reserved for records.
    const std::string newPending = Slurp(eventsPath_), newJournal = Slurp(journalPath());
    // journalBytes counts the bytes in use, while the file on disk can be longer by the reserved
    // space. What follows the 28-byte header is rebuilt here as zeros.
    const std::string reserved(newJournal.size() - 28, '\0');
    // The second step shows why a journal must be tied to the pending file it extends. Replayed on
    // the new list [d], the first case's old records would give [d c], [c d] and then [], losing
    // d. The steps with an unfinished header must count as no changes, and the temporary must be
    // ignored because it was not renamed.
    const struct {
      const char* step;
      std::string pending, journal;
      bool temporary;
    } steps[] = {
        {"the new list in its temporary, not renamed", oldPending, oldJournal, true},
        {"renamed, the journal not yet emptied", newPending, oldJournal, false},
        {"the journal emptied, its header not written", newPending, "", false},
        {"the journal's space reserved, its header not stored", newPending, std::string(28, '\0') + reserved, false},
        {"the header stored but for its first word", newPending, std::string(4, '\0') + newJournal.substr(4), false},
        {"the journal's header half written", newPending, newJournal.substr(0, 13), false},
        {"done", newPending, newJournal, false},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.step);
      Spit(eventsPath_, step.pending);
      Spit(journalPath(), step.journal);
      if (step.temporary) Spit(eventsPath_.string() + ".tmp-abcdefgh", newPending);
      engine::LogCapture log;
      GameEventStorage restarted;
      EXPECT_EQ(restarted.GetSavedEvents(), expected);
      // The message after << is evaluated when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
      // After the start's own compaction, changes go on being journaled.
      restarted.SaveEvents(expected);
      const Event next = E("next");
      EXPECT_TRUE(restarted.Journal(0, &next));
      std::vector<Event> more = expected;
      more.push_back(next);
      EXPECT_EQ(GameEventStorage().GetSavedEvents(), more);
      fs::remove(eventsPath_.string() + ".tmp-abcdefgh");
    }
  }
}

// A kill during the append of a record (any cut of the last record, or zeros after a system
// crash) loses that record only, silently; damage before the end gives one warning, the journal
// is set aside and the records before the damage still count.
TEST_F(JournalTest, ATornLastRecordIsLeftOutAndADamagedJournalIsSetAsideKeepingWhatCameBefore) {
  GameEventStorage storage;
  WriteChanges(storage);
  // The file can be longer than its records because of the reserved space, so it is cut to the
  // bytes in use. Otherwise the last record's end, found below, would not equal the size of whole.
  const std::string whole = Slurp(journalPath()).substr(0, storage.journalBytes());
  const std::vector<Event> all = GameEventStorage().GetSavedEvents();
  ASSERT_EQ(Names(all), (std::vector<std::string>{"d", "e"}));
  // The end of each record, found by cutting until the list changes.
  std::vector<std::size_t> ends;
  // Starts one byte past the 28-byte header. A record cut short is not counted, so the count rises
  // at the very size that completes one, and that size is noted once. A new store for each cut
  // keeps one reading from affecting the next.
  for (std::size_t size = 29; size <= whole.size(); ++size) {
    Spit(journalPath(), whole.substr(0, size));
    const std::size_t records = [&] {
      GameEventStorage probe;
      probe.GetSavedEvents();
      return probe.journalRecords();
    }();
    if (records > ends.size()) ends.push_back(size);
  }
  ASSERT_EQ(ends.size(), 4u);
  ASSERT_EQ(ends.back(), whole.size());

  const std::vector<std::string> beforeLast = {"b", "c", "d", "e"};  // [a b] + c, - a + d, + e
  // A cut exactly at ends[2] would leave three whole records and nothing torn, hence the + 1. The
  // record lost is the one that drops two events, so b and c come back.
  for (std::size_t size = ends[2] + 1; size < whole.size(); ++size) {
    SCOPED_TRACE("cut at " + std::to_string(size));
    Spit(journalPath(), whole.substr(0, size));
    engine::LogCapture log;
    GameEventStorage restarted;
    EXPECT_EQ(Names(restarted.GetSavedEvents()), beforeLast);
    EXPECT_FALSE(log.Contains("damaged"));
    EXPECT_TRUE(restarted.compactionOwed());
    const Event next = E("next");
    EXPECT_FALSE(restarted.Journal(0, &next)) << "nothing goes after a torn record";
    EXPECT_FALSE(fs::exists(journalPath() + ".corrupt-1"));
  }
  // The fourth record gives way to 300 zero bytes. A zero length word ends the records, so the
  // first three count.
  Spit(journalPath(), whole.substr(0, ends[2]) + std::string(300, '\0'));
  EXPECT_EQ(Names(GameEventStorage().GetSavedEvents()), beforeLast) << "a zeroed tail";

  // A kill while a record was being stored, its length word (stored last) still zero: the rest
  // of it, or part of that, lies past the end. The records before it count, silently, and the
  // next record takes its place without leaving any of it behind.
  Spit(journalPath(), whole);
  std::string cut;
  {
    // GetSavedEvents lets the appender find the end of the four records before it adds a fifth,
    // and the growth in journalBytes then marks that record's bytes in the file. Its 200 letters
    // make it longer than the record that later takes its place, so leftovers would show.
    GameEventStorage appender;
    appender.GetSavedEvents();
    const Event longer = E(std::string(200, 'z'));
    ASSERT_TRUE(appender.Journal(0, &longer));
    cut = Slurp(journalPath()).substr(whole.size(), appender.journalBytes() - whole.size());
  }
  cut.replace(0, 4, 4, '\0');
  for (const std::size_t kept : {cut.size(), cut.size() / 2}) {
    SCOPED_TRACE("a record cut after " + std::to_string(kept) + " bytes");
    Spit(journalPath(), whole + cut.substr(0, kept) + std::string(100, '\0'));
    engine::LogCapture log;
    GameEventStorage restarted;
    EXPECT_EQ(restarted.GetSavedEvents(), all);
    const Event next = E("next");
    // In contrast to the torn record above, a zero length word leaves a usable end, so the journal
    // takes the change. Reading it again must give next and nothing of the longer record behind
    // it.
    EXPECT_TRUE(restarted.Journal(0, &next));
    EXPECT_EQ(Names(GameEventStorage().GetSavedEvents()), (std::vector<std::string>{"d", "e", "next"}));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  }

  // The kept names are the list after the records before the damage. A flipped bit in the second
  // record leaves just + c on [a b]; a foreign file leaves no record, so [a b]; the overwritten
  // length of the third record leaves two, which make [b c d]. That length reaches far beyond the
  // file and counts as damage, not as a torn end.
  struct Damage {
    const char* name;
    std::string bytes;
    std::vector<std::string> kept;
  } damages[] = {
      {"a changed byte in the second record", whole.substr(0, ends[0] + 12) + char(whole[ends[0] + 12] ^ 0x40) + whole.substr(ends[0] + 13),
       {"a", "b", "c"}},
      {"a foreign file", std::string(200, 'j'), {"a", "b"}},
      {"a record too long to be one", whole.substr(0, ends[1]) + std::string("\xff\xff\xff\x7f") + whole.substr(ends[1] + 4),
       {"b", "c", "d"}},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    fs::remove(journalPath() + ".corrupt-1");
    Spit(journalPath(), d.bytes);
    engine::LogCapture log;
    GameEventStorage restarted;
    EXPECT_EQ(Names(restarted.GetSavedEvents()), d.kept);
    int warnings = 0;
    for (auto& line : log.lines()) warnings += line.type == engine::LogType::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.Contains(journalPath() + ".corrupt-1"));
    EXPECT_EQ(Slurp(journalPath() + ".corrupt-1"), d.bytes);
    // The journal is moved away, so the pending file alone may no longer give this list. The whole
    // write that is now owed makes the kept changes last.
    EXPECT_FALSE(fs::exists(journalPath()));
    EXPECT_TRUE(restarted.compactionOwed());
  }
}

TEST_F(JournalTest, InspectShowsTheFileWithItsJournalApplied) {
  GameEventStorage storage;
  // The pending file still holds [a b] while the changes make it [d e]. Inspect must therefore
  // show "e" and not "a", and differ from the plain stream reader, which reads just the one file.
  WriteChanges(storage);
  std::ostringstream out, err, plainOut, plainErr;
  EXPECT_EQ(GameEventStorage::Inspect(eventsPath_.string(), out, err), 0);
  EXPECT_EQ(engine::InspectStreamFile(eventsPath_.string(), plainOut, plainErr), 0);
  EXPECT_NE(out.str(), plainOut.str());
  EXPECT_NE(out.str().find("\"e\""), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("\"a\""), std::string::npos) << out.str();
  EXPECT_NE(err.str().find(journalPath() + ": 4 changes not yet in the pending-events file"), std::string::npos) << err.str();

  // Writing the applied list whole empties the journal, so the same output must now come from the
  // pending file alone.
  storage.SaveEvents(GameEventStorage().GetSavedEvents());
  std::ostringstream folded, foldedErr;
  EXPECT_EQ(GameEventStorage::Inspect(eventsPath_.string(), folded, foldedErr), 0);
  EXPECT_EQ(folded.str(), out.str());
  EXPECT_NE(foldedErr.str().find("no change beyond"), std::string::npos) << foldedErr.str();
}

}  // namespace
