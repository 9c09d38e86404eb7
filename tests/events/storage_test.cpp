// The pending-events file and the installation-id file, in a real temporary data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/serial/nrbf_layouts.h"
#include "events/event.h"
#include "events/game_event_storage.h"
#include "events/installation_id_provider.h"

namespace {

namespace fs = std::filesystem;
using VARN::GameEventProto::Event;
using VARN::GameEventProto::GameEventStorage;
using VARN::GameEventProto::InstallationIdProvider;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
  EXPECT_EQ(fs::file_size(idPath_), 60u);
  EXPECT_EQ(Slurp(idPath_), AsText(engine::WriteStringRoot(id)));

  EXPECT_TRUE(GameEventStorage().GetSavedEvents().empty());
  EXPECT_FALSE(fs::exists(eventsPath_));
}

TEST_F(StorageTest, SecondStartReadsTheSameIdWithoutRewritingTheFile) {
  const std::string first = InstallationIdProvider().GetInstallationId();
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

}  // namespace
