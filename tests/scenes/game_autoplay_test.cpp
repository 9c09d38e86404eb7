/*
 * Lets a bot play the game without a window and checks the report it writes, the events that reach
 * the endpoint and the level the next run starts from. The first test goes through RunAutoplay, as
 * the executable does. The others build a scene, attach the bot themselves and advance frame by
 * frame until it has finished, with a frame limit that turns a hang into a failure. The collector
 * belongs to the fixture and keeps the requests of earlier runs, so a test that plays twice has to
 * remember where the first run's events ended.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/platform/network.h"
#include "engine/platform/preferences.h"
#include "arena/spawner_in_polygon.h"
#include "engine/core/game_object.h"
#include "game/autoplay.h"
#include "game/game_manager.h"
#include "apps/discarena/run_game.h"
#include "scenes/game_scene.h"
#include "tests/scenes/headless_game.h"
#include "tests/support/event_collector.h"
#include "tests/support/fresh_platform.h"

namespace {

// Headless autoplay runs with a fresh data folder and a real events endpoint.
class AutoplayTest : public ::testing::Test {
 protected:
  // The network is forced to be reachable so that events are posted to the collector; offline they
  // would wait on disk.
  test_support::FreshPlatform platform_{engine::NetworkReachability::ReachableViaLocalAreaNetwork, "discarena-autoplay"};

  // One run of the executable's `--headless --autoplay N --seed S`; returns its report.
  std::string Play(int levels, std::uint64_t seed, int* code) {
    discarena::GameOptions options;
    options.app.headless = true;
    options.app.seed = seed;
    options.app.seedGiven = true;
    options.autoplayLevels = levels;
    options.eventEndpoint = collector_.url();
    std::ostringstream report;
    // A new world for each call, so a second run can learn the reached level only from what the
    // first one stored.
    engine::World world;
    *code = discarena::RunAutoplay(world, options, report);
    return report.str();
  }

  // Every posted event in order: type and parsed value.
  std::vector<std::pair<std::string, nlohmann::json>> Posted() const {
    std::vector<std::pair<std::string, nlohmann::json>> events;
    // One request carries a batch of events; walking requests and then batches keeps the order of
    // posting.
    for (const auto& request : collector_.requests()) {
      auto batch = nlohmann::json::parse(request.body);
      for (auto& event : batch["events"]) {
        const std::string value = event.value("value", "");
        // The value is JSON text inside a JSON string and needs a parse of its own: the text
        // {"levelId":3} becomes an object. With false as the last argument, text that isn't JSON
        // gives a discarded value and no exception.
        events.push_back({event["event_type"], nlohmann::json::parse(value, nullptr, false)});
      }
    }
    return events;
  }

  events_test::EventCollector collector_;
};

TEST_F(AutoplayTest, TenLevelsEndWonOrLostWithPairedEventsAndTheNextRunStartsAtTheStoredLevel) {
  // Starts at a value that fails the check below, should the run not set it.
  int code = -1;
  const std::string report = Play(10, 1, &code);
  EXPECT_EQ(code, 0) << report;
  std::cout << report;
  std::istringstream lines(report);
  std::string line;
  int levels = 0;
  bool total = false;
  while (std::getline(lines, line)) {
    // rfind with position 0 matches only at the start of the line, so this means "begins with".
    if (line.rfind("total:", 0) == 0) {
      total = true;
      EXPECT_NE(line.find("10 levels"), std::string::npos) << line;
      EXPECT_NE(line.find("0 stalled"), std::string::npos) << line;
    } else {
      int level = 0, kills = 0, score = 0;
      // Room for the 15 characters that %15s may read, plus the closing zero.
      char outcome[16] = {};
      double seconds = 0;
      // A line such as "level 3: won in 12.5 s, kills 4, score 9" fills five fields. A stalled
      // level would match the pattern too, so the outcome is checked separately below.
      EXPECT_EQ(std::sscanf(line.c_str(), "level %d: %15s in %lf s, kills %d, score %d", &level, outcome, &seconds,
                            &kills, &score),
                5)
          << line;
      EXPECT_TRUE(std::strcmp(outcome, "won") == 0 || std::strcmp(outcome, "lost") == 0) << line;
      ++levels;
    }
  }
  EXPECT_EQ(levels, 10) << report;
  EXPECT_TRUE(total) << report;

  const auto events = Posted();
  // `open` is 1 between a start_level and its end_level. A second start or an end without a start
  // shows up at once, and a level left open shows up after the loop.
  int starts = 0, open = 0, applicationStarts = 0;
  int openLevel = 0;
  for (const auto& [type, value] : events) {
    if (type == "application_start") ++applicationStarts;
    if (type == "start_level") {
      EXPECT_EQ(open, 0) << "a level started while another was open";
      open = 1;
      openLevel = value["levelId"];
      ++starts;
    }
    if (type == "end_level") {
      EXPECT_EQ(open, 1) << "a level ended without a start";
      EXPECT_EQ(value["levelId"], openLevel);
      open = 0;
    }
  }
  EXPECT_EQ(applicationStarts, 1);
  EXPECT_EQ(starts, 10);
  EXPECT_EQ(open, 0);

  engine::Preferences::Reload();
  const int stored = engine::Preferences::GetInt("level", 1);
  // The second run's events begin at this index: after 25 events from the first run, the search
  // starts at again[25].
  const std::size_t before = events.size();
  Play(1, 2, &code);
  const auto again = Posted();
  // Stays -1 when the second run posts no start_level, which cannot equal a stored level.
  int firstStart = -1;
  for (std::size_t k = before; k < again.size(); ++k) {
    if (again[k].first == "start_level") {
      firstStart = again[k].second["levelId"];
      break;
    }
  }
  EXPECT_EQ(firstStart, stored);
}

// Each level's line gives the kills the HUD's kill counter shows when the line is written.
TEST_F(AutoplayTest, TheReportCountsTheKillsTheHudCounts) {
  game_scene_test::HeadlessGame game(60, 2);
  ASSERT_TRUE(game.opened);
  const discarena::GameScene& scene = game.scene;
  std::ostringstream report;
  auto* bot = game.world.CreateGameObject("Autoplay")->AddComponent<discarena::Autoplay>();
  bot->levelsToPlay = 3;
  bot->output = &report;
  bot->nextButton = scene.nextButton;
  bot->replayButton = scene.replayButton;
  std::vector<int> hud;
  int reported = 0;
  // At most 54,000 frames, which is 900 seconds at 60 frames a second.
  for (int frame = 0; frame < 60 * 900 && !bot->finished(); ++frame) {
    ASSERT_TRUE(game.Frames(1));
    // The level total rises when a level's line is written. Looking after every single frame reads
    // the HUD counter at that moment, before the next level can change it.
    if (bot->totals().levels > reported) {
      reported = bot->totals().levels;
      hud.push_back(discarena::GameManager::Killer());
    }
  }
  ASSERT_TRUE(bot->finished()) << report.str();
  std::istringstream lines(report.str());
  std::string line;
  int totalKills = 0;
  // The count is tested before getline, so reading stops after the level lines and never takes the
  // total line for a level.
  for (std::size_t k = 0; k < hud.size() && std::getline(lines, line); ++k) {
    const std::size_t at = line.find("kills ");
    ASSERT_NE(at, std::string::npos) << line;
    // Skips the six characters of "kills "; stoi stops at the comma, so "kills 4, score 9" gives
    // 4.
    const int kills = std::stoi(line.substr(at + 6));
    EXPECT_EQ(kills, hud[k]) << line;
    totalKills += kills;
  }
  // Without a single knock-out the comparisons above would hold as 0 == 0 and prove nothing.
  EXPECT_GT(totalKills, 0) << report.str();
}

TEST_F(AutoplayTest, ALevelWhereNothingHappensIsReportedAsStalled) {
  engine::World world;
  engine::AppOptions options;
  options.headless = true;
  engine::App app(options, world);
  ASSERT_TRUE(app.Open());
  discarena::GameSceneOptions sceneOptions;
  sceneOptions.withAnalytics = false;
  discarena::GameScene scene = discarena::BuildGameScene(world, sceneOptions);
  // No opponents: the player stands alone and nothing ever happens.
  engine::Ref<discarena::SpawnerInPolygon> spawner = scene.level.spawner;
  // The pool is emptied each time a level is prepared. The handler holds a Ref and tests it, since
  // the spawner may be gone by then.
  scene.manager->levelPreparing.Subscribe([spawner](int) {
    if (auto* pool = spawner ? spawner->FindPool("Ai") : nullptr) pool->Quantity = 0;
  });
  std::ostringstream report;
  auto* bot = world.CreateGameObject("Autoplay")->AddComponent<discarena::Autoplay>();
  bot->levelsToPlay = 1;
  // Well inside the 15 seconds of frames allowed below, so the bot can report the stall before the
  // loop gives up.
  bot->stallSeconds = 5;
  bot->output = &report;
  for (int frame = 0; frame < 60 * 15 && !bot->finished(); ++frame) app.Frame();
  ASSERT_TRUE(bot->finished()) << report.str();
  EXPECT_EQ(bot->stalledLevels(), 1);
  EXPECT_EQ(report.str().rfind("level 1: stalled in ", 0), 0u) << report.str();
  EXPECT_NE(report.str().find("total: 1 levels, 0 won, 0 lost, 1 stalled"), std::string::npos) << report.str();
}

// Every level is won as soon as play begins; the bot goes on to the next level, or with
// replayWonLevels plays the won one again (what the pacing measurement relies on).
class AutoplayAfterAWinTest : public AutoplayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AutoplayAfterAWinTest, GoesOnOrReplaysTheWonLevel) {
  const bool replay = GetParam();
  // Declared before the app that uses it, and so destroyed after it.
  engine::World world;
  engine::AppOptions options;
  options.headless = true;
  engine::App app(options, world);
  ASSERT_TRUE(app.Open());
  discarena::GameSceneOptions sceneOptions;
  sceneOptions.withAnalytics = false;
  discarena::GameScene scene = discarena::BuildGameScene(world, sceneOptions);
  std::ostringstream report;
  auto* bot = world.CreateGameObject("Autoplay")->AddComponent<discarena::Autoplay>();
  bot->levelsToPlay = 2;
  bot->replayWonLevels = replay;
  bot->nextButton = scene.nextButton;
  bot->replayButton = scene.replayButton;
  bot->output = &report;
  for (int frame = 0; frame < 60 * 30 && !bot->finished(); ++frame) {
    // Asked before each frame while play is on, so a level is won on the first frame of play;
    // between levels nothing is called.
    if (discarena::GameManager::GameStart()) scene.manager->Win(1);
    app.Frame();
  }
  ASSERT_TRUE(bot->finished()) << report.str();
  std::istringstream lines(report.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(first.rfind("level 1: won in ", 0), 0u) << report.str();
  // Only the second line tells the two modes apart: level 1 again when replaying, otherwise level
  // 2.
  EXPECT_EQ(second.rfind(replay ? "level 1: won in " : "level 2: won in ", 0), 0u) << report.str();
}

INSTANTIATE_TEST_SUITE_P(ReplayWon, AutoplayAfterAWinTest, ::testing::Bool());

}  // namespace
