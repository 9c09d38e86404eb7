// Runs the real executable the way a player or a developer would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct GameRun {
  int exitCode;
  std::string output;  // standard output and error together
};

// Runs the game; the output holds standard output, and standard error too unless `quietErrors`.
GameRun RunGame(const std::string& arguments, bool quietErrors = false) {
  std::string command = std::string(DISCARENA_EXECUTABLE) + " " + arguments + (quietErrors ? " 2>/dev/null" : " 2>&1");
  GameRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string TempDir(const char* name) {
  auto path = std::filesystem::temp_directory_path() / (std::string("discarena-cli-") + name);
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path.string();
}

TEST(Cli, HeadlessRunExitsCleanly) {
  GameRun run = RunGame("--headless --frames 120 --seed 1 --data-dir " + TempDir("headless"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(Cli, BadArgumentsGiveOneLineAndExitTwo) {
  GameRun run = RunGame("--bogus");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
  EXPECT_NE(run.output.find("--bogus"), std::string::npos);
}

TEST(Cli, HelpListsTheOptions) {
  GameRun run = RunGame("--help");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("--headless"), std::string::npos);
}

}  // namespace

// The analytics kit of a real run: batches to a local collector, the id and statistics files.
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "tests/support/event_collector.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Cli, HeadlessRunReportsToTheEndpointAndKeepsItsInstallationId) {
  events_test::EventCollector collector;
  std::string data = TempDir("analytics");
  std::string command = "--headless --frames 600 --seed 2 --data-dir " + data + " --event-endpoint " + collector.url();
  GameRun first = RunGame(command);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  auto requests = collector.requests();
  ASSERT_FALSE(requests.empty());
  for (auto& request : requests) {
    auto batch = nlohmann::json::parse(request.body);  // throws, failing the test, on invalid JSON
    ASSERT_TRUE(batch["events"].is_array());
  }
  auto firstBatch = nlohmann::json::parse(requests.front().body);
  EXPECT_EQ(firstBatch["events"][0]["event_type"], "app_ids");
  EXPECT_EQ(first.output.find("PlaceholderAndroidAppKey"), std::string::npos);  // the key is never logged

  std::string id = ReadBytes(data + "/game_event_iid.dat");
  EXPECT_EQ(id.size(), 60u);
  EXPECT_TRUE(std::filesystem::exists(data + "/proto_info_storage.data"));

  GameRun second = RunGame(command);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(ReadBytes(data + "/game_event_iid.dat"), id);
}

}  // namespace

namespace {

TEST(Cli, LevelPreviewPrintsOneSummaryLine) {
  for (int level : {1, 30}) {
    std::string data = TempDir(("preview" + std::to_string(level)).c_str());
    GameRun run = RunGame("--headless --level " + std::to_string(level) + " --seed 1 --data-dir " + data, true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string prefix = "level " + std::to_string(level) + " | map Level" + std::to_string(level) + " | grid ";
    EXPECT_EQ(run.output.rfind(prefix, 0), 0u) << run.output;
    EXPECT_NE(run.output.find("navmesh "), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
}

TEST(Cli, MazeSceneRunsHeadless) {
  GameRun run = RunGame("--scene maze --headless --frames 60 --seed 1 --data-dir " + TempDir("maze"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Maze generation finished."), std::string::npos);
}

}  // namespace
