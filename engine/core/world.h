#pragma once
// The world runs frames: it owns the scenes, the clock, the per-frame lists of components,
// the routines, the deferred destroys and the engine systems (physics, navigation, drawing…).
//
// Frame order: input → fixed steps (each: FixedUpdate, routines waiting for the physics step,
// physics step, contact callbacks) → Update → routines waiting for the next frame, for time or a
// condition → animation → LateUpdate → render → routines waiting for the end of the frame →
// deferred destroys.

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

class World;

// A loaded scene: a named set of root objects.
class Scene {
 public:
  Scene(World& world, std::string name, int buildIndex) : world_(&world), name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  World& world() const { return *world_; }
  const std::vector<std::unique_ptr<GameObject>>& rootObjects() const { return roots_; }
  int rootCount() const { return int(roots_.size()); }
  // Root object by name, or null.
  GameObject* FindRoot(std::string_view name) const;

 private:
  friend class World;
  friend class Transform;
  World* world_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// Where each engine system steps within the frame, written once for the whole engine. In every
// part of the frame (BeforeFrame, FixedStep, AfterUpdate, Animate, Render, EndFrame) the systems
// run in this order, whatever order they were created in; systems of one rank run in the order
// they were created.
enum class SystemOrder {
  Input,          // BeforeFrame: the frame's pointer and key events, before anyone reads them
  Ui,             // BeforeFrame: layout and hover from this frame's input; EndFrame: labels cleared
  PlatformAnswers,// BeforeFrame: answers of platform services, outside their request calls
  Physics,        // FixedStep: the physics step and its contact callbacks
  Render,         // FixedStep: poses sampled after the physics step moved them; Render: drawing
  Navigation,     // AfterUpdate: agents move after Update
  Tweens,         // Animate: tweened values
  Animation,      // Animate: animators and clip players, clip events fire here
  Audio,          // EndFrame: mixing of the frame's sounds (headless, without a device)
  SceneLoading,   // EndFrame: scene loads asked for during the frame, last
  State,          // steps nothing: state kept per world (screen size, registries, hooks)
};

// An engine service stepped with the frame, at the place its order() gives it.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual SystemOrder order() const = 0;
  virtual void BeforeFrame() {}                 // input
  virtual void FixedStep(float seconds) {}      // physics step and contact dispatch
  virtual void AfterUpdate(float seconds) {}    // agents that move after Update
  virtual void Animate(float seconds) {}        // animation, clip events
  virtual void Render() {}                      // drawing
  virtual void EndFrame() {}                    // after deferred destroys
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that Time, Instantiate and Destroy act on: the latest one created and not yet gone.
  static World* Current();
  void MakeCurrent();

  // Runs one frame of `seconds` real time (clamped to the clock's maximumDeltaTime for the game).
  void Step(float seconds);
  // Runs `count` frames of `seconds` each.
  void StepFrames(int count, float seconds = 1.0f / 60.0f);

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  Scene& activeScene() { return *scenes_[size_t(activeScene_)]; }
  Scene& CreateScene(std::string name, int buildIndex = -1);
  void SetActiveScene(Scene& scene);
  // Frees a scene and everything in it (OnDisable, OnDestroy first). The active scene moves on
  // to another open scene; the last scene is replaced by an empty one.
  void UnloadScene(Scene& scene);
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  // Objects kept across scene changes live here.
  Scene& persistentScene();
  // Moves a root object to the persistent scene so scene changes keep it.
  void DontDestroyOnLoad(GameObject& object);

  // A new empty object, at the root of the active scene or under `parent`.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // First active object with that name, searched depth first through every scene; null if none.
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& scene : scenes_)
      for (auto& root : scene->roots_)
        if (auto* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (auto& scene : scenes_)
      for (auto& root : scene->roots_) {
        auto part = root->GetComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), part.begin(), part.end());
      }
    return found;
  }

  void Destroy(GameObject* object, float seconds = 0);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);

  // Every component of an active object hears OnApplicationPause(paused).
  void SendApplicationPause(bool paused);
  // OnApplicationQuit to every component, then `quitting()` reads true.
  void Quit();
  bool quitting() const { return quitting_; }

  template <class T>
  T* GetSystem() const {
    const std::size_t slot = SystemSlot<T>();
    return slot < systemSlots_.size() ? static_cast<T*>(systemSlots_[slot]) : nullptr;
  }
  template <class T, class... Args>
  T& GetOrAddSystem(Args&&... args) {
    if (T* existing = GetSystem<T>()) return *existing;
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    const std::size_t slot = SystemSlot<T>();
    if (systemSlots_.size() <= slot) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = system.get();
    AddSystem(std::move(system));
    return ref;
  }

  // Runs a prefab's factory on `object`; lifecycle callbacks wait until the tree is complete.
  void BuildPrefab(GameObject& object, const Prefab& prefab);

  // Counts for tests and benchmarks.
  int routineCount() const;
  int pendingDestroyCount() const { return int(destroyQueue_.size()); }
  // Components in this world that override OnTriggerStay (physics sends no stays while none do).
  int triggerStayListeners() const { return triggerStayListeners_; }
  // Rises whenever an object of this world changes layer.
  std::uint32_t layerChanges() const { return layerChanges_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend void detail::SetWait(detail::RoutineEntry*, co::coroutine_handle<>, WaitKind, double);
  friend void detail::SetWaitUntil(detail::RoutineEntry*, co::coroutine_handle<>, std::function<bool()>);

  struct PhaseList {
    std::vector<Component*> items;
    bool holes = false;
    int iterating = 0;
  };
  using EntryList = std::vector<std::unique_ptr<detail::RoutineEntry>>;
  int triggerStayListeners_ = 0;
  std::uint32_t layerChanges_ = 0;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double dueTime;
  };

  // Each system class gets a small number of its own on first use, the same in every world, so a
  // lookup is one index instead of a hash of the type's name. Systems are looked up many times a
  // frame (Screen::width(), the render and navigation systems from their components).
  static std::size_t NextSystemSlot();
  template <class T>
  static std::size_t SystemSlot() {
    static const std::size_t slot = NextSystemSlot();
    return slot;
  }

  // Keeps systems_ sorted by order(), equal ranks in creation order.
  void AddSystem(std::unique_ptr<WorldSystem> system);
  // Runs `step` on every system in order; systems created meanwhile join from the next part.
  template <class Fn>
  void StepSystems(Fn&& step);

  // Lifecycle plumbing used by GameObject and Component.
  void Awaken(Component& component);
  void Enable(Component& component);
  void Disable(Component& component);
  void ActivateTree(GameObject& object);
  void RunActivation(GameObject& object);
  static void SetActiveFlags(GameObject& object, bool active);
  void DisableTree(GameObject& object);
  void DeactivateTree(GameObject& object);
  void RunPhase(Component::Phase phase);
  void RunPendingStarts();
  void Compact(PhaseList& list, Component::Phase phase);
  void FreeObject(GameObject& object);
  void CallOnDestroy(GameObject& object);
  void DestroyComponentNow(Component& component);
  void FlushDestroys();
  template <class Fn>
  void Guarded(Component& component, const char* callback, Fn&& fn);

  // Routines.
  Coroutine StartRoutine(Component& owner, Routine routine);
  void ResumeEntry(std::unique_ptr<detail::RoutineEntry> entry);
  void PlaceEntry(std::unique_ptr<detail::RoutineEntry> entry);
  void FinishEntry(detail::RoutineEntry& entry);
  void RunRoutines(EntryList& list, bool frameWaits);
  void SweepStoppedRoutines();
  void DestroyAllRoutines();

  Clock clock_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  int activeScene_ = 0;
  Scene* persistent_ = nullptr;
  PhaseList phases_[Component::PhaseCount];
  std::vector<Ref<Component>> pendingStarts_;
  EntryList frameRoutines_, fixedRoutines_, endOfFrameRoutines_;
  int stoppedRoutines_ = 0;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> stepping_;  // the systems of the part of the frame running now
  std::vector<WorldSystem*> systemSlots_;  // by SystemSlot<T>(); null where this world has none
  World* previousCurrent_ = nullptr;
  std::int64_t stepIndex_ = 0;  // frames begun; a wait set in step k resumes in step k + 1 or later
  bool quitting_ = false;
  bool tearingDown_ = false;
};

}  // namespace engine
