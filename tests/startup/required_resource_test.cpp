/*
 * Steps the required resource loader and the start controller frame by frame in a small world.
 * Fake resources write their names to a journal as their load starts, and a callback collects the
 * outcome of a run, so order, skipping and success can be read afterwards. No result arrives
 * inside the loader's Load call, so a test must step the world before it looks. One test lets the
 * controller drive the loader with its dummy resource up to the menu scene; the last covers
 * missing references and a callback that throws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "startup/dummy_required_resource.h"
#include "startup/required_resource_loader.h"
#include "startup/router.h"
#include "startup/start_application_demo_controller.h"

using namespace engine;
using namespace discarena;

namespace {

// 1/64 is exact in binary floating point, so 64 frames add up to one second without rounding
// error, which the exact frame count of the dummy's loading relies on.
constexpr float kFrame = 1.0f / 64;

// A resource that records its loads; `loads` says whether a load makes it ready.
class CountingResource : public IRequiredResource {
 public:
  // The journal is held by reference and must outlive the resource; here it belongs to the
  // fixture.
  CountingResource(std::vector<std::string>& journal, std::string name, bool ready, bool loads)
      : journal_(journal), name_(std::move(name)), ready_(ready), loads_(loads) {}
  bool NeedToBeLoaded() override { return !ready_; }
  // The name is recorded before the first wait, so the journal shows the order in which loads
  // start. A frame later the resource becomes ready, or, with `loads` false, still reports that it
  // needs loading.
  Routine Load(Ref<ui::Text>) override {
    journal_.push_back(name_);
    co_await NextFrame{};
    ready_ = loads_;
  }

 private:
  std::vector<std::string>& journal_;
  std::string name_;
  bool ready_, loads_;
};

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* object = world.CreateGameObject("loader");
    // The text is assigned in the same builder that adds the loader. A loader added to a plain
    // object without one logs an error at once, as the last test shows.
    world.BuildPrefab(*object, Prefab{"loader", [&](GameObject& root) {
                                        status = root.AddComponent<ui::Text>();
                                        loader = root.AddComponent<RequiredResourceLoader>();
                                        loader->InternalStatusText = status;
                                      }});
  }
  std::shared_ptr<IRequiredResource> Resource(const char* name, bool ready, bool loads = true) {
    return std::make_shared<CountingResource>(journal, name, ready, loads);
  }
  World world;
  ui::Text* status = nullptr;
  RequiredResourceLoader* loader = nullptr;
  std::vector<std::string> journal;
  std::vector<bool> results;
  // Results are appended rather than overwritten, so comparing the whole vector also catches a
  // callback that runs twice.
  std::function<void(bool)> Record() {
    return [this](bool success) { results.push_back(success); };
  }
};

TEST_F(LoaderTest, EmptyAndReadyListsSucceedOneFrameLaterWithoutLoading) {
  loader->Load({}, Record());
  EXPECT_TRUE(results.empty());
  world.Step(kFrame);
  EXPECT_EQ(results, std::vector<bool>{true});

  loader->Load({Resource("a", true), Resource("b", true)}, Record());
  world.StepFrames(3, kFrame);
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  EXPECT_TRUE(journal.empty());
}

// "ready" never enters the journal because it needs no load. "stubborn" loads but stays unready,
// which makes the single result false without stopping "last". Ten frames leave room for three
// loads of one frame each.
TEST_F(LoaderTest, AResourceLeftUnreadyFailsTheRunButTheOthersStillLoadInOrder) {
  loader->Load({Resource("first", false), Resource("stubborn", false, false), Resource("ready", true),
                Resource("last", false)},
               Record());
  world.StepFrames(10, kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "stubborn", "last"}));
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(LoaderTest, TheStartControllerShowsTheDummyLoadingThenOpensTheMenu) {
  SceneManager::Register(Router::kMainDemoScene, [](Scene&) { World::Current()->CreateGameObject("menu root"); });
  auto* start = world.CreateGameObject("start");
  world.BuildPrefab(*start, Prefab{"start", [&](GameObject& root) {
                                     root.AddComponent<StartApplicationDemoController>()->InternalResourceLoader = loader;
                                   }});
  // The Ref tests false once the text is destroyed, so the loop can notice that the start scene is
  // gone, which a plain pointer could not show.
  Ref<ui::Text> text = status;  // goes with the start scene
  std::string last;  // the status when the menu is asked for
  // The status is copied at the moment of the request, since the text may no longer exist after
  // the menu has loaded.
  Router::SetSceneSwitch([&](const std::string& scene) {
    last = text ? text->text() : "";
    SceneManager::LoadScene(scene);
  });
  world.Step(kFrame);  // the controller's first frame starts the loader
  world.Step(kFrame);  // one frame later the dummy begins
  EXPECT_EQ(text->text(), "Dummy Resource ID#1 loading...");
  // Counting starts at 1 because the frame just stepped already showed the loading text. The limit
  // of 200 ends the loop if the menu never opens.
  int loadingFrames = 1;
  while (text && SceneManager::GetActiveScene().name() != Router::kMainDemoScene && loadingFrames < 200) {
    world.Step(kFrame);
    if (text && text->text() == "Dummy Resource ID#1 loading...") ++loadingFrames;
  }
  // The handler captures locals of this test by reference, so it is removed before they go out of
  // scope.
  Router::SetSceneSwitch({});
  EXPECT_EQ(loadingFrames, 64);  // one second
  EXPECT_EQ(last, "Dummy Resource ID#1 loaded!");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), Router::kMainDemoScene);
  EXPECT_NE(world.Find("menu root"), nullptr);
}

TEST_F(LoaderTest, MissingReferencesAndFailuresAreReportedWithTheirMessages) {
  LogCapture log;
  world.CreateGameObject("no text")->AddComponent<RequiredResourceLoader>();
  EXPECT_TRUE(log.Contains("Status text cannot be null."));
  world.CreateGameObject("no loader")->AddComponent<StartApplicationDemoController>();
  EXPECT_TRUE(log.Contains("Resource Loader cannot be null."));
  world.Step(kFrame);  // the controller without a loader does nothing on its first frame

  // An error raised by the completion handler ends the loading routine only: logged, and the
  // frames go on.
  loader->Load({Resource("never", false, false)}, [](bool success) {
    // "never" stays unready after its load, so the run reports false and the handler throws.
    if (!success) throw std::runtime_error("Required resources failed");
  });
  world.StepFrames(4, kFrame);
  EXPECT_TRUE(log.Contains("Required resources failed"));
  // The same loader must accept a new run after the error and finish it in one frame.
  loader->Load({}, Record());
  world.Step(kFrame);
  EXPECT_EQ(results, std::vector<bool>{true});
}

}  // namespace
