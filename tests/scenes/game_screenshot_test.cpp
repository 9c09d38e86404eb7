// The game scene in a real window (under Xvfb in CI) through the app's screenshot path: the
// prepared level with the hint, play with the HUD and the pointers, the win and lose screens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/screenshot.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/network.h"
#include "engine/platform/preferences.h"
#include "game/camera_manager.h"
#include "game/game_manager.h"
#include "scenes/game_scene.h"
#include "tests/engine/render/graphics_driver_leaks.h"

namespace {

struct Picture {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  // Distinct colours among sampled pixels of the rows from `top` to `bottom` (fractions from the top).
  size_t Colours(float top, float bottom) const {
    std::set<std::uint32_t> colours;
    for (int y = int(top * float(height)); y < int(bottom * float(height)); y += 3)
      for (int x = 0; x < width; x += 3) {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
        colours.insert(std::uint32_t(rgba[at]) << 16 | std::uint32_t(rgba[at + 1]) << 8 | rgba[at + 2]);
      }
    return colours.size();
  }
  // Pixels within `tolerance` (per channel, 0..255) of a colour.
  int Near(engine::Color color, int tolerance) const {
    int count = 0;
    for (size_t at = 0; at + 3 < rgba.size(); at += 4) {
      if (std::abs(int(rgba[at]) - int(color.r * 255)) <= tolerance && std::abs(int(rgba[at + 1]) - int(color.g * 255)) <= tolerance &&
          std::abs(int(rgba[at + 2]) - int(color.b * 255)) <= tolerance)
        ++count;
    }
    return count;
  }
};

// What happens before the picture is taken: actions at given frames.
using Script = std::map<int, std::function<void(discarena::GameScene&)>>;

void Drag(discarena::GameScene&) {
  discarena::GameManager::instant->StartMove();
  if (auto* cameras = discarena::CameraManager::instance.get()) cameras->PlayCamera();
}

class GameScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::KeepGraphicsDriversLoaded();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    dir_ = std::filesystem::temp_directory_path() / ("game-shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "data");
    engine::DataFolder::SetPath((dir_ / "data").string());
    engine::Preferences::Reload();
    engine::Network::ForceReachability(engine::NetworkReachability::NotReachable);
    engine::Log::SetQuiet(true);
  }
  void TearDown() override {
    engine::Network::ForceReachability(std::nullopt);
    engine::Log::SetQuiet(false);
    engine::Preferences::Reload();
    std::error_code ignored;
    // DISCARENA_KEEP_SHOTS keeps the pictures for a look.
    if (!dir_.empty() && !std::getenv("DISCARENA_KEEP_SHOTS")) std::filesystem::remove_all(dir_, ignored);
  }

  // Runs the game scene for `frames` frames with `script`, then reads the picture back.
  Picture Shoot(const std::string& name, int frames, const Script& script) {
    engine::AppOptions options;
    options.frames = frames;
    options.seed = 4;
    options.seedGiven = true;
    options.screenshot = (dir_ / (name + ".png")).string();
    engine::World world;
    engine::App app(options, world);
    Picture picture;
    if (!app.Open()) {
      skipped_ = app.error();
      return picture;
    }
    discarena::GameScene scene = discarena::BuildGameScene(world, {});
    int frame = 0;
    while (true) {
      if (auto action = script.find(frame); action != script.end()) action->second(scene);
      if (!app.Frame()) break;
      ++frame;
    }
    world.Quit();
    std::string error;
    EXPECT_TRUE(engine::ReadPng(options.screenshot, picture.rgba, picture.width, picture.height, error)) << error;
    return picture;
  }

  std::filesystem::path dir_;
  std::string skipped_;
};

constexpr engine::Color kWhite{1, 1, 1};
constexpr engine::Color kGold = engine::Color::FromRgb(0xFF, 0xC9, 0x3C);
constexpr engine::Color kKill = engine::Color::FromRgb(0xFF, 0x5A, 0x5F);

TEST_F(GameScreenshotTest, PreparedLevelPlayWinAndLoseAreDrawn) {
  const Picture hint = Shoot("hint", 40, {});
  if (!skipped_.empty()) GTEST_SKIP() << "no window could be opened: " << skipped_;
  ASSERT_EQ(hint.width, 540);
  // The arena, its walls and minions fill the middle; counters at the top; the hint's white
  // text and finger at the bottom.
  EXPECT_GT(hint.Colours(0.25f, 0.75f), 30u);
  EXPECT_GT(hint.Colours(0, 0.12f), 5u);
  EXPECT_GT(hint.Near(kWhite, 10), 400);

  const Picture play = Shoot("play", 260, {{5, Drag}});
  EXPECT_GT(play.Colours(0.1f, 0.9f), 30u);
  EXPECT_GT(play.Colours(0, 0.12f), 5u);

  const Picture win = Shoot("win", 240, {{5, Drag}, {150, [](discarena::GameScene& s) { s.manager->Win(1); }}});
  EXPECT_GT(win.Near(kGold, 12), 500) << "the gold title and score of the win screen";

  const Picture lose = Shoot("lose", 240, {{5, Drag}, {150, [](discarena::GameScene& s) { s.manager->Lose(false); }}});
  EXPECT_GT(lose.Near(kKill, 12), 500) << "the red title of the lose screen";
  EXPECT_LT(lose.Near(kGold, 12), win.Near(kGold, 12));
}

}  // namespace
