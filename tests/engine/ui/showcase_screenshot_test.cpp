// The showcase in a real window (under Xvfb in CI): the picture taken through the app's
// screenshot path shows the floor, the HUD and a button that answers a pointer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/app/app.h"
#include "engine/core/input.h"
#include "engine/app/screenshot.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "scenes/showcase_scene.h"
#include "tests/engine/render/graphics_driver_leaks.h"

namespace engine::ui {
namespace {

struct Picture {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  // A pixel by screen coordinates (origin bottom-left, as UI and camera points are).
  Color At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(height - 1 - y, 0, height - 1);
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return Color::FromRgb(rgba[at], rgba[at + 1], rgba[at + 2]);
  }
};

float Distance(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

class ShowcaseScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::KeepGraphicsDriversLoaded();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    dir_ = std::filesystem::temp_directory_path() / ("ui-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // DISCARENA_KEEP_SHOTS keeps the pictures for a look.
    if (!dir_.empty() && !std::getenv("DISCARENA_KEEP_SHOTS")) std::filesystem::remove_all(dir_, ignored);
  }
  static discarena::ShowcaseOptions Quiet() {
    discarena::ShowcaseOptions options;
    options.openAudio = false;
    return options;
  }
  static Button* FindButton(World& world) {
    GameObject* object = world.Find(discarena::kShowcaseButton);
    return object ? object->GetComponent<Button>() : nullptr;
  }
  std::filesystem::path dir_;
};

TEST_F(ShowcaseScreenshotTest, ShowsTheFloorTheHudAndTheButton) {
  World world;
  AppOptions options;
  options.frames = 90;  // a second and a half: the blend to the play view has begun
  options.screenshot = (dir_ / "showcase.png").string();
  App app(options, world);
  if (!app.Open()) GTEST_SKIP() << "no window could be opened: " << app.error();
  discarena::BuildShowcaseScene(world, Quiet());
  ASSERT_EQ(app.Run(), 0) << app.error();
  Picture picture;
  std::string error;
  ASSERT_TRUE(ReadPng(options.screenshot, picture.rgba, picture.width, picture.height, error)) << error;
  ASSERT_EQ(picture.width, 540);
  ASSERT_EQ(picture.height, 960);

  // Not blank.
  std::set<std::uint32_t> colours;
  for (size_t i = 0; i < picture.rgba.size(); i += 4 * 89)
    colours.insert(std::uint32_t(picture.rgba[i]) << 16 | std::uint32_t(picture.rgba[i + 1]) << 8 | picture.rgba[i + 2]);
  EXPECT_GT(colours.size(), 30u);

  // The floor's green where the camera of the last frame sees open floor.
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  const Vector3 floor = camera->WorldToScreenPoint({-4.2f, 0, 0.6f});
  ASSERT_GT(floor.z, 0);
  const Color ground = picture.At(int(floor.x), int(floor.y));
  EXPECT_LT(Distance(ground, Color{0.56f, 0.80f, 0.47f}), 0.45f) << ground;
  EXPECT_GT(ground.g, ground.r);
  EXPECT_GT(ground.g, ground.b);

  // The "Stage 01" label: many near-white text pixels where the label is, none just below it.
  auto* stage = world.Find(discarena::kShowcaseStageLabel)->GetComponent<Text>();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->text(), "Stage 01");
  const Rect label = stage->rectTransform().screenBounds();
  int white = 0, samples = 0;
  for (int y = int(label.yMin()); y < int(label.yMax()); y += 2)
    for (int x = int(label.xMin()); x < int(label.xMax()); x += 2, ++samples)
      if (Distance(picture.At(x, y), Color::white()) < 0.1f) ++white;
  EXPECT_GT(white, samples / 30) << white << " of " << samples;
  const Color background = camera->backgroundColor();
  int differing = 0;
  for (int x = int(label.xMin()); x < int(label.xMax()); x += 2)
    differing += Distance(picture.At(x, int(label.center().y)), background) > 0.3f ? 1 : 0;
  EXPECT_GT(differing, 10);

  // The button is drawn in its orange where it is.
  Button* button = FindButton(world);
  ASSERT_NE(button, nullptr);
  const Rect plate = button->targetGraphic()->rectTransform().screenBounds();
  const Color orange = picture.At(int(plate.xMin() + 12), int(plate.center().y));
  EXPECT_LT(Distance(orange, Color::FromRgb(0xFF, 0x8A, 0x1F)), 0.1f) << orange;
}

TEST_F(ShowcaseScreenshotTest, TheButtonAnswersAPointerDownAndUpAtItsPlace) {
  World world;
  AppOptions options;
  options.vsync = false;
  App app(options, world);
  if (!app.Open()) GTEST_SKIP() << "no window could be opened: " << app.error();
  discarena::BuildShowcaseScene(world, Quiet());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.Frame());
  Button* button = FindButton(world);
  ASSERT_NE(button, nullptr);
  auto* hud = world.Find(discarena::kShowcaseHud)->GetComponent<discarena::ShowcaseHud>();
  const Rect plate = button->targetGraphic()->rectTransform().screenBounds();
  const Vector2 at{plate.xMin() + 12, plate.center().y};  // on the plate, beside the label
  auto read = [&] {
    Picture picture;
    EXPECT_TRUE(RenderSystem::Of(world).backend().ReadPixels(picture.rgba, picture.width, picture.height));
    return picture.At(int(at.x), int(at.y));
  };
  const Color before = read();

  // Held down: the pressed look shows once the short fade has run.
  Input::Of(world).PushPointer(1, PointerPhase::Down, at);
  for (int i = 0; i < 200 && !(button->currentTint() == button->colors().pressedColor); ++i) ASSERT_TRUE(app.Frame());
  ASSERT_TRUE(app.Frame());
  EXPECT_EQ(button->state(), SelectionState::Pressed);
  const Color pressed = read();
  EXPECT_LT(pressed.r + pressed.g + pressed.b, (before.r + before.g + before.b) * 0.9f) << before << " " << pressed;
  EXPECT_EQ(hud->clicks(), 0);

  // Released in place: one click, which the HUD answers.
  Input::Of(world).PushPointer(1, PointerPhase::Up, at);
  ASSERT_TRUE(app.Frame());
  EXPECT_EQ(hud->clicks(), 1);
  EXPECT_EQ(button->GetComponentInChildren<Text>()->text(), "Go!");
}

}  // namespace
}  // namespace engine::ui
