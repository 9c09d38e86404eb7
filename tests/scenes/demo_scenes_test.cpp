// The demo flow headless: start scene, loading screens, the menu's buttons pressed with the
// mouse, the event demo screen and the way back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "behaviours/scene_loading.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/network.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/event_demo_screen.h"
#include "scenes/event_demo_scene.h"
#include "scenes/loading_screen.h"
#include "scenes/menu_scene.h"
#include "scenes/start_scene.h"
#include "startup/router.h"

using namespace engine;
using namespace discarena;

namespace {

constexpr float kFrame = 1.0f / 60;

class DemoScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "discarena-demo-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    DataFolder::SetPath(folder_);
    Network::ForceReachability(NetworkReachability::NotReachable);  // events stay on disk
    Log::SetQuiet(true);
    Input::Of(world);
    DemoSceneBuilders builders;
    builders.showcase = [](Scene&) { World::Current()->CreateGameObject("showcase root"); };
    RegisterDemoScenes(world, builders);
  }
  void TearDown() override {
    Router::SetSceneSwitch({});
    Network::ForceReachability(std::nullopt);
    Log::SetQuiet(false);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Active() { return SceneManager::GetActiveScene().name(); }
  // Frames until the scene is active and the loading screen has gone; false after 5 s.
  bool RunUntilShown(const std::string& scene) {
    for (int frame = 0; frame < 300; ++frame) {
      if (Active() == scene && !world.Find(kLoadingScreen)) return true;
      world.Step(kFrame);
    }
    return false;
  }
  void Click(const char* objectName) {
    GameObject* object = world.Find(objectName);
    ASSERT_NE(object, nullptr) << objectName;
    const Vector2 at = object->GetComponent<ui::RectTransform>()->screenBounds().center();
    Input::Of(world).PushPointer(0, PointerPhase::Down, at);
    world.Step(kFrame);
    Input::Of(world).PushPointer(0, PointerPhase::Up, at);
    world.Step(kFrame);
  }

  std::string folder_;
  World world;
};

TEST_F(DemoScenesTest, StartLoadsTheDummyThenTheMenuOpensBehindALoadingBar) {
  SceneManager::LoadSceneNow(Router::kStartScene);
  world.Step(kFrame);
  world.Step(kFrame);
  Ref<ui::Text> status = world.Find(kStartStatusText)->GetComponent<ui::Text>();
  EXPECT_EQ(status->text(), "Dummy Resource ID#1 loading...");
  world.StepFrames(62, kFrame);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->text(), "Dummy Resource ID#1 loaded!");

  // The loading screen is up over the start scene, its bar fills, then the menu replaces both.
  GameObject* screen = world.Find(kLoadingScreen);
  ASSERT_NE(screen, nullptr);
  Ref<BarUI> bar = world.Find(kLoadingBar)->GetComponent<BarUI>();
  float shown = 0;
  for (int frame = 0; frame < 120 && Active() != Router::kMainDemoScene; ++frame) {
    world.Step(kFrame);
    if (bar) shown = std::max(shown, bar->value());
  }
  EXPECT_FLOAT_EQ(shown, 1.0f);
  ASSERT_TRUE(RunUntilShown(Router::kMainDemoScene));
  EXPECT_FALSE(status);
  for (const char* button : {kMenuGameButton, kMenuMazeButton, kMenuShowcaseButton, kMenuEventDemoButton})
    EXPECT_NE(world.Find(button), nullptr) << button;
  EXPECT_EQ(world.Find(kBackToMenuButton), nullptr);
}

TEST_F(DemoScenesTest, MenuButtonsOpenTheirScenesAndEveryScreenLeadsBack) {
  SceneManager::LoadSceneNow(Router::kMainDemoScene);
  world.Step(kFrame);

  Click(kMenuEventDemoButton);
  ASSERT_TRUE(RunUntilShown(Router::kEventDemoScene));
  world.Step(kFrame);
  auto* screen = world.FindObjectOfType<DemoEventProtoSend>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->InputLevelId->text(), "2");
  Click("ButtonStartLevel");  // sends "start_level"; offline it is kept in the pending file
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/event-storage-path-3.dat"));

  Click(kBackToMenuButton);
  ASSERT_TRUE(RunUntilShown(Router::kMainDemoScene));

  // A scene without a way back of its own gets one.
  Click(kMenuShowcaseButton);
  ASSERT_TRUE(RunUntilShown(Router::kShowcaseScene));
  EXPECT_NE(world.Find("showcase root"), nullptr);
  Click(kBackToMenuButton);
  ASSERT_TRUE(RunUntilShown(Router::kMainDemoScene));

  // A scene nobody registered is refused with an error and the menu stays usable.
  LogCapture log;
  Click(kMenuGameButton);
  world.StepFrames(30, kFrame);
  EXPECT_TRUE(log.Contains(std::string("'") + Router::kGameScene + "' couldn't be loaded"));
  EXPECT_EQ(Active(), Router::kMainDemoScene);
  EXPECT_EQ(world.Find(kLoadingScreen), nullptr);
}

}  // namespace
