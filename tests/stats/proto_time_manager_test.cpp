/*
 * Checks the component that counts app time and level time as the frames of a headless world pass.
 * Each counting test hands it a storage through Init, switches its clocks and steps whole frames
 * of 1/60 s, so the expected times can be added up by hand. The app clock runs on through level
 * pauses, while the level clock and the played total move between a start or resume and the next
 * pause or stop. Init has to come before the switches, which throw without it.
 */
#include "engine/core/log.h"
#include "stats/proto_data_storage_file.h"
#include "stats/proto_time_manager_behavior.h"
#include "stats_support.h"

using namespace stats_test;
using discarena::LogLevel;
using discarena::ProtoTimeManagerBehavior;

namespace {

class TimeTrackerTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    auto* object = world_.CreateGameObject("analytics");
    launcher_ = object->AddComponent<Launcher>();
    tracker_ = object->AddComponent<ProtoTimeManagerBehavior>();
  }
  void Run(double seconds) { world_.StepFrames(Frames(seconds), kFrame); }

  engine::World world_;
  Launcher* launcher_ = nullptr;
  ProtoTimeManagerBehavior* tracker_ = nullptr;
};

TEST_F(TimeTrackerTest, StartsFromTheStoredTotals) {
  discarena::ProtoDataStorageFile storage(launcher_);
  engine::ValueMap stored;
  stored.Add("total_app_time", 100.0f);
  // Writing at once leaves no delayed write pending for the frames that run later in the test.
  storage.SaveDatasNow(stored);
  tracker_->Init(&storage, LogLevel::Debug);
  EXPECT_FLOAT_EQ(tracker_->GetTotalAppTime(), 100);
  // The stored map has no played total, and a missing key counts as zero.
  EXPECT_FLOAT_EQ(tracker_->GetTotalPlayedTime(), 0);
  Run(1);
  EXPECT_FLOAT_EQ(tracker_->GetTotalAppTime(), 100) << "the app clock waits for StartTrackingAppTime";
}

TEST_F(TimeTrackerTest, LevelClocksFollowStartPauseResumeStop) {
  discarena::ProtoDataStorageFile storage(launcher_);
  tracker_->Init(&storage, LogLevel::Debug);
  tracker_->StartTrackingAppTime();
  tracker_->StartTrackingLevelTime();
  Run(2);
  tracker_->PauseTrackingLevelTime();
  Run(1);
  tracker_->ResumeTrackingLevelTime();
  Run(2);
  tracker_->StopTrackingLevelTime();
  // The level ran 2 s before the pause and 2 s after it, giving 4, while the app clock also took
  // in the paused second, giving 5. The tolerance covers the rounding from summing hundreds of
  // float frame times.
  EXPECT_NEAR(tracker_->GetCurrentLevelTime(), 4, 1e-3);
  EXPECT_NEAR(tracker_->GetTotalPlayedTime(), 4, 1e-3);
  EXPECT_NEAR(tracker_->GetTotalAppTime(), 5, 1e-3);

  Run(1);  // a stopped level keeps its time until the next start
  EXPECT_NEAR(tracker_->GetCurrentLevelTime(), 4, 1e-3);
  tracker_->StartTrackingLevelTime();
  // A start sets the level time back to exactly zero, so no tolerance is needed. The played total
  // is not reset: it goes from 4 to 5 with the next second.
  EXPECT_EQ(tracker_->GetCurrentLevelTime(), 0);
  Run(1);
  EXPECT_NEAR(tracker_->GetCurrentLevelTime(), 1, 1e-3);
  EXPECT_NEAR(tracker_->GetTotalPlayedTime(), 5, 1e-3);
}

TEST_F(TimeTrackerTest, NoClockMovesWhileTheTimeScaleIsZero) {
  discarena::ProtoDataStorageFile storage(launcher_);
  tracker_->Init(&storage, LogLevel::Debug);
  tracker_->StartTrackingAppTime();
  tracker_->StartTrackingLevelTime();
  Run(1);
  // Taken after a second of running, so that the clocks are known to be moving. The later checks
  // can be exact because adding a zero frame time leaves a float unchanged.
  const float app = tracker_->GetTotalAppTime(), played = tracker_->GetTotalPlayedTime(),
              level = tracker_->GetCurrentLevelTime();
  world_.clock().timeScale = 0;
  Run(3);
  EXPECT_EQ(tracker_->GetTotalAppTime(), app);
  EXPECT_EQ(tracker_->GetTotalPlayedTime(), played);
  EXPECT_EQ(tracker_->GetCurrentLevelTime(), level);
}

TEST_F(TimeTrackerTest, ClockSwitchesBeforeInitFailAndChangeNothing) {
  using Switch = void (ProtoTimeManagerBehavior::*)();
  // The switches share one signature, so one loop can hold them all to the same error text.
  const Switch switches[] = {
      &ProtoTimeManagerBehavior::StartTrackingAppTime,  &ProtoTimeManagerBehavior::StartTrackingLevelTime,
      &ProtoTimeManagerBehavior::StopTrackingLevelTime, &ProtoTimeManagerBehavior::PauseTrackingLevelTime,
      &ProtoTimeManagerBehavior::ResumeTrackingLevelTime,
  };
  for (Switch operation : switches) {
    try {
      (tracker_->*operation)();
      // Records the failure without leaving the test, unlike FAIL, so the remaining switches are
      // still tried.
      ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(),
                   "ProtoTimeManager should be initialized before calling any method, make sure to call Init()");
    }
  }
  // A switch that turned its clock on before throwing could show up as counted time here.
  Run(1);
  EXPECT_EQ(tracker_->GetTotalAppTime(), 0);
  EXPECT_EQ(tracker_->GetCurrentLevelTime(), 0);
}

TEST_F(TimeTrackerTest, WritesItsLinesOnlyWithDebug) {
  discarena::ProtoDataStorageFile storage(launcher_);
  for (LogLevel level : {LogLevel::Debug, LogLevel::Release}) {
    // A new capture for each pass keeps the Debug lines out of the Release check. The same tracker
    // goes through Init twice, so the second call has to replace the log level.
    engine::LogCapture log;
    tracker_->Init(&storage, level);
    tracker_->StartTrackingAppTime();
    tracker_->StartTrackingLevelTime();
    tracker_->PauseTrackingLevelTime();
    tracker_->ResumeTrackingLevelTime();
    tracker_->StopTrackingLevelTime();
    if (level == LogLevel::Debug) {
      std::vector<std::string> lines;
      for (auto& line : log.lines()) lines.push_back(line.text);
      // The whole list is compared, so order counts and an extra line, such as one from Init,
      // would fail too.
      EXPECT_EQ(lines, (std::vector<std::string>{
                           "[ProtoTime] Start tracking app time", "[ProtoTime] Start tracking level time",
                           "[ProtoTime] Pause tracking level time", "[ProtoTime] Resume tracking level time",
                           "[ProtoTime] Stop tracking level time"}));
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

}  // namespace
