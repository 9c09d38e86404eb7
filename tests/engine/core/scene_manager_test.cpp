/*
 * Tests scene loading by name, by index and asynchronously. A scene is registered with a builder,
 * and loading it calls that builder, which creates the scene's objects in the World. LoadSceneNow
 * acts at once, while LoadScene and LoadSceneAsync take effect through later steps, so the tests
 * look for named root objects before and after stepping.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

using namespace engine;

namespace {

// Counts its own destruction through a pointer, so the count outlives the component.
struct Marker : Component {
  int* destroyed = nullptr;
  void OnDestroy() override {
    if (destroyed) ++*destroyed;
  }
};

TEST(SceneManager, LoadsByNameAndIndexReplacingOrAdding) {
  World world;
  int builtMenu = 0;
  SceneManager::Register("menu", [&](Scene& scene) {
    ++builtMenu;
    world.CreateGameObject("menu-root");
  });
  int gameIndex = SceneManager::Register("game", [&](Scene&) { world.CreateGameObject("game-root"); });
  // Indices follow the order of registration from 0: menu is 0, game is 1.
  EXPECT_EQ(gameIndex, 1);
  SceneManager::LoadSceneNow("menu");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");

  int destroyed = 0;
  world.Find("menu-root")->AddComponent<Marker>()->destroyed = &destroyed;
  GameObject* kept = world.CreateGameObject("kept");
  // Exempts the object from the replacement below, which destroys menu-root.
  world.DontDestroyOnLoad(*kept);
  Ref<GameObject> keptRef = kept;

  EXPECT_TRUE(SceneManager::LoadScene(gameIndex));
  EXPECT_NE(world.Find("menu-root"), nullptr);  // takes effect at the end of the frame
  world.Step(1.0f / 60);
  EXPECT_EQ(world.Find("menu-root"), nullptr);
  EXPECT_EQ(destroyed, 1);
  EXPECT_NE(world.Find("game-root"), nullptr);
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);

  SceneManager::LoadScene("menu", LoadSceneMode::Additive);
  world.Step(1.0f / 60);
  EXPECT_NE(world.Find("game-root"), nullptr);
  EXPECT_NE(world.Find("menu-root"), nullptr);

  // Reloading the active scene builds it again.
  SceneManager::LoadScene(SceneManager::GetActiveScene().name());
  world.Step(1.0f / 60);
  // Built by LoadSceneNow, by the additive load and by this reload. The third build shows that the
  // additive load had made menu the active scene.
  EXPECT_EQ(builtMenu, 3);
  EXPECT_EQ(world.Find("game-root"), nullptr);
}

TEST(SceneManager, AsyncLoadReportsProgressAndCompletes) {
  World world;
  SceneManager::Register("level", [&](Scene&) { world.CreateGameObject("level-root"); });
  auto operation = SceneManager::LoadSceneAsync("level");
  ASSERT_TRUE(operation);
  operation->allowSceneActivation = false;
  int completions = 0;
  operation->completed.Subscribe([&](AsyncOperation&) { ++completions; });
  // Starts below any progress value, so the first comparison holds and the later ones check that
  // progress never falls.
  float last = -1;
  for (int i = 0; i < 20; ++i) {
    world.Step(1.0f / 60);
    EXPECT_GE(operation->progress(), last);
    last = operation->progress();
  }
  // With activation withheld, progress stops at 0.9 however many frames pass; allowing it
  // completes the load in a single step.
  EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
  EXPECT_FALSE(operation->isDone());
  operation->allowSceneActivation = true;
  world.Step(1.0f / 60);
  EXPECT_TRUE(operation->isDone());
  EXPECT_FLOAT_EQ(operation->progress(), 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_NE(world.Find("level-root"), nullptr);
}

TEST(SceneManager, UnknownScenesAreRefused) {
  World world;
  LogCapture capture;
  EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
  EXPECT_FALSE(SceneManager::LoadScene(42));
  // The asynchronous form reports refusal with a null operation instead of false.
  EXPECT_EQ(SceneManager::LoadSceneAsync("nowhere"), nullptr);
  EXPECT_TRUE(capture.Contains("nowhere"));
}

}  // namespace
