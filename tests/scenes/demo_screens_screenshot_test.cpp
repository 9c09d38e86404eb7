// The demo screens in a real window (under Xvfb in CI) through the app's screenshot path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/screenshot.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/network.h"
#include "scenes/start_scene.h"
#include "startup/router.h"
#include "tests/engine/render/graphics_driver_leaks.h"

namespace {

using namespace engine;

// A picture read back from a PNG, four bytes per pixel, row after row from the top.
struct Picture {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  // Distinct colours among sampled pixels of rows from `top` to `bottom` (fractions from the top).
  size_t Colours(float top = 0, float bottom = 1) const {
    std::set<std::uint32_t> colours;
    // Every third row and column is enough to tell a drawn screen from a flat one: the top quarter
    // of 540 x 960 gives 80 rows of 180 samples.
    for (int y = int(top * float(height)); y < int(bottom * float(height)); y += 3)
      for (int x = 0; x < width; x += 3) {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
        // Packs red, green and blue into one number so the set can compare them; alpha is left
        // out.
        colours.insert(std::uint32_t(rgba[at]) << 16 | std::uint32_t(rgba[at + 1]) << 8 | rgba[at + 2]);
      }
    return colours.size();
  }
};

class DemoScreenshotTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    KeepGraphicsDriversLoaded();
    // A skip leaves SetUp here, but TearDown still runs; dir_ is then empty, which is why the
    // removal there tests it first.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    // The process id keeps test processes running side by side out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("demo-shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "data");
    DataFolder::SetPath((dir_ / "data").string());
    Network::ForceReachability(NetworkReachability::NotReachable);
    Log::SetQuiet(true);
  }
  void TearDown() override {
    // The test's app and its world are already destroyed here, while the router's switch is static
    // and would outlive them.
    discarena::Router::SetSceneSwitch({});
    Network::ForceReachability(std::nullopt);
    Log::SetQuiet(false);
    std::error_code ignored;
    // DISCARENA_KEEP_SHOTS keeps the pictures for a look.
    if (!dir_.empty() && !std::getenv("DISCARENA_KEEP_SHOTS")) std::filesystem::remove_all(dir_, ignored);
  }
  std::filesystem::path dir_;
};

TEST_P(DemoScreenshotTest, TheScreenIsDrawnWithItsTextAndControls) {
  const std::string scene = GetParam();
  AppOptions options;
  // Few enough that the start scene, which goes on to the menu by itself after about a second, is
  // still active when the picture is taken.
  options.frames = 20;
  options.screenshot = (dir_ / (scene + ".png")).string();
  App app(options);
  if (!app.Open()) GTEST_SKIP() << "no window could be opened: " << app.error();
  discarena::RegisterDemoScenes(app.world());
  // The scene can be loaded by name only after the builders are registered, and it must be in
  // place before Run draws the first frame.
  ASSERT_NE(SceneManager::LoadSceneNow(scene), nullptr);
  ASSERT_EQ(app.Run(), 0) << app.error();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), scene) << "still on the screen when shot";

  Picture picture;
  std::string error;
  ASSERT_TRUE(ReadPng(options.screenshot, picture.rgba, picture.width, picture.height, error)) << error;
  ASSERT_EQ(picture.width, 540);
  ASSERT_EQ(picture.height, 960);
  // Not blank: the title at the top and the controls or props below are drawn over the sky.
  EXPECT_GT(picture.Colours(0, 0.25f), 12u);
  // A blank screen would give a single colour.
  EXPECT_GT(picture.Colours(0.25f, 1), 25u);
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoScreenshotTest,
                         ::testing::Values(discarena::Router::kStartScene, discarena::Router::kMainDemoScene,
                                           discarena::Router::kEventDemoScene),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, and
                           // GoogleTest advises against the last, so "a_b" becomes "ab". Scene
                           // names must still differ without their underscores.
                           std::string name = info.param;
                           std::erase(name, '_');
                           return name;
                         });

}  // namespace
