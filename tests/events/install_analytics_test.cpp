/*
 * Plays whole launches of the analytics start-up against a local collector and checks what gets
 * posted and what stays on disk. RunOnce installs into the fixture's world, steps frames, sends
 * the start event and hands back the installation id. Calling it again after Restart shows whether
 * the id and totals survive a launch, while a separate test installs twice into one world.
 */
#include <nlohmann/json.hpp>

#include "engine/platform/files.h"
#include "events/application_graph.h"
#include "events/install_analytics.h"
#include "events/installation_id_provider.h"
#include "sender_support.h"
#include "stats/proto_data_manager.h"
#include "stats/proto_data_storage_file.h"

using namespace events_test;

namespace {

// An unreadable file counts as 0 bytes, so a size check also fails when the file is missing.
size_t ReadFileSize(const std::string& path) { return engine::ReadFile(path).value_or("").size(); }

class InstallTest : public SenderTest {
 protected:
  // One run of the game's start-up: install, ten seconds of frames, the application-start event
  // on the first frame, and every POST answered.
  std::string RunOnce() {
    discarena::AnalyticsOptions options;
    options.eventEndpoint = collector_.url();
    auto kit = discarena::InstallAnalytics(*world_, options);
    world_->Step(kFrame);
    EXPECT_TRUE(kit.graph->initialised());
    kit.sender->SendApplicationStartEvent(12);
    // Counting from 1 includes the frame stepped above, which makes 600 frames in a run.
    for (int frame = 1; frame < 600; ++frame) {
      world_->Step(kFrame);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(FinishPost(kit.sender));
    return kit.sender->InstallationId();
  }
};

TEST_F(InstallTest, TenSecondsOfStartUpPostAppIdsFirstAndLeaveTheFiles) {
  const std::string id = RunOnce();
  ASSERT_EQ(collector_.count(), 1u);
  auto first = collector_.requests()[0];
  EXPECT_EQ(TypesOf(first.body), (std::vector<std::string>{"app_ids", "application_start"}));
  auto start = nlohmann::json::parse(std::string(EventsOf(first.body)[1]["value"]));
  EXPECT_EQ(start["max_level_app"], 12);
  EXPECT_EQ(ReadFileSize(VARN::GameEventProto::InstallationIdProvider::InstallationIdFilePath()), 60u);
  EXPECT_TRUE(engine::FileExists(discarena::ProtoDataStorageFile::STORAGE_FILE_PATH()));

  Restart();
  EXPECT_EQ(RunOnce(), id);
  ASSERT_EQ(collector_.count(), 2u);
  auto again = EventsOf(collector_.requests()[1].body);
  EXPECT_EQ(again[0]["installation_id"], id);
  // The second run starts from the stored totals: app time is already counted.
  auto restarted = nlohmann::json::parse(std::string(again[1]["value"]));
  // The event goes out after a single frame, so a total above 5 seconds can only come from the
  // first run.
  EXPECT_GT(restarted["total_app_time"].get<double>(), 5.0);
}

TEST_F(InstallTest, ASecondInstallKeepsTheFirstSender) {
  discarena::AnalyticsOptions options;
  options.eventEndpoint = collector_.url();
  auto first = discarena::InstallAnalytics(*world_, options);
  auto second = discarena::InstallAnalytics(*world_, options);
  EXPECT_NE(first.sender, nullptr);
  EXPECT_EQ(second.sender, nullptr);
  EXPECT_EQ(&discarena::GameEventSender::Instance(), first.sender);
}

}  // namespace
