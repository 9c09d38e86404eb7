// Runs the real executable the way a player or a developer would.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

// Runs a shell command; the output holds standard output, and standard error too unless
// `quietErrors`.
GameRun RunCommand(const std::string& line, bool quietErrors = false) {
  std::string command = line + (quietErrors ? " 2>/dev/null" : " 2>&1");
  GameRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Runs the game built in this tree with `arguments`.
GameRun RunGame(const std::string& arguments, bool quietErrors = false) {
  return RunCommand(std::string(DISCARENA_EXECUTABLE) + " " + arguments, quietErrors);
}

// A fresh folder of this process: runs of the suite side by side do not share it.
std::string TempDir(const std::string& name) {
  auto path = std::filesystem::temp_directory_path() /
              ("discarena-cli-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path.string();
}

// The build bakes the HUD's font atlas when the font is installed (as the game finds it).
bool HasHudFont() {
  return std::filesystem::is_regular_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf") ||
         std::filesystem::is_regular_file(std::string(DISCARENA_ASSET_DIR) + "/fonts/DejaVuSans-Bold.ttf");
}

TEST(Cli, HeadlessRunExitsCleanly) {
  GameRun run = RunGame("--headless --frames 120 --seed 1 --data-dir " + TempDir("headless"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The window system and the web library are opened when first needed: a headless start with
// nothing to send loads neither (the loader names every file it maps).
TEST(Cli, HeadlessStartLoadsNeitherTheWindowSystemNorTheWebLibrary) {
  const std::string data = TempDir("lazy");
  GameRun run = RunCommand("env LD_DEBUG=files " + std::string(DISCARENA_EXECUTABLE) +
                           " --headless --frames 1 --no-events --seed 1 --data-dir " + data);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  if (HasHudFont()) {
    EXPECT_FALSE(std::filesystem::exists(data + "/cache")) << "the first start takes the build's font atlas";
  }
  ASSERT_NE(run.output.find("file=libstdc++"), std::string::npos) << "the loader reports its files";
  for (const char* library : {"file=libSDL2", "file=libcurl", "file=libX11", "file=libpulse", "file=libssl"})
    EXPECT_EQ(run.output.find(library), std::string::npos) << library;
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

TEST(Cli, OptionsThatCannotGoTogetherGiveOneLineAndExitTwo) {
  for (const char* arguments : {"--scene maze --level 3", "--scene showcase --autoplay 1"}) {
    GameRun run = RunGame(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    EXPECT_NE(run.output.find("cannot be used together"), std::string::npos) << run.output;
  }
}

// A window needs a display; without one the game says so in one line instead of running unseen.
TEST(Cli, WithoutADisplayAWindowedRunSaysSoAndExitsOne) {
  GameRun run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(DISCARENA_EXECUTABLE) +
                           " --frames 5 --data-dir " + TempDir("nodisplay"));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
  EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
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

// Events are neither sent nor stored when the run says --no-events or the player turned them
// off; the statistics file is still written.
TEST(Cli, EventsTurnedOffAreNeitherSentNorStored) {
  // The files of the events kit in a data folder: the installation id and the pending events.
  auto eventFiles = [](const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename();
      if (name == "game_event_iid.dat" || name.rfind("event-storage", 0) == 0) names.push_back(name);
    }
    return names;
  };
  const std::vector<std::string> none;

  std::string once = TempDir("no-events");
  GameRun run = RunGame("--headless --autoplay 1 --seed 3 --no-events --data-dir " + once);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(eventFiles(once), none);
  EXPECT_TRUE(std::filesystem::exists(once + "/proto_info_storage.data"));

  events_test::EventCollector collector;
  std::string kept = TempDir("events-off");
  const std::string common = "--headless --autoplay 1 --seed 3 --data-dir " + kept + " --event-endpoint " + collector.url();
  ASSERT_EQ(RunGame(common + " --events off").exitCode, 0);
  ASSERT_EQ(RunGame(common).exitCode, 0);  // the preference lasts
  EXPECT_TRUE(collector.requests().empty());
  EXPECT_EQ(eventFiles(kept), none);
  EXPECT_TRUE(std::filesystem::exists(kept + "/proto_info_storage.data"));
  ASSERT_EQ(RunGame(common + " --events on").exitCode, 0);
  EXPECT_FALSE(collector.requests().empty());
  EXPECT_TRUE(std::filesystem::exists(kept + "/game_event_iid.dat"));
}

}  // namespace

namespace {

TEST(Cli, LevelPreviewPrintsOneSummaryLine) {
  for (int level : {1, 30}) {
    std::string data = TempDir("preview" + std::to_string(level));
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

namespace {

// The acceptance of an installation: into a fresh prefix, then played from another folder; the
// prefix moved elsewhere still finds its assets.
TEST(Install, APrefixInstallPlaysFromAnotherFolderAndMovesWithItsPrefix) {
  const std::string root = TempDir("install");
  const std::string prefix = root + "/prefix";
  GameRun install = RunCommand(std::string(DISCARENA_CMAKE) + " --install " + DISCARENA_BUILD_DIR + " --prefix " + prefix);
  ASSERT_EQ(install.exitCode, 0) << install.output;
  for (const char* file : {"/bin/discarena", "/share/applications/discarena.desktop",
                           "/share/icons/hicolor/256x256/apps/discarena.png", "/share/discarena/assets/MapWalls/Level1.json"})
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix + file)) << file;
  EXPECT_NE(ReadBytes(prefix + "/share/applications/discarena.desktop").find("Exec=discarena"), std::string::npos);

  const std::string elsewhere = TempDir("install-cwd");
  const std::string game = "cd " + elsewhere + " && env -u DISCARENA_ASSETS ";
  GameRun version = RunCommand(game + prefix + "/bin/discarena --version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.output.find("assets in " + prefix + "/share/discarena/assets"), std::string::npos) << version.output;
  if (HasHudFont()) {
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/share/discarena/assets/fonts/DejaVuSans-Bold.ttf-72.atlas"));
  }
  const std::string data = TempDir("install-data");
  GameRun play = RunCommand(game + prefix + "/bin/discarena --headless --autoplay 1 --seed 1 --data-dir " + data, true);
  EXPECT_EQ(play.exitCode, 0) << play.output;
  if (HasHudFont()) {
    EXPECT_FALSE(std::filesystem::exists(data + "/cache")) << "the installed font atlas is taken";
  }
  EXPECT_NE(play.output.find("total: 1 levels"), std::string::npos) << play.output;

  const std::string moved = root + "/moved";
  std::filesystem::rename(prefix, moved);
  GameRun movedVersion = RunCommand(game + moved + "/bin/discarena --version");
  EXPECT_NE(movedVersion.output.find("assets in " + moved + "/share/discarena/assets"), std::string::npos)
      << movedVersion.output;
  std::filesystem::remove_all(root);
}

}  // namespace
