// Renders demo scenes in a real window (under Xvfb in CI) through the app's screenshot path and
// checks the picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/app.h"
#include "tests/engine/render/graphics_driver_leaks.h"
#include "engine/app/screenshot.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/demo_scene.h"
#include "engine/render/gles_backend.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

struct Image {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  Color At(int x, int y) const {  // y from the top
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return Color::FromRgb(rgba[at], rgba[at + 1], rgba[at + 2]);
  }
};

float Distance(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeepGraphicsDriversLoaded();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    dir_ = std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // DISCARENA_KEEP_SHOTS keeps the pictures for a look.
    if (!dir_.empty() && !std::getenv("DISCARENA_KEEP_SHOTS")) std::filesystem::remove_all(dir_, ignored);
  }
  // Opens the app (skipping when no window can be made), builds the scene, runs it to the shot.
  template <class Build>
  Image Shoot(const std::string& name, int frames, Build build, int* drawCalls = nullptr) {
    AppOptions options;
    options.frames = frames;
    options.screenshot = (dir_ / name).string();
    App app(options);
    if (!app.Open()) {
      skipped_ = true;
      return {};
    }
    build(app.world());
    EXPECT_EQ(app.Run(), 0) << app.error();
    if (drawCalls) *drawCalls = RenderSystem::Of(app.world()).drawCalls();
    Image image;
    std::string error;
    EXPECT_TRUE(ReadPng(options.screenshot, image.rgba, image.width, image.height, error)) << error;
    return image;
  }
  std::filesystem::path dir_;
  bool skipped_ = false;
};

TEST_F(ScreenshotTest, ShowcaseShowsTheFloorWhereTheFloorIs) {
  discarena::DemoScene scene;
  int calls = 0;
  // A point of open floor, projected by the scene's own camera (the scene is gone after the run).
  const Vector3 floorPoint{-4.2f, 0, 0.6f};
  Vector3 screen;
  Image image = Shoot(
      "showcase.png", 5,
      [&](World& world) {
        scene = discarena::RenderDemo::BuildShowcase(world);
        screen = scene.camera->WorldToScreenPoint(floorPoint);
      },
      &calls);
  if (skipped_) GTEST_SKIP() << "no window could be opened";
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);

  // Not blank: many distinct colours across the picture.
  std::set<std::uint32_t> colours;
  for (size_t i = 0; i < image.rgba.size(); i += 4 * 97)
    colours.insert(std::uint32_t(image.rgba[i]) << 16 | std::uint32_t(image.rgba[i + 1]) << 8 | image.rgba[i + 2]);
  EXPECT_GT(colours.size(), 20u);

  // The floor point is drawn in a green close to the ground colour (lit, so somewhat lighter
  // or darker, with the faint grid).
  ASSERT_GT(screen.z, 0);
  const int x = int(screen.x), y = image.height - 1 - int(screen.y);
  ASSERT_TRUE(x >= 0 && x < image.width && y >= 0 && y < image.height);
  const Color floor = image.At(x, y);
  EXPECT_LT(Distance(floor, scene.palette.ground), 0.45f) << floor;
  EXPECT_GT(floor.g, floor.r);
  EXPECT_GT(floor.g, floor.b);
  // The top corner is sky (the background colour), well away from the floor.
  EXPECT_LT(Distance(image.At(4, 4), scene.palette.sky), 0.05f) << image.At(4, 4);
  EXPECT_GT(calls, 0);
  EXPECT_LT(calls, 30);
}

// Each surface is drawn by the shader variant it needs: a texture shows on a textured unlit box,
// an unlit colour is drawn as it is, and a glossy ball has a highlight that a matte one lacks.
TEST_F(ScreenshotTest, SurfacesKeepTheirTextureColourAndHighlight) {
  Camera* camera = nullptr;
  Vector3 at[4];
  const Vector3 places[4] = {{-1.3f, 1.1f, 0}, {1.3f, 1.1f, 0}, {-1.3f, -1.1f, 0}, {1.3f, -1.1f, 0}};
  const Color grey{0.35f, 0.35f, 0.35f, 1};
  Image image = Shoot("surfaces.png", 3, [&](World& world) {
    GameObject* eye = world.CreateGameObject("Camera");
    camera = eye->AddComponent<Camera>();
    camera->SetBackgroundColor(Color::black());
    eye->transform().SetPosition({0, 0, -7});
    auto checker = Material::Create(ShaderKind::Unlit, Color::white());
    auto pattern = Texture::Checker(8, 2, Color::red(), Color::blue());
    pattern->SetFilterMode(FilterMode::Point);
    checker->SetMainTexture(pattern);
    auto glossy = Material::Create(ShaderKind::Lit, grey);
    glossy->SetFloat("_Glossiness", 1.0f);
    const std::shared_ptr<Material> materials[4] = {checker, Material::Create(ShaderKind::Unlit, Color::green()), glossy,
                                                    Material::Create(ShaderKind::Lit, grey)};
    const std::shared_ptr<Mesh> meshes[4] = {Meshes::Box(), Meshes::Box(), Meshes::Sphere(), Meshes::Sphere()};
    for (int i = 0; i < 4; ++i) {
      GameObject* object = world.CreateGameObject("Surface");
      object->transform().SetPosition(places[i]);
      object->AddComponent<MeshRenderer>(meshes[i], materials[i]);
      at[i] = camera->WorldToScreenPoint(places[i]);
    }
  });
  if (skipped_) GTEST_SKIP() << "no window could be opened";
  // Around each object's centre (y from the top in the image), the colours drawn.
  auto around = [&](int i, int reach, auto&& visit) {
    for (int dy = -reach; dy <= reach; dy += 2)
      for (int dx = -reach; dx <= reach; dx += 2)
        visit(image.At(int(at[i].x) + dx, image.height - 1 - int(at[i].y) + dy));
  };
  int red = 0, blue = 0;
  around(0, 20, [&](Color c) { red += c.r > 0.9f && c.b < 0.1f; blue += c.b > 0.9f && c.r < 0.1f; });
  EXPECT_GT(red, 20);
  EXPECT_GT(blue, 20);
  around(1, 20, [&](Color c) { EXPECT_LT(Distance(c, Color::green()), 0.02f) << c; });
  float glossiest = 0, mattest = 0;
  around(2, 40, [&](Color c) { glossiest = std::max(glossiest, c.r + c.g + c.b); });
  around(3, 40, [&](Color c) { mattest = std::max(mattest, c.r + c.g + c.b); });
  EXPECT_GT(glossiest, mattest + 0.3f);
}

// A lost context (phones drop it in the background) is made again on the next frame, and the
// UI layer's quads land at their pixel positions (origin bottom-left) on top of the scene.
TEST_F(ScreenshotTest, RecoversFromALostContextAndDrawsUiOnTop) {
  AppOptions options;
  options.frames = 4;
  options.screenshot = (dir_ / "ui.png").string();
  App app(options);
  if (!app.Open()) GTEST_SKIP() << "no window could be opened: " << app.error();
  discarena::RenderDemo::BuildArena(app.world());
  RenderSystem& render = RenderSystem::Of(app.world());
  render.AddOverlay([](FramePacket& packet) {
    packet.uiQuads.push_back(UiQuad::Rect({20, 30, 100, 60}, Color::red()));
    UiQuad gradient = UiQuad::Rect({200, 30, 100, 60}, Color::black());
    gradient.gradient = true;
    gradient.color2 = Color::white();
    packet.uiQuads.push_back(gradient);
  });
  ASSERT_TRUE(app.Frame());
  ASSERT_TRUE(app.Frame());
  auto* gles = dynamic_cast<GlesBackend*>(&render.backend());
  ASSERT_NE(gles, nullptr);
  EXPECT_EQ(gles->setups(), 1);
  gles->ContextLost();
  EXPECT_EQ(app.Run(), 0) << app.error();
  EXPECT_EQ(gles->setups(), 2);
  Image image;
  std::string error;
  ASSERT_TRUE(ReadPng(options.screenshot, image.rgba, image.width, image.height, error)) << error;
  const int height = image.height;
  EXPECT_LT(Distance(image.At(70, height - 1 - 60), Color::red()), 0.02f);
  EXPECT_GT(Distance(image.At(70, height - 1 - 100), Color::red()), 0.3f);  // just above the quad
  const Color bottom = image.At(250, height - 1 - 32), top = image.At(250, height - 1 - 88);
  EXPECT_LT(bottom.r, 0.1f);
  EXPECT_GT(top.r, 0.9f);
}

}  // namespace
}  // namespace engine
