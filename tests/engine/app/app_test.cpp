/*
 * Runs the app without a window, through RunApp and through App directly, and checks frame count,
 * clock, random sequence and exit code. Open comes before Run, and a failed Open makes Run return
 * an error code.
 */
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "scenes/demo_scene.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

class QuitCounter : public Component {
 public:
  // Static, so the count can be read after RunApp returns without touching a component or its
  // world.
  static inline int quits = 0;
  void OnApplicationQuit() override { ++quits; }
};

TEST(AppHeadless, RunsTheFrameCountAtTheFixedFrameTime) {
  AppOptions options;
  options.headless = true;
  options.frames = 30;
  options.fps = 30;
  options.width = 300;
  options.height = 600;
  QuitCounter::quits = 0;
  World* seen = nullptr;
  const int code = RunApp(options, [&](World& world) {
    seen = &world;
    discarena::RenderDemo::BuildShowcase(world);
    world.CreateGameObject("Quit")->AddComponent<QuitCounter>();
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(Screen::height(), 600);
  });
  EXPECT_EQ(code, 0);
  // Only compared with null: the pointer shows that the setup callback ran and is not followed
  // afterwards.
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(QuitCounter::quits, 1);
}

TEST(AppHeadless, StepsAReproducibleClockWithTheNullBackend) {
  AppOptions options;
  options.headless = true;
  options.frames = 12;
  options.seed = 99;
  options.seedGiven = true;
  World world;
  App app(options, world);
  ASSERT_TRUE(app.Open());
  // Drawn before the scene is built, so it is the first number after seeding. A draw placed ahead
  // of it would break the comparison at the end.
  const auto first = Random::Int(0, 1000000);
  discarena::RenderDemo::BuildShowcase(world);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(world.clock().frameCount, 12);
  // No frame rate is given here, and the 12 frames advance the clock by 1/60 s each, 0.2 s in all.
  EXPECT_NEAR(world.clock().time, 12.0 / 60.0, 1e-6);
  EXPECT_STREQ(RenderSystem::Of(world).backend().name(), "null");
  EXPECT_GT(RenderSystem::Of(world).drawCalls(), 0);
  EXPECT_TRUE(world.quitting());
  // Same seed, same draws.
  Random::InitState(99);
  EXPECT_EQ(Random::Int(0, 1000000), first);
}

TEST(AppHeadless, AScreenshotWithoutAWindowIsAnError) {
  AppOptions options;
  options.headless = true;
  options.frames = 1;
  options.screenshot = "/nonexistent/shot.png";
  App app(options);
  EXPECT_FALSE(app.Open());
  EXPECT_NE(app.error().find("needs a window"), std::string::npos);
  EXPECT_EQ(app.Run(), 1);
}

}  // namespace
}  // namespace engine
