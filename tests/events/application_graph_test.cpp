/*
 * Runs the analytics kit in a world whose clock moves only when a test steps it, so time limits
 * can be checked to within a few frames. Install sets the services up, the first frame wires them
 * together through the graph, and later frames feed the frame rate meter and the ad timer. What
 * they report is counted among the events the sender has persisted. The statistics file is read
 * back to see what pausing or quitting writes.
 */
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/files.h"
#include "engine/platform/sdk_hooks.h"
#include "engine/serial/nrbf_layouts.h"
#include "events/ads_event_strategy_impl.h"
#include "events/application_graph.h"
#include "events/fps_manager_behavior.h"
#include "events/install_analytics.h"
#include "sender_support.h"
#include "stats/proto_data_manager.h"
#include "stats/proto_data_storage_file.h"

using namespace events_test;
using discarena::ApplicationGraph;

namespace {

class GraphTest : public SenderTest {
 protected:
  void Install(std::int32_t criticalFpsLimit = 30) {
    // Count looks only at persisted events, so the sender is kept offline for them to stay there.
    SetOnline(false);
    discarena::AnalyticsOptions options;
    options.logLevel = discarena::LogLevel::Release;
    options.criticalFpsLimit = criticalFpsLimit;
    services_ = discarena::InstallAnalytics(*world_, options);
  }
  // Relies on every persisted event having an event_type, since the found string is read directly;
  // each match adds one.
  int Count(const std::string& type) const {
    int count = 0;
    for (auto& event : services_.sender->persistedEvents())
      count += *event.StringFields().Find("event_type") == type;
    return count;
  }
  void Frames(int count, float seconds) { world_->StepFrames(count, seconds); }
  static std::string stats_bytes() {
    return engine::ReadFile(discarena::ProtoDataStorageFile::STORAGE_FILE_PATH()).value_or("");
  }

  // Holds no services until Install has run, so each test calls that before using a member.
  discarena::AnalyticsServices services_;
};

TEST_F(GraphTest, TheFirstFrameWiresTheKit) {
  Install();
  ApplicationGraph* graph = services_.graph;
  EXPECT_FALSE(graph->initialised());
  EXPECT_EQ(graph->GetProtoDataManager(), nullptr);
  // Installing only creates the objects; the graph initialises itself in the first frame, which is
  // why the same getters are checked on both sides of this step.
  world_->Step(kFrame);
  ASSERT_TRUE(graph->initialised());
  ASSERT_NE(graph->GetProtoDataManager(), nullptr);
  EXPECT_EQ(graph->GetGameEventSender(), services_.sender);
  EXPECT_EQ(graph->GetFpsManager(), services_.fpsManager);
  ASSERT_NE(graph->GetAdsStrategy(), nullptr);
  // The reference cast throws if another SDK is in place, which would fail the test.
  EXPECT_EQ(dynamic_cast<engine::DesktopSocialSdk&>(engine::Sdk::Social()).activations, 1);
  EXPECT_EQ(dynamic_cast<engine::DesktopAnalyticsSdk&>(engine::Sdk::Analytics()).initialisations, 1);
  services_.sender->SendStartLevelEvent(1, 0, 0);  // the sender has its statistics
  EXPECT_EQ(graph->GetProtoDataManager()->GetNbPlayedGames(), 1);

  engine::LogCapture log;
  // A second Init only logs: the activation count below stays at 1.
  graph->Init(discarena::LogLevel::Debug, 30);
  EXPECT_TRUE(log.Contains("already initialised"));
  EXPECT_EQ(dynamic_cast<engine::DesktopSocialSdk&>(engine::Sdk::Social()).activations, 1);
}

TEST_F(GraphTest, MissingServicesRaiseObjectIsNull) {
  auto* graph = world_->CreateGameObject("graph")->AddComponent<ApplicationGraph>();
  try {
    // This graph has none of the services around it that Install would create. The exception is
    // caught by hand because the exact message matters, not only its type.
    graph->Init(discarena::LogLevel::Debug, 30);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Object is null");
  }
  EXPECT_FALSE(graph->initialised());
  try {
    discarena::AdsEventStrategyImpl strategy(nullptr);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Object is null");
  }
}

TEST_F(GraphTest, ASteady25FpsReportsOnceSettledThenEveryFiveSeconds) {
  Install();
  // 24 frames of 0.04 s make 0.96 s, just inside the first second; two more bring it to 1.04 s.
  Frames(24, 0.04f);
  EXPECT_EQ(Count("critical_framerate"), 0) << "the first second after start-up is not measured";
  Frames(2, 0.04f);
  EXPECT_EQ(Count("critical_framerate"), 1);
  Frames(123, 0.04f);  // 4.92 s after the report: still quiet
  EXPECT_EQ(Count("critical_framerate"), 1);
  Frames(5, 0.04f);  // the quiet period ended at 5 s, the next frame reports
  EXPECT_EQ(Count("critical_framerate"), 2);
  // Another 4.8 s stays within the quiet period that follows the second report, and the ten frames
  // after it pass the 5 s mark.
  Frames(120, 0.04f);
  EXPECT_EQ(Count("critical_framerate"), 2);
  Frames(10, 0.04f);
  EXPECT_EQ(Count("critical_framerate"), 3);
  auto value = nlohmann::json::parse(*services_.sender->persistedEvents().back().StringFields().Find("value"));
  EXPECT_EQ(value["fps"], 25);
}

TEST_F(GraphTest, AFrameRateAtTheLimitIsNotCritical) {
  // 1/32 has an exact binary form, so the average is exactly 32 and no rounding can push it under
  // the limit. The 600 frames last 18.75 s, long enough for a report if being equal to the limit
  // counted.
  Install(32);
  Frames(600, 1.0f / 32);  // exactly 32 frames per second in binary
  EXPECT_EQ(services_.fpsManager->GetFps(), 32);
  EXPECT_EQ(Count("critical_framerate"), 0);
}

TEST_F(GraphTest, SlowLoadingFramesAreNotCritical) {
  Install();
  // The meter already reads 10 during these 0.3 s, so it is only the settling time that holds the
  // report back.
  Frames(3, 0.1f);  // start-up
  EXPECT_EQ(services_.fpsManager->GetFps(), 10);
  Frames(120, kFrame);
  EXPECT_EQ(services_.fpsManager->GetFps(), 60);
  // A scene load: its slow frames start the meter afresh and are not measured either.
  engine::SceneManager::sceneLoaded().Raise(world_->activeScene());
  // A meter started afresh averages only these slow frames and falls below 30 at once, so the
  // settling time has to start again with it.
  Frames(3, 0.1f);
  Frames(120, kFrame);
  EXPECT_EQ(Count("critical_framerate"), 0);
  // The window still holds 60 fps frames: after 12 slow ones the average is (8 × 60 + 12 × 10) /
  // 20 = 30, not yet critical, and the 13th takes it below. The rest of the 3 s is shorter than
  // the quiet period, so one report is all there is.
  Frames(30, 0.1f);  // slow play, once settled, is
  EXPECT_EQ(Count("critical_framerate"), 1);
}

TEST_F(GraphTest, ZeroLengthFramesLeaveTheMeterAlone) {
  Install();
  Frames(30, kFrame);
  const int fps = services_.fpsManager->GetFps();
  int announced = 0;
  // Subscribed after the first 30 frames, so the counter sees only what the paused frames and the
  // one after them announce.
  services_.fpsManager->SubscribeFpsEvent([&](std::int32_t) { ++announced; });
  world_->clock().timeScale = 0;
  Frames(100, kFrame);
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(services_.fpsManager->GetFps(), fps);
  EXPECT_EQ(Count("critical_framerate"), 0);
  world_->clock().timeScale = 1;
  Frames(1, kFrame);
  EXPECT_EQ(announced, 1);
}

TEST(FpsMeter, AveragesTheLast20FramesWithTheSumRoundedToWholeFrames) {
  engine::World world;
  auto* meter = world.CreateGameObject("meter")->AddComponent<discarena::FpsManagerBehavior>();
  std::vector<int> seen;
  meter->SubscribeFpsEvent([&](std::int32_t fps) { seen.push_back(fps); });
  world.Step(1.0f / 50);   // 50
  world.Step(1.0f / 100);  // (50 + 100) / 2
  EXPECT_EQ(seen, (std::vector<int>{50, 75}));
  // Twenty frames push both earlier values out of the window.
  for (int i = 0; i < 20; ++i) world.Step(1.0f / 64);
  EXPECT_EQ(meter->GetFps(), 64) << "only the last 20 frames count";
  for (int i = 0; i < 20; ++i) world.Step(1.0f / 60);
  EXPECT_EQ(meter->GetFps(), 60) << "the float sum of 1/60 s frames falls just short of 1200";
  world.Step(1.0f / 30);
  // 19 × 60 + 30 = 1170, and 1170 / 20 drops its half to give 58.
  EXPECT_EQ(meter->GetFps(), (19 * 60 + 30) / 20) << "the average itself is still whole frames";
}

TEST_F(GraphTest, AnAdDisplayIsReportedAtMostOncePer30Seconds) {
  Install();
  // The strategy exists only once the graph has initialised, so one frame has to run before it is
  // fetched.
  world_->Step(kFrame);
  discarena::AdsEventStrategy* ads = services_.graph->GetAdsStrategy();
  // 20 s is short of the 30 s limit, which counts from the start as well as from the last report.
  Frames(60 * 20, kFrame);
  ads->SendAdEventIfAppropriate();
  EXPECT_EQ(Count("simulate_ad_display"), 0);
  Frames(60 * 20, kFrame);  // 40 s after start
  ads->SendAdEventIfAppropriate();
  EXPECT_EQ(Count("simulate_ad_display"), 1);
  Frames(60 * 10, kFrame);
  ads->SendAdEventIfAppropriate();
  EXPECT_EQ(Count("simulate_ad_display"), 1);
  world_->clock().timeScale = 0;
  // Had these 30 s counted, 40 s would have passed since the report and the call below would send
  // a second one.
  Frames(60 * 30, kFrame);  // paused time does not count
  ads->SendAdEventIfAppropriate();
  EXPECT_EQ(Count("simulate_ad_display"), 1);
}

TEST_F(GraphTest, PausingOrQuittingWritesTheStatisticsAtOnce) {
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "pause");
    Restart();
    // Removed after the restart, so a file found later in this pass cannot be one left by the pass
    // before.
    std::filesystem::remove(discarena::ProtoDataStorageFile::STORAGE_FILE_PATH());
    Install();
    world_->Step(kFrame);
    services_.sender->SendStartLevelEvent(1, 0, 0);
    Frames(60, kFrame);
    // A second of play has not written the file, so the pause or quit below must be what does.
    ASSERT_FALSE(engine::FileExists(discarena::ProtoDataStorageFile::STORAGE_FILE_PATH()));
    if (quit) {
      world_->Quit();
    } else {
      world_->SendApplicationPause(true);
    }
    std::string bytes = stats_bytes();
    engine::ObjectMap saved = engine::ReadObjectMap({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    // Fatal, because the next check reads the first entry.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0], (std::pair<std::string, engine::ObjectMapValue>{"played_games", 1}));
  }
}

}  // namespace
