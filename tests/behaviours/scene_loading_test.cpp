/*
 * Checks delayed scene loading and the progress bars that show it. The fixture registers two
 * scenes whose load functions each create one named object, so a test can tell from the objects
 * present which scene is loaded. Its loading screen is exempt from scene changes, so the loader on
 * it survives the change it causes. Tests start a load, step through the wait and then look at the
 * operation, the bar or the active scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviours/prop_motion.h"
#include "behaviours/scene_loading.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using namespace engine;
using namespace discarena;

namespace {

// 1/64 is exact in binary, so summed frame times carry no rounding and frame counts match seconds
// exactly.
constexpr float kLoadingFrame = 1.0f / 64;

// Two registered scenes; the loader sits on a screen kept across the change.
class SceneLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register("first", [](Scene&) { World::Current()->CreateGameObject("first object"); });
    SceneManager::Register("second", [](Scene&) { World::Current()->CreateGameObject("second object"); });
    SceneManager::LoadSceneNow("first");
    screen = world.CreateGameObject("loading screen");
    world.DontDestroyOnLoad(*screen);
    bar = world.CreateGameObject("bar", &screen->transform())->AddComponent<BarUI>();
    bar->minWidht = 0;
    bar->maxWidht = 400;
  }
  World world;
  GameObject* screen = nullptr;
  BarUI* bar = nullptr;
};

TEST_F(SceneLoadingTest, TheLoadBeginsAfterTimeToStarAndTheBarReadsFullAtNinetyPercent) {
  auto* loader = screen->AddComponent<LoadeSceneBar>();
  loader->sceneName = "second";
  loader->progressValue = bar;
  int actions = 0;
  std::string activeInAction;
  loader->endAction.push_back([&] {
    ++actions;
    activeInAction = SceneManager::GetActiveScene().name();
  });
  world.Step(kLoadingFrame);
  loader->LoadScene();  // timeToStar 2 by default

  world.StepFrames(126, kLoadingFrame);  // 1.97 s after the call
  EXPECT_EQ(loader->operation(), nullptr);
  // 130 frames are 2.03 s, just past the wait, so the operation must exist now.
  world.StepFrames(4, kLoadingFrame);
  ASSERT_NE(loader->operation(), nullptr);

  std::vector<float> shown;
  for (int frame = 0; frame < 30 && !loader->operation()->isDone(); ++frame) {
    world.Step(kLoadingFrame);
    shown.push_back(bar->value());
  }
  ASSERT_TRUE(loader->operation()->isDone());
  ASSERT_FALSE(shown.empty());
  EXPECT_FLOAT_EQ(shown.back(), 1.0f);  // progress 0.9 + 0.1
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(activeInAction, "second");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
  EXPECT_NE(world.Find("second object"), nullptr);
  EXPECT_EQ(world.Find("first object"), nullptr);
}

// The width is minWidht plus the value, held between 0 and 1, times the difference: 0.5 gives 100
// + 0.5 × 200 = 200, and 1.5 gives 300. Only the width is limited; value() still returns 1.5 or
// -1.
TEST_F(SceneLoadingTest, BarWidthFollowsTheValueLimitedToOneAndReadsBackAsGiven) {
  bar->minWidht = 100;
  bar->maxWidht = 300;
  struct Case {
    float value, width;
  };
  for (Case c : {Case{0.5f, 200}, Case{1.5f, 300}, Case{-1.0f, 100}, Case{0.0f, 100}}) {
    bar->SetValue(c.value);
    EXPECT_FLOAT_EQ(bar->value(), c.value);
    EXPECT_FLOAT_EQ(bar->GetComponent<ui::RectTransform>()->rect().width, c.width) << c.value;
  }
  auto* fill = world.CreateGameObject("fill")->AddComponent<ui::Image>();
  fill->SetType(ui::ImageType::Filled);
  auto* fillBar = fill->gameObject().AddComponent<BarFillUI>();
  fillBar->SetFillImage(fill);
  fillBar->SetValue(0.25f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(fillBar->value(), 0.25f);
}

TEST_F(SceneLoadingTest, ByIndexWithoutABarLoadsAndRemovesTheScreenLater) {
  // loadOnstar makes the component start the load by itself, so its fields have to be set before
  // it becomes active.
  auto* loader = AddConfigured<LoadSceneBarIndex>(*screen, [&](LoadSceneBarIndex& load) {
    load.indexScene = 1;  // "second", registered after "first"
    load.timeToStar = 0.5f;
    load.loadOnstar = true;
    load.root = screen;
  });
  Ref<GameObject> root = screen;
  ASSERT_NE(loader, nullptr);
  world.StepFrames(64, kLoadingFrame);  // 0.5 s wait and about ten frames of loading
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
  EXPECT_TRUE(root);
  // By now 4.06 s have passed, 3.06 of them since the root was last seen. The raw pointers screen
  // and bar must not be used once it is gone.
  world.StepFrames(3 * 64 + 4, kLoadingFrame);
  EXPECT_FALSE(root);
}

TEST_F(SceneLoadingTest, AnUnknownSceneIsRefusedWithAnErrorAndNothingChanges) {
  auto* loader = screen->AddComponent<LoadeScene>();
  loader->sceneName = "nowhere";
  loader->timeToStar = 0;
  // Opened before the call, so that an error logged at once is caught.
  LogCapture log;
  loader->LoadScene();
  world.StepFrames(20, kLoadingFrame);
  EXPECT_TRUE(log.Contains("nowhere"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
}

}  // namespace
