// A level preview with a window: the executable prints the level's summary and pictures the
// prepared arena from the start camera.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/app/screenshot.h"

namespace {

std::uint32_t Pixel(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
  const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
  return std::uint32_t(rgba[at]) << 16 | std::uint32_t(rgba[at + 1]) << 8 | rgba[at + 2];
}

TEST(CliLevelPreview, WithAWindowPicturesThePreparedArena) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = std::filesystem::temp_directory_path() / ("discarena-cli-preview-shot-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string shot = (dir / "level1.png").string();
  // A windowed run unloads the GL drivers at exit, which leaves their lifetime allocations without a
  // module name for the leak checker's suppressions; the headless runs check our own leaks.
  const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " + std::string(DISCARENA_EXECUTABLE) + " --level 1 --frames 5 --seed 1 --screenshot " +
                              shot + " --data-dir " + (dir / "data").string() + " 2>/dev/null";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("level 1 | map Level1 | grid 3 x 3 |"), std::string::npos) << output;

  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  std::string error;
  ASSERT_TRUE(engine::ReadPng(shot, rgba, width, height, error)) << error;
  ASSERT_EQ(width, 540);
  ASSERT_EQ(height, 960);
  std::set<std::uint32_t> colours;
  for (size_t i = 0; i < rgba.size(); i += 4 * 89)
    colours.insert(std::uint32_t(rgba[i]) << 16 | std::uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
  EXPECT_GT(colours.size(), 10u) << "the picture is blank";
  // The start camera frames the arena: its floor fills the middle, the sky the top corner.
  EXPECT_NE(Pixel(rgba, width, width / 2, height / 2), Pixel(rgba, width, 4, 4));
  std::filesystem::remove_all(dir);
}

}  // namespace
