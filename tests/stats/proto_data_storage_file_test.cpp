/*
 * Checks the store that keeps the statistics totals in one file: how it reads them, writes them at
 * once or one second after the latest save, and copes with a missing, broken or unwritable file.
 * The tests build the store on a launcher component in a headless world, so a delayed write comes
 * due when the test steps enough frames, not as real time passes. What reached the disk is read
 * back without the store, so a fault shared by its reading and writing cannot hide itself.
 */
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/serial/nrbf_layouts.h"
#include "stats/proto_data_storage_file.h"
#include "stats_support.h"

using namespace stats_test;
using discarena::ProtoDataStorageFile;
using engine::BoxedValue;
using engine::ValueMap;

namespace {

class StorageTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    launcher_ = world_.CreateGameObject("graph")->AddComponent<Launcher>();
  }
  std::string path() const { return ProtoDataStorageFile::STORAGE_FILE_PATH(); }
  ValueMap FileContent() const {
    std::string bytes = ReadBytes(path());
    engine::ObjectMap stored = engine::ReadObjectMap(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    // Int32 and float values are carried over with their types. An entry of another type is
    // skipped, so a total stored with the wrong type is missing from the result.
    ValueMap map;
    for (auto& [key, value] : stored) {
      if (auto* i = std::get_if<std::int32_t>(&value)) map.Set(key, *i);
      if (auto* f = std::get_if<float>(&value)) map.Set(key, *f);
    }
    return map;
  }

  engine::World world_;
  Launcher* launcher_ = nullptr;
};

ValueMap ReferenceTotals() {
  ValueMap map;
  map.Add("played_games", 7);
  map.Add("total_app_time", 321.5f);
  map.Add("total_played_time", 200.25f);
  map.Add("total_nb_obstacle", 40);
  map.Add("total_nb_bonus", 9);
  map.Add("total_soft_currency", -10);
  return map;
}

TEST_F(StorageTest, ReadsTheReferenceFileWithItsTypesAndOrder) {
  std::filesystem::copy_file(ReferencePath("stats.dat"), path());
  ProtoDataStorageFile storage(launcher_);
  ValueMap saved = storage.GetSavedDatas();
  EXPECT_EQ(saved, ReferenceTotals());
  EXPECT_EQ(saved.Find("played_games")->type(), BoxedValue::Type::Int32);
  EXPECT_EQ(saved.Find("total_app_time")->type(), BoxedValue::Type::Single);
  EXPECT_EQ(saved.Find("total_app_time")->AsSingle(), 321.5f);
}

TEST_F(StorageTest, WritesTheReferenceBytesForTheSameTotals) {
  ProtoDataStorageFile storage(launcher_);
  storage.SaveDatasNow(ReferenceTotals());
  EXPECT_EQ(ReadBytes(path()), ReadBytes(ReferencePath("stats.dat")));
}

TEST_F(StorageTest, NoFileGivesAnEmptyMapAndCreatesNothing) {
  ProtoDataStorageFile storage(launcher_);
  EXPECT_TRUE(storage.GetSavedDatas().empty());
  // Three seconds is well past the one-second delay, so a write set off by the mere read would
  // have landed by now.
  world_.StepFrames(Frames(3), kFrame);
  EXPECT_FALSE(engine::FileExists(path()));
}

TEST_F(StorageTest, SavesCloseTogetherGiveOneWriteOfTheLastMapOneSecondAfterIt) {
  ProtoDataStorageFile storage(launcher_);
  ValueMap first, second;
  first.Add("played_games", 1);
  second.Add("played_games", 2);
  storage.SaveDatas(first);
  world_.StepFrames(Frames(0.5), kFrame);
  storage.SaveDatas(second);
  world_.StepFrames(Frames(0.9), kFrame);  // 1.4 s: the first save's second has passed
  EXPECT_FALSE(engine::FileExists(path()));
  // Adds 9 frames to the 54 since the second save: 63 frames or 1.05 s, just past its one-second
  // delay.
  world_.StepFrames(Frames(0.15), kFrame);
  ASSERT_TRUE(engine::FileExists(path()));
  EXPECT_EQ(FileContent(), second);
  EXPECT_FALSE(storage.writePending());
}

TEST_F(StorageTest, TheDelayedWriteWaitsInScaledTime) {
  ProtoDataStorageFile storage(launcher_);
  storage.SaveDatas(ReferenceTotals());
  // Frames still run at scale zero but bring no scaled time, so five seconds of them must not use
  // up the delay.
  world_.clock().timeScale = 0;
  world_.StepFrames(Frames(5), kFrame);
  EXPECT_FALSE(engine::FileExists(path()));
  world_.clock().timeScale = 1;
  world_.StepFrames(Frames(1.05), kFrame);
  EXPECT_TRUE(engine::FileExists(path()));
}

TEST_F(StorageTest, KeepsItsOwnCopiesOnTheWayInAndOut) {
  ProtoDataStorageFile storage(launcher_);
  ValueMap given;
  given.Add("played_games", 3);
  storage.SaveDatas(given);
  given.Set("played_games", 99);
  ValueMap handedOut = storage.GetSavedDatas();
  handedOut.Set("played_games", 42);
  // No frame has run yet, so this also shows that a pending save is readable before it reaches the
  // file.
  EXPECT_EQ(storage.GetSavedDatas().Find("played_games")->AsInt32(), 3);
  world_.StepFrames(Frames(1.1), kFrame);
  EXPECT_EQ(FileContent().Find("played_games")->AsInt32(), 3);
}

TEST_F(StorageTest, SaveNowWritesAtOnceAndReplacesTheDelayedWrite) {
  ProtoDataStorageFile storage(launcher_);
  ValueMap early, now;
  early.Add("played_games", 1);
  now.Add("played_games", 5);
  storage.SaveDatas(early);
  storage.SaveDatasNow(now);
  EXPECT_EQ(FileContent(), now);
  EXPECT_FALSE(storage.writePending());
  // Long enough for the delayed write of the early map to come due, had SaveDatasNow left it
  // running; it would put 1 back over 5.
  world_.StepFrames(Frames(2), kFrame);
  EXPECT_EQ(FileContent(), now);
  EXPECT_FALSE(engine::FileExists(path() + ".tmp"));
}

TEST_F(StorageTest, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
  std::string reference = ReadBytes(ReferencePath("stats.dat"));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"torn", reference.substr(0, reference.size() / 2)},
      {"empty", ""},
      {"not a dictionary", ReadBytes(ReferencePath("iid.dat"))},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case expects its set-aside file under the suffix corrupt-1, so whatever the case before
    // left has to go first.
    std::filesystem::remove_all(folder_);
    engine::DataFolder::SetPath(folder_);
    ASSERT_TRUE(engine::WriteFileAtomic(path(), c.bytes));
    // Captures from before the store exists, so the message counts whether the file is read on
    // construction or on the first request.
    engine::LogCapture log;
    ProtoDataStorageFile storage(launcher_);
    EXPECT_TRUE(storage.GetSavedDatas().empty());
    EXPECT_TRUE(log.Contains("unreadable"));
    EXPECT_FALSE(engine::FileExists(path()));
    EXPECT_EQ(ReadBytes(path() + ".corrupt-1"), c.bytes);
  }
}

TEST_F(StorageTest, RequiresALauncher) {
  try {
    ProtoDataStorageFile storage(nullptr);
    FAIL() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Object is null");
  }
}

}  // namespace

namespace {

TEST_F(StorageTest, AFailedWriteIsReportedAndTheNextSaveWritesAgain) {
  std::filesystem::create_directory(path());  // nothing can be renamed over a folder
  ProtoDataStorageFile storage(launcher_);
  ValueMap totals = ReferenceTotals();
  engine::LogCapture log;
  storage.SaveDatas(totals);
  world_.StepFrames(Frames(1.1), kFrame);
  EXPECT_TRUE(log.Contains("Could not write the statistics file"));
  // The failed write must not cost the totals: the store still holds them, and the second save
  // below takes them from there.
  EXPECT_EQ(storage.GetSavedDatas(), totals);

  // Works because the folder is still empty; std::filesystem::remove throws on one with content.
  std::filesystem::remove(path());
  storage.SaveDatas(storage.GetSavedDatas());
  world_.StepFrames(Frames(1.1), kFrame);
  EXPECT_EQ(FileContent(), totals);
}

}  // namespace
