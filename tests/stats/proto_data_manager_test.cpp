/*
 * Tests the manager that counts games, obstacles, bonuses and currency, together with the tracker
 * that measures time and the storage that writes both to a file. Level calls move the manager
 * between stopped, started and paused, and a call that does not fit the state throws and changes
 * nothing. Totals start from the stored file, are handed to the storage every five seconds of game
 * time and reach the disk a second later, or at once through SaveNow. The tests step a world to
 * pass time, then compare getters, log lines and the decoded file. Create must run before the
 * manager is used.
 */
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/serial/nrbf_layouts.h"
#include "stats/proto_data_manager_impl.h"
#include "stats/proto_data_storage_file.h"
#include "stats/proto_time_manager_behavior.h"
#include "stats_support.h"

using namespace stats_test;
using discarena::LogLevel;
using discarena::ProtoDataManagerImpl;
using discarena::ProtoDataStorageFile;
using discarena::TrackingLevelStatus;

namespace {

// Create is kept apart from SetUp so that a test can choose the log level or write a stored file
// before the services exist.
class ManagerTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    auto* object = world_.CreateGameObject("analytics");
    launcher_ = object->AddComponent<Launcher>();
    tracker_ = object->AddComponent<discarena::ProtoTimeManagerBehavior>();
  }
  // Wires the services the way the application graph does.
  void Create(LogLevel level = LogLevel::Debug) {
    // The storage comes first because the manager and the tracker both take a plain pointer to it.
    // The tracker is initialised before it is handed to the manager.
    storage_ = std::make_unique<ProtoDataStorageFile>(launcher_);
    manager_ = std::make_unique<ProtoDataManagerImpl>(storage_.get(), &fps_, launcher_, level);
    tracker_->Init(storage_.get(), level);
    manager_->Init(tracker_);
  }
  void Run(double seconds) { world_.StepFrames(Frames(seconds), kFrame); }
  std::string path() const { return ProtoDataStorageFile::STORAGE_FILE_PATH(); }
  // The entries keep their order in the file, so tests can address them by index as well as by
  // name.
  engine::ObjectMap FileContent() const {
    std::string bytes = ReadBytes(path());
    return engine::ReadObjectMap({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }

  // Members are destroyed in reverse order: the manager goes before the storage it points to, and
  // both go before the world that holds the launcher and the tracker.
  engine::World world_;
  Launcher* launcher_ = nullptr;
  discarena::ProtoTimeManagerBehavior* tracker_ = nullptr;
  FixedFps fps_;
  std::unique_ptr<ProtoDataStorageFile> storage_;
  std::unique_ptr<ProtoDataManagerImpl> manager_;
};

// An empty optional means that nothing was thrown, which stays distinct from an exception with an
// empty message.
std::optional<std::string> ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

TEST_F(ManagerTest, LevelTrackingStateMachine) {
  const std::string notStarted = "[ProtoData] Level tracking is not started, call StartLevel() first";
  const std::string stopFirst = "[ProtoData] Stop level before calling StartLevel()";
  const std::string alreadyStopped = "[ProtoData] Level tracking is already stopped, call StartLevel() first";
  const std::string cannotPause = "[ProtoData] You can't pause a tracking level that is not Started";
  const std::string cannotResume = "[ProtoData] You can't resume a tracking level that is not paused";
  using Op = std::function<void(ProtoDataManagerImpl&)>;
  const Op start = [](auto& m) { m.StartLevel(); }, stop = [](auto& m) { m.StopLevel(); },
           pause = [](auto& m) { m.PauseLevel(); }, resume = [](auto& m) { m.ResumeLevel(); },
           obstacle = [](auto& m) { m.AddObstacle(1); }, bonus = [](auto& m) { m.AddBonus(1); },
           score = [](auto& m) { m.SetLevelScore(5); }, progress = [](auto& m) { m.SetLevelProgress(0.5f); };
  // The operations in `before` run outside ErrorOf, so they must all be legal; only `operation`
  // may throw. `after` is checked in both cases, and for a refused call it equals the state that
  // `before` led to.
  struct Case {
    const char* name;
    std::vector<Op> before;
    Op operation;
    std::string error;  // "" when allowed
    TrackingLevelStatus after;
  };
  const auto Started = TrackingLevelStatus::Started, Paused = TrackingLevelStatus::Paused,
             Stopped = TrackingLevelStatus::Stopped;
  const std::vector<Case> cases = {
      {"start from stopped", {}, start, "", Started},
      {"start from started", {start}, start, stopFirst, Started},
      {"start from paused", {start, pause}, start, stopFirst, Paused},
      {"stop from started", {start}, stop, "", Stopped},
      {"stop from paused", {start, pause}, stop, "", Stopped},
      {"stop from stopped", {}, stop, alreadyStopped, Stopped},
      {"pause from started", {start}, pause, "", Paused},
      {"pause from paused", {start, pause}, pause, cannotPause, Paused},
      {"pause from stopped", {}, pause, cannotPause, Stopped},
      {"resume from paused", {start, pause}, resume, "", Started},
      {"resume from started", {start}, resume, cannotResume, Started},
      {"resume from stopped", {}, resume, cannotResume, Stopped},
      {"obstacle when stopped", {}, obstacle, notStarted, Stopped},
      {"obstacle when paused", {start, pause}, obstacle, notStarted, Paused},
      {"bonus when stopped", {}, bonus, notStarted, Stopped},
      {"bonus when paused", {start, pause}, bonus, notStarted, Paused},
      {"score when stopped", {}, score, notStarted, Stopped},
      {"score when paused", {start, pause}, score, notStarted, Paused},
      {"progress when stopped", {}, progress, notStarted, Stopped},
      {"progress when paused", {start, pause}, progress, notStarted, Paused},
  };
  Create();
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own manager, so it starts stopped whatever the previous case did. The
    // storage and the tracker are shared by all cases.
    ProtoDataManagerImpl manager(storage_.get(), &fps_, launcher_, LogLevel::Release);
    manager.Init(tracker_);
    for (auto& op : c.before) op(manager);
    // These values are read after the preparation, so only the effect of the tested operation is
    // compared. A refused start, for example, must not raise the number of played games.
    const int played = manager.GetNbPlayedGames();
    const int levelObstacle = manager.GetLevelNbObstacle(), totalBonus = manager.GetTotalNbBonus();
    const int levelScore = manager.GetLevelScore();
    auto error = ErrorOf([&] { c.operation(manager); });
    // No exception becomes an empty string, which is how the table marks an allowed call.
    EXPECT_EQ(error.value_or(""), c.error);
    EXPECT_EQ(manager.trackingLevelStatus(), c.after);
    if (error) {
      EXPECT_EQ(manager.GetNbPlayedGames(), played);
      EXPECT_EQ(manager.GetLevelNbObstacle(), levelObstacle);
      EXPECT_EQ(manager.GetTotalNbBonus(), totalBonus);
      EXPECT_EQ(manager.GetLevelScore(), levelScore);
    }
  }
}

// The file is written before Create, so the totals continue from it: 6 games become 7 and 40
// obstacles become 43. The bonus total has no stored entry and counts from 0. The level counters
// start at 0 whatever is stored, and the balance may go below zero: 20 - 30 = -10.
TEST_F(ManagerTest, CountersTotalsAndTheirLogLines) {
  std::vector<std::pair<std::string, engine::ObjectMapValue>> stored = {
      {"played_games", 6}, {"total_nb_obstacle", 40}, {"total_soft_currency", 20}};
  engine::Bytes bytes = engine::WriteObjectMap(stored);
  ASSERT_TRUE(engine::WriteFileAtomic(path(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
  Create();
  engine::LogCapture log;
  manager_->StartLevel();
  manager_->AddObstacle(3);
  manager_->AddBonus(2);
  manager_->ChangeSoftCurrencyBalance(-30);
  std::vector<std::string> lines;
  // Only lines that begin with the manager's tag are kept, so the exact comparison does not depend
  // on what else is logged.
  for (auto& line : log.lines())
    if (line.text.rfind("[ProtoData]", 0) == 0) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[ProtoData] Nb Played Games from 6 to 7",
                       "[ProtoData] Level Obstacle from 0 to 3",
                       "[ProtoData] Total Obstacle from 40 to 43",
                       "[ProtoData] Level Bonus from 0 to 2",
                       "[ProtoData] Total Bonus from 0 to 2",
                       "[ProtoData] Soft Currency from 20 to -10",
                   }));
  EXPECT_EQ(manager_->GetNbPlayedGames(), 7);
  EXPECT_EQ(manager_->GetLevelNbObstacle(), 3);
  EXPECT_EQ(manager_->GetTotalNbObstacle(), 43);
  EXPECT_EQ(manager_->GetLevelNbBonus(), 2);
  EXPECT_EQ(manager_->GetTotalNbBonus(), 2);
  EXPECT_EQ(manager_->GetSoftCurrencyBalance(), -10);
  EXPECT_EQ(manager_->GetFps(), 60);
}

// StartLevel clears only the obstacles and bonuses of the level. Score and progress keep their
// last values until they are set again, so 50 and 0.75 survive into the second level, as does the
// total of 4 obstacles.
TEST_F(ManagerTest, ANewLevelResetsObstaclesAndBonusesButKeepsScoreAndProgress) {
  Create();
  manager_->StartLevel();
  manager_->AddObstacle(4);
  manager_->AddBonus(1);
  manager_->SetLevelScore(50);
  manager_->SetLevelProgress(0.75f);
  manager_->StopLevel();
  manager_->StartLevel();
  EXPECT_EQ(manager_->GetLevelNbObstacle(), 0);
  EXPECT_EQ(manager_->GetLevelNbBonus(), 0);
  EXPECT_EQ(manager_->GetLevelScore(), 50);
  EXPECT_EQ(manager_->GetLevelProgress(), 0.75f);
  EXPECT_EQ(manager_->GetTotalNbObstacle(), 4);
  EXPECT_EQ(manager_->GetNbPlayedGames(), 2);
}

// The total times come from what was last saved until the first save at 5 s, so at 4.9 s they
// still read 0 while the current level time already runs. After that save they are live: at 6.1 s
// the app time reads 6.1, not the 5.0 of the save.
TEST_F(ManagerTest, TotalTimesReadZeroUntilTheFirstSaveThenFollowTheTracker) {
  Create();
  manager_->StartLevel();
  Run(4.9);
  EXPECT_EQ(manager_->GetTotalAppTime(), 0);
  EXPECT_EQ(manager_->GetTotalPlayedTime(), 0);
  EXPECT_NEAR(manager_->GetCurrentLevelTime(), 4.9, 1e-3);
  Run(0.2);
  EXPECT_NEAR(manager_->GetTotalAppTime(), 5.1, 1e-3);
  EXPECT_NEAR(manager_->GetTotalPlayedTime(), 5.1, 1e-3);
  Run(1);
  EXPECT_NEAR(manager_->GetTotalAppTime(), 6.1, 1e-3);
}

// The steps stop just before and after each event: no request at 4.95 s, one at 5.05 s, no file at
// 5.9 s, a file at 6.1 s.
TEST_F(ManagerTest, SavesEveryFiveSecondsAndTheStoreWritesOneSecondLater) {
  Create();
  manager_->StartLevel();
  engine::LogCapture log;
  Run(4.95);
  EXPECT_FALSE(log.Contains("Requesting data save"));
  Run(0.1);
  EXPECT_EQ(log.Count("[ProtoData] Requesting data save on disk\n{\"played_games\":1}"), 1);
  Run(0.85);  // 5.9 s
  EXPECT_FALSE(engine::FileExists(path()));
  Run(0.2);  // 6.1 s
  ASSERT_TRUE(engine::FileExists(path()));
  engine::ObjectMap first = FileContent();
  // Obstacles, bonuses and currency were never changed and have no entry, which leaves the game
  // count and the two times.
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], (std::pair<std::string, engine::ObjectMapValue>{"played_games", 1}));
  EXPECT_EQ(first[1].first, "total_played_time");
  // The times are those of the request at 5 s, not of the write at 6 s.
  EXPECT_NEAR(std::get<float>(first[1].second), 5.0, 0.02);
  EXPECT_EQ(first[2].first, "total_app_time");
  EXPECT_NEAR(std::get<float>(first[2].second), 5.0, 0.02);

  world_.clock().timeScale = 0;  // the game's pause holds every wait
  Run(20);
  EXPECT_EQ(log.Count("[ProtoData] Requesting data save on disk\n{\"played_games\":1}"), 1);
  world_.clock().timeScale = 1;
  Run(5);  // 11.1 s of game time: the second save at 10 s, written at 11 s
  // Again the file holds the time of the request, 10 s, although it was written at 11 s.
  EXPECT_NEAR(std::get<float>(FileContent()[2].second), 10.0, 0.02);
}

// Seven seconds cover the save request at 5 s and the write at 6 s, so the saving path is checked
// for silence along with the level calls. The file must still appear: the log level affects the
// lines, not the saving.
TEST_F(ManagerTest, ReleaseWritesNoLine) {
  Create(LogLevel::Release);
  engine::LogCapture log;
  manager_->StartLevel();
  manager_->AddObstacle(1);
  manager_->AddBonus(1);
  manager_->ChangeSoftCurrencyBalance(5);
  manager_->PauseLevel();
  manager_->ResumeLevel();
  manager_->StopLevel();
  Run(7);
  EXPECT_TRUE(engine::FileExists(path()));
  for (auto& line : log.lines()) {
    EXPECT_EQ(line.text.find("[ProtoData]"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("[ProtoTime]"), std::string::npos) << line.text;
  }
}

// At 2 s no periodic save has happened yet, so the file can only come from SaveNow, which also
// skips the storage's one second delay. The changed currency adds a fourth entry to the three of a
// plain save.
TEST_F(ManagerTest, SaveNowWritesTheTotalsAndTimesAtOnce) {
  Create();
  manager_->StartLevel();
  manager_->ChangeSoftCurrencyBalance(12);
  Run(2);
  manager_->SaveNow();
  engine::ObjectMap saved = FileContent();
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[1], (std::pair<std::string, engine::ObjectMapValue>{"total_soft_currency", 12}));
  EXPECT_NEAR(std::get<float>(saved[3].second), 2.0, 0.02);

  // The next run starts from what was written.
  ProtoDataStorageFile again(launcher_);
  // The new manager reads the same file through its own storage. Its counters are available
  // without a call to Init.
  ProtoDataManagerImpl restarted(&again, &fps_, launcher_, LogLevel::Release);
  EXPECT_EQ(restarted.GetNbPlayedGames(), 1);
  EXPECT_EQ(restarted.GetSoftCurrencyBalance(), 12);
}

// Signed overflow is undefined in C++, so the sums must be clamped before they leave the range of
// int. The largest value plus 1 stays the largest, the smallest minus 1 stays the smallest, and
// adding the largest value twice stops there too. Negative amounts are accepted and lower the
// count.
TEST_F(ManagerTest, TotalsSaturateInsteadOfWrapping) {
  Create(LogLevel::Release);
  const int max = std::numeric_limits<int>::max(), min = std::numeric_limits<int>::min();
  manager_->StartLevel();
  manager_->AddObstacle(max);
  manager_->AddObstacle(1);
  manager_->AddBonus(min);
  manager_->AddBonus(-1);
  manager_->ChangeSoftCurrencyBalance(max);
  manager_->ChangeSoftCurrencyBalance(max);
  EXPECT_EQ(manager_->GetLevelNbObstacle(), max);
  EXPECT_EQ(manager_->GetTotalNbObstacle(), max);
  EXPECT_EQ(manager_->GetTotalNbBonus(), min);
  EXPECT_EQ(manager_->GetSoftCurrencyBalance(), max);
}

// Each call passes a single null with the other services valid, so every constructor check is
// exercised separately. Init makes the same check on the tracker.
TEST_F(ManagerTest, MissingServicesRaiseObjectIsNull) {
  Create();
  EXPECT_EQ(ErrorOf([&] { ProtoDataManagerImpl m(nullptr, &fps_, launcher_, LogLevel::Debug); }), "Object is null");
  EXPECT_EQ(ErrorOf([&] { ProtoDataManagerImpl m(storage_.get(), nullptr, launcher_, LogLevel::Debug); }),
            "Object is null");
  EXPECT_EQ(ErrorOf([&] { ProtoDataManagerImpl m(storage_.get(), &fps_, nullptr, LogLevel::Debug); }),
            "Object is null");
  EXPECT_EQ(ErrorOf([&] { manager_->Init(nullptr); }), "Object is null");
}

}  // namespace
