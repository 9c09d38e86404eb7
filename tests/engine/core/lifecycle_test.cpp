/*
 * Pins down when the engine calls a component's callbacks and when objects really disappear. Most
 * tests attach a Recorder that writes each callback to a journal owned by the test, step the World
 * and compare the journal with the expected order. Setup callbacks run inside AddComponent on an
 * active object, so a journal attached afterwards misses them. The other tests cover handles,
 * delayed destruction, reparenting and exceptions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// Records every callback it receives, prefixed with its label.
class Recorder : public Component {
 public:
  // Null until a test sets it; callbacks that arrive before that are silently not recorded.
  std::vector<std::string>* journal = nullptr;
  std::string label = "r";
  void Note(const char* what) {
    if (journal) journal->push_back(label + ":" + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class Idle : public Component {};

TEST(Lifecycle, OrderOfFirstFrame) {
  std::vector<std::string> journal;  // outlives the world, which still calls OnDestroy
  World world;
  auto* object = world.CreateGameObject("a");
  auto* recorder = object->AddComponent<Recorder>();
  recorder->journal = &journal;
  // Awake and OnEnable ran inside AddComponent, before the journal was attached.
  EXPECT_TRUE(journal.empty());
  // Start comes first and a single FixedUpdate fits into this step, ahead of Update and
  // LateUpdate.
  world.Step(0.02f);
  std::vector<std::string> expected = {"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"};
  EXPECT_EQ(journal, expected);
  journal.clear();
  Destroy(object);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:OnDisable"}));  // at once
  // OnDestroy is put off to the end of the next step, and none of the update callbacks run in
  // between.
  world.Step(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
}

TEST(Lifecycle, InactiveObjectsAreSkippedAndSetUpOnFirstActivation) {
  std::vector<std::string> journal;  // outlives the world, which still calls OnDestroy
  World world;
  auto* object = world.CreateGameObject("a");
  object->SetActive(false);
  // On an inactive object AddComponent runs no callbacks, so the journal is attached in time to
  // see Awake.
  auto* recorder = object->AddComponent<Recorder>();
  recorder->journal = &journal;
  world.StepFrames(3);
  EXPECT_TRUE(journal.empty());
  object->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  world.Step(1.0f / 60);
  EXPECT_EQ(journal[2], "r:Start");
  journal.clear();
  object->SetActive(false);
  world.StepFrames(2);
  // Deactivation gives one OnDisable and then silence; OnDestroy is absent because the object
  // still exists.
  EXPECT_EQ(journal, (std::vector<std::string>{"r:OnDisable"}));
}

TEST(Lifecycle, PrefabFieldsAreSetBeforeAwake) {
  std::vector<std::string> journal;  // outlives the world, which still calls OnDestroy
  World world;
  // The builder runs before any Awake, which is why the journal and label set here already show up
  // in the first entries.
  Prefab prefab{"thing", [&](GameObject& root) {
                  auto* r = root.AddComponent<Recorder>();
                  r->journal = &journal;
                  r->label = "root";
                  auto* child = NewGameObject("child", &root.transform());
                  auto* c = child->AddComponent<Recorder>();
                  c->journal = &journal;
                  c->label = "child";
                }};
  GameObject* made = Instantiate(prefab, Vector3{1, 2, 3}, Quaternion::identity());
  EXPECT_EQ(made->transform().position(), (Vector3{1, 2, 3}));
  // Awake and OnEnable run as a pair on one object before the next object gets its turn, parent
  // before child.
  EXPECT_EQ(journal, (std::vector<std::string>{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
}

TEST(Lifecycle, HandlesReadEmptyAfterDestroy) {
  Ref<GameObject> objectRef;
  Ref<Idle> componentRef;
  Ref<Transform> childRef;
  {
    // The inner scope ends the world while the three handles live on, so the last check reads a
    // handle whose world is gone.
    World world;
    auto* object = world.CreateGameObject("a");
    auto* child = world.CreateGameObject("b", &object->transform());
    objectRef = object;
    componentRef = object->AddComponent<Idle>();
    childRef = &child->transform();
    Destroy(object);
    EXPECT_TRUE(objectRef);  // still readable until the end of the frame
    world.Step(1.0f / 60);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(childRef);

    auto* other = world.CreateGameObject("c");
    objectRef = other;
    componentRef = other->AddComponent<Idle>();
    // Destroys the component alone and at once, without waiting for a frame; its object stays.
    DestroyImmediate(componentRef.get());
    EXPECT_FALSE(componentRef);
    EXPECT_TRUE(objectRef);
  }
  EXPECT_FALSE(objectRef);  // the world went away with its scene
}

TEST(Lifecycle, DelayedDestroyWaitsForGameTime) {
  World world;
  Ref<GameObject> ref = world.CreateGameObject("a");
  Destroy(ref.get(), 0.5f);
  // 29 frames are about 0.483 s, short of the 0.5 s delay, and 31 are about 0.517 s. Frame 30 is
  // left out because rounding could tip it either way.
  world.StepFrames(29, 1.0f / 60);
  EXPECT_TRUE(ref);
  world.StepFrames(2, 1.0f / 60);
  EXPECT_FALSE(ref);
}

TEST(Lifecycle, ComponentsAddedDuringAPassStartNextPass) {
  std::vector<std::string> journal;  // outlives the world, which still calls OnDestroy
  World world;
  struct Spawner : Component {
    std::vector<std::string>* journal;
    bool done = false;
    void Update() override {
      // Without this flag every Update would add another Recorder.
      if (done) return;
      done = true;
      // The new component's Awake and OnEnable run inside this call, before its journal is set, so
      // the first entry can only come from a later callback.
      auto* r = gameObject().AddComponent<Recorder>();
      r->journal = journal;
      r->label = "late";
    }
  };
  auto* object = world.CreateGameObject("a");
  object->AddComponent<Spawner>()->journal = &journal;
  world.Step(1.0f / 60);
  EXPECT_TRUE(journal.empty());  // no LateUpdate before its Start
  world.Step(1.0f / 60);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "late:Start");
}

TEST(Lifecycle, ReparentingKeepsWorldPlacementOrLocalValues) {
  World world;
  auto* parent = world.CreateGameObject("p");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  auto* child = world.CreateGameObject("c");
  child->transform().SetPosition({0, 0, 5});
  // With true the child keeps its world position, so (0, 0, 5) stays although the parent stands at
  // x 10 and is turned.
  child->transform().SetParent(&parent->transform(), true);
  Vector3 kept = child->transform().position();
  EXPECT_NEAR(kept.z, 5, 1e-4);
  EXPECT_NEAR(kept.x, 0, 1e-4);
  auto* other = world.CreateGameObject("o");
  other->transform().SetLocalPosition({0, 0, 1});
  // With false the local values are kept and the world position follows from the parent: 10 + 1
  // gives x 11.
  other->transform().SetParent(&parent->transform(), false);
  Vector3 moved = other->transform().position();  // local (0,0,1) turned 90° lands on +x
  EXPECT_NEAR(moved.x, 11, 1e-4);
  EXPECT_EQ(parent->transform().childCount(), 2);
  EXPECT_EQ(parent->transform().Find("o"), &other->transform());
}

TEST(Lifecycle, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
  World world;
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  auto* object = world.CreateGameObject("bad");
  // Thrower is added ahead of Counter on the same object, so the count also shows that a failing
  // component does not hold back its neighbour.
  object->AddComponent<Thrower>();
  auto* counter = object->AddComponent<Counter>();
  LogCapture capture;
  world.StepFrames(2);
  EXPECT_EQ(counter->updates, 2);
  EXPECT_TRUE(capture.Contains("boom"));
  EXPECT_TRUE(capture.Contains("'bad'"));
}

}  // namespace
