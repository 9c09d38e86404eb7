/*
 * Runs scenes of game objects frame by frame. Step advances the clock, then drives systems,
 * pending starts, fixed steps, updates, coroutines and rendering in a set order, and frees
 * destroyed objects near the end. Enabled components sit in per-phase lists that stay valid while
 * callbacks enable, disable or destroy others, because removal only blanks a slot until the list
 * is idle. Coroutines live in three lists chosen by what they wait for, and their entries own the
 * coroutine frames. Callbacks go through Guarded, so an exception in one component is logged and
 * the frame goes on. The free functions at the end either use the current world or the object's
 * own.
 */
#include "engine/core/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {

namespace {
// One pointer for the whole process, replaced by a world's constructor, MakeCurrent and Step, so
// worlds that share it must be stepped one at a time.
World* g_current = nullptr;

std::string TypeName(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  // The returned buffer is allocated with malloc and must be released with free. On failure it is
  // null, the raw type name is used instead, and free(nullptr) does nothing.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  return name;
}

void ReportException(const Component& component, const char* where, const char* what) {
  Log::Error(std::string("Exception in ") + where + " of " + TypeName(component) + " on '" +
             component.gameObject().name() + "': " + what);
}
}  // namespace

GameObject* Scene::FindRoot(std::string_view name) const {
  for (auto& root : roots_) {
    if (root->name() == name) return root.get();
  }
  return nullptr;
}

// The earlier current world is remembered before being replaced, so the destructor can hand
// control back to it.
World::World() : previousCurrent_(g_current) {
  scenes_.push_back(std::make_unique<Scene>(*this, "Main", 0));
  g_current = this;
}

World::~World() {
  // Makes StartRoutine refuse new coroutines from the OnDisable and OnDestroy callbacks below;
  // nothing would be left to run or free them.
  tearingDown_ = true;
  World* keep = g_current;
  // Callbacks during teardown may use the free functions, which must reach this world even if
  // another one is current.
  g_current = this;
  // Coroutine frames go first, because their locals may refer to components that are about to be
  // freed.
  DestroyAllRoutines();
  while (!scenes_.empty()) {
    Scene& scene = *scenes_.back();
    for (auto& root : scene.roots_) {
      // Callbacks run for each root while the scene's objects still exist; pop_back then frees
      // them together.
      if (root->activeInHierarchy_) DeactivateTree(*root);
      CallOnDestroy(*root);
    }
    scenes_.pop_back();
  }
  // Systems outlive the scenes, so component callbacks and destructors can still reach them.
  systems_.clear();
  // If another world was current on entry, it stays current; otherwise the one from before this
  // world returns.
  g_current = (keep == this) ? previousCurrent_ : keep;
}

void World::AddSystem(std::unique_ptr<WorldSystem> system) {
  const SystemOrder order = system->order();
  // Inserts before the first system with a greater order, so systems of equal order keep the
  // sequence they were added in.
  auto at = std::find_if(systems_.begin(), systems_.end(),
                         [order](const std::unique_ptr<WorldSystem>& other) { return other->order() > order; });
  systems_.insert(at, std::move(system));
}

template <class Fn>
void World::StepSystems(Fn&& step) {
  // A copy: a system created by another one's step would shift the list under the loop.
  std::vector<WorldSystem*> running;
  // Borrows the member buffer to save an allocation each call. A nested StepSystems finds
  // stepping_ empty and builds its own list, leaving this one untouched.
  running.swap(stepping_);
  running.clear();
  for (auto& system : systems_) running.push_back(system.get());
  for (WorldSystem* system : running) step(*system);
  stepping_.swap(running);
}

std::size_t World::NextSystemSlot() {
  // Shared by all worlds and counting up from 0, so a slot number is handed out once per process.
  // Relaxed order is enough, as only uniqueness matters.
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }

template <class Fn>
void World::Guarded(Component& component, const char* callback, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& error) {
    ReportException(component, callback, error.what());
  } catch (...) {
    ReportException(component, callback, "unknown exception");
  }
}

// ---- scenes and objects ----

Scene& World::CreateScene(std::string name, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>(*this, std::move(name), buildIndex));
  return *scenes_.back();
}

void World::SetActiveScene(Scene& scene) {
  for (size_t i = 0; i < scenes_.size(); ++i) {
    // The persistent scene is never made active, and a scene that belongs to another world matches
    // nothing and changes nothing.
    if (scenes_[i].get() == &scene && &scene != persistent_) activeScene_ = int(i);
  }
}

Scene& World::persistentScene() {
  // Created on first use. Scenes are held by pointer, so growing the list leaves existing Scene
  // references valid.
  if (!persistent_) persistent_ = &CreateScene("DontDestroyOnLoad", -1);
  return *persistent_;
}

void World::DontDestroyOnLoad(GameObject& object) {
  if (object.parent_) return;  // only root objects move between scenes
  Scene& target = persistentScene();
  Scene* from = object.scene_;
  if (from == &target || !from) return;
  for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it) {
    if (it->get() == &object) {
      // Appending to the target cannot upset the iterator, since the two lists differ here. The
      // entry left behind is an empty pointer, which the erase removes.
      target.roots_.push_back(std::move(*it));
      from->roots_.erase(it);
      object.scene_ = &target;
      return;
    }
  }
}

void World::UnloadScene(Scene& scene) {
  for (auto& root : scene.roots_) {
    if (!root->destroying_) {
      if (root->activeInHierarchy_) DeactivateTree(*root);
      CallOnDestroy(*root);
    }
  }
  scene.roots_.clear();
  // The active scene is kept as a pointer because erasing shifts the indexes. With [Main, A, B]
  // and B active at 2, unloading A leaves B to be found again at 1.
  Scene* active = &activeScene();
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; });
  if (it == scenes_.end()) return;
  if (persistent_ == &scene) persistent_ = nullptr;
  scenes_.erase(it);
  // The world keeps at least one scene besides the persistent one, so new root objects have
  // somewhere to go.
  bool hasOrdinary = std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() != persistent_; });
  if (!hasOrdinary) scenes_.insert(scenes_.begin(), std::make_unique<Scene>(*this, "Untitled", -1));
  activeScene_ = 0;
  for (size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].get() == active) activeScene_ = int(i);
  }
  // Index 0 is the fallback when the active scene itself was unloaded. If the persistent scene
  // sits there, the first ordinary one is taken instead.
  if (scenes_[size_t(activeScene_)].get() == persistent_) {
    for (size_t i = 0; i < scenes_.size(); ++i) {
      if (scenes_[i].get() != persistent_) { activeScene_ = int(i); break; }
    }
  }
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  // The raw pointer stays valid after ownership moves into the children or root list, since the
  // object itself does not move.
  GameObject* raw = object.get();
  if (parent) {
    GameObject& owner = parent->gameObject();
    raw->parent_ = &owner;
    raw->scene_ = owner.scene_;
    // Copies the owner's state directly without running activation, so an object made under an
    // inactive parent starts out inactive.
    raw->activeInHierarchy_ = owner.activeInHierarchy_;
    owner.children_.push_back(std::move(object));
  } else {
    Scene& scene = activeScene();
    raw->scene_ = &scene;
    raw->activeInHierarchy_ = true;
    scene.roots_.push_back(std::move(object));
  }
  return raw;
}

// Depth first, with an object tested before its children. An inactive object hides its whole
// subtree from the search.
static GameObject* FindIn(const GameObject& object, std::string_view name) {
  if (!object.activeInHierarchy()) return nullptr;
  if (object.name() == name) return const_cast<GameObject*>(&object);
  for (auto& child : object.children()) {
    if (GameObject* found = FindIn(*child, name)) return found;
  }
  return nullptr;
}

GameObject* World::Find(std::string_view name) const {
  for (auto& scene : scenes_) {
    for (auto& root : scene->roots_) {
      if (GameObject* found = FindIn(*root, name)) return found;
    }
  }
  return nullptr;
}

// ---- lifecycle ----

void World::Awaken(Component& component) {
  // Set before the call, so activation triggered from inside Awake does not run it a second time.
  component.awoken_ = true;
  Guarded(component, "Awake", [&] { component.Awake(); });
}

void World::Enable(Component& component) {
  component.listening_ = true;
  for (int phase = 0; phase < Component::PhaseCount; ++phase) {
    if (component.phases_ & (1u << phase)) {
      PhaseList& list = phases_[phase];
      // The component remembers its index in each phase list, which lets Disable clear the entry
      // without searching.
      component.slots_[phase] = int(list.items.size());
      list.items.push_back(&component);
    }
  }
  Guarded(component, "OnEnable", [&] { component.OnEnable(); });
  // OnEnable may have disabled the component again, so listening_ is checked afresh. startQueued_
  // prevents a second entry when it is switched off and on before Start has run.
  if (!component.started_ && !component.startQueued_ && component.listening_) {
    component.startQueued_ = true;
    pendingStarts_.push_back(Ref<Component>(&component));
  }
}

void World::Disable(Component& component) {
  component.listening_ = false;
  for (int phase = 0; phase < Component::PhaseCount; ++phase) {
    int slot = component.slots_[phase];
    if (slot >= 0) {
      // Blanked rather than erased, because RunPhase may be walking this list and erasing would
      // shift later components past its index. Compact closes the gap later.
      phases_[phase].items[size_t(slot)] = nullptr;
      phases_[phase].holes = true;
      component.slots_[phase] = -1;
    }
  }
  Guarded(component, "OnDisable", [&] { component.OnDisable(); });
}

void World::SetActiveFlags(GameObject& object, bool active) {
  object.activeInHierarchy_ = active;
  // A child is active when everything above it is active and its own switch is on, so one inactive
  // object turns off all below it.
  for (auto& child : object.children()) SetActiveFlags(*child, active && child->activeSelf());
}

void World::ActivateTree(GameObject& object) {
  // Flags for the whole tree are set before any callback runs, so an Awake that looks at a child
  // or sibling sees its final state.
  SetActiveFlags(object, true);
  RunActivation(object);
}

void World::RunActivation(GameObject& object) {
  if (!object.destroying_ && !object.UnderConstruction()) {
    // Walks by index and rereads the size, because callbacks may add components and move the
    // vector's storage.
    for (size_t i = 0; i < object.components_.size(); ++i) {
      if (!object.activeInHierarchy_) return;  // a callback deactivated the object
      Component& component = *object.components_[i];
      if (component.destroying_) continue;
      if (!component.awoken_) Awaken(component);
      // Checked again after Awake, which may have disabled or destroyed the component or
      // deactivated its object.
      if (component.enabled_ && !component.listening_ && !component.destroying_ && object.activeInHierarchy_)
        Enable(component);
    }
  }
  for (size_t i = 0; i < object.children_.size(); ++i) {
    GameObject& child = *object.children_[i];
    if (child.activeInHierarchy_) RunActivation(child);
  }
}

// Stops coroutines and runs OnDisable but leaves the active flags alone. Destroy relies on this to
// keep the object readable until it is freed.
void World::DisableTree(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    component.StopAllCoroutines();
    if (component.listening_) Disable(component);
  }
  for (size_t i = 0; i < object.children_.size(); ++i) DisableTree(*object.children_[i]);
}

void World::DeactivateTree(GameObject& object) {
  // Callbacks come before the flags change, so OnDisable still sees the object as active.
  DisableTree(object);
  SetActiveFlags(object, false);
}

void World::RunPendingStarts() {
  while (!pendingStarts_.empty()) {
    std::vector<Ref<Component>> starting;
    // Swapping out the batch lets a Start enable further components; they land in the emptied
    // queue and the outer loop starts them in this same call.
    starting.swap(pendingStarts_);
    for (auto& ref : starting) {
      Component* component = ref.get();
      if (!component) continue;
      component->startQueued_ = false;
      // A component disabled while waiting is skipped. Its startQueued_ is already cleared, so
      // enabling it again queues it anew.
      if (component->started_ || !component->listening_) continue;
      component->started_ = true;
      Guarded(*component, "Start", [&] { component->Start(); });
    }
  }
}

void World::Compact(PhaseList& list, Component::Phase phase) {
  size_t kept = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    Component* component = list.items[i];
    if (!component) continue;
    // Slots must follow the move or Disable would blank the wrong entry: [A, null, B] becomes [A,
    // B] and B's slot goes from 2 to 1.
    component->slots_[phase] = int(kept);
    list.items[kept++] = component;
  }
  list.items.resize(kept);
  list.holes = false;
}

void World::RunPhase(Component::Phase phase) {
  PhaseList& list = phases_[phase];
  // Compacting waits until no pass is walking the list. The counter, rather than a flag, covers a
  // phase run from inside one of its own callbacks.
  if (list.holes && list.iterating == 0) Compact(list, phase);
  ++list.iterating;
  const size_t count = list.items.size();  // components enabled during the pass start next pass
  for (size_t i = 0; i < count; ++i) {
    Component* component = list.items[i];
    // Empty slots belong to components disabled since the last compaction. Those without started_
    // wait until RunPendingStarts has called their Start.
    if (!component || !component->started_) continue;
    switch (phase) {
      case Component::FixedPhase: Guarded(*component, "FixedUpdate", [&] { component->FixedUpdate(); }); break;
      case Component::UpdatePhase: Guarded(*component, "Update", [&] { component->Update(); }); break;
      case Component::LatePhase: Guarded(*component, "LateUpdate", [&] { component->LateUpdate(); }); break;
      default: break;
    }
  }
  --list.iterating;
  if (list.holes && list.iterating == 0) Compact(list, phase);
}

// ---- destruction ----

void World::Destroy(GameObject* object, float seconds) {
  if (!object || object->destroying_) return;
  if (seconds > 0) {
    // The due time follows the scaled clock, so a slower time scale delays the destruction too.
    // The Ref copes with the object being freed earlier by other means.
    delayedDestroys_.push_back({Ref<GameObject>(object), clock_.time + seconds});
    return;
  }
  // Disable callbacks run at once; the object stays readable until the end of the frame.
  DisableTree(*object);
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* current = stack.back();
    stack.pop_back();
    // Marks the whole subtree, so activation skips it and later Destroy calls on any part do
    // nothing. Just the top object is queued, since freeing it frees its children.
    current->destroying_ = true;
    for (auto& child : current->children_) stack.push_back(child.get());
  }
  destroyQueue_.push_back(Ref<GameObject>(object));
}

void World::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->StopAllCoroutines();
  if (component->listening_) Disable(*component);
  component->destroying_ = true;
  componentDestroyQueue_.push_back(Ref<Component>(component));
}

void World::CallOnDestroy(GameObject& object) {
  // Children are told before their parent, so a parent's OnDestroy runs after those of everything
  // below it. Components that never awoke get no OnDestroy.
  for (size_t i = 0; i < object.children_.size(); ++i) CallOnDestroy(*object.children_[i]);
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    component.StopAllCoroutines();
    if (component.listening_) Disable(component);
    if (component.awoken_) {
      component.awoken_ = false;  // OnDestroy runs once
      Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
  }
}

void World::FreeObject(GameObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : object.scene()->roots_;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() == &object) {
      // Ownership moves out before the erase, so the sibling list is already in order when the
      // object's destructors run.
      std::unique_ptr<GameObject> owned = std::move(*it);
      siblings.erase(it);
      return;  // `owned` frees the object, its components and children here
    }
  }
}

void World::DestroyComponentNow(Component& component) {
  component.StopAllCoroutines();
  if (component.listening_) Disable(component);
  component.destroying_ = true;
  if (component.awoken_) {
    component.awoken_ = false;
    Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
  }
  auto& list = component.gameObject_->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &component) {
      // Keeps the listener counts on the object and the world in step with the components that
      // remain.
      if (component.phases_ & Component::TriggerStayFlag) {
        --component.gameObject_->triggerStayListeners_;
        --triggerStayListeners_;
      }
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      return;
    }
  }
}

// Frees the object before returning, so a caller's plain pointer to it must not be used
// afterwards. Destroy is the form that waits for the end of the frame.
void World::DestroyImmediate(GameObject* object) {
  if (!object) return;
  if (object->activeInHierarchy_) DeactivateTree(*object);
  CallOnDestroy(*object);
  FreeObject(*object);
}

void World::DestroyImmediate(Component* component) {
  if (component) DestroyComponentNow(*component);
}

void World::FlushDestroys() {
  if (!delayedDestroys_.empty()) {
    // Due entries are collected first, because Destroy runs OnDisable callbacks that may add
    // delayed entries and invalidate the iterator. The small tolerance absorbs rounding in the
    // summed clock.
    std::vector<DelayedDestroy> due;
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
      if (!it->object) {
        it = delayedDestroys_.erase(it);
      } else if (clock_.time >= it->dueTime - 1e-9) {
        due.push_back(*it);
        it = delayedDestroys_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& entry : due) Destroy(entry.object.get());
  }
  // OnDestroy may destroy more; keep going until the queues are empty (bounded for safety).
  for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
    std::vector<Ref<Component>> components;
    // Each round takes the queue as it stands; anything a callback adds waits for the next round,
    // or for the next flush once 64 rounds have run.
    components.swap(componentDestroyQueue_);
    for (auto& ref : components) {
      if (Component* component = ref.get()) DestroyComponentNow(*component);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyQueue_);
    for (auto& ref : objects) {
      if (GameObject* object = ref.get()) {
        CallOnDestroy(*object);
        // OnDestroy may itself have freed the object through DestroyImmediate, so the reference is
        // tested again before freeing.
        if (ref) FreeObject(*object);
      }
    }
  }
}

// ---- application events ----

static void CollectComponents(GameObject& object, std::vector<Ref<Component>>& out) {
  if (!object.activeInHierarchy()) return;
  // Gathers references before any callback runs, so a callback may destroy objects or change the
  // lists; a component freed meanwhile reads as null and is skipped.
  for (auto& component : object.components()) out.push_back(Ref<Component>(component.get()));
  for (auto& child : object.children()) CollectComponents(*child, out);
}

void World::SendApplicationPause(bool paused) {
  std::vector<Ref<Component>> all;
  for (auto& scene : scenes_)
    for (auto& root : scene->roots_) CollectComponents(*root, all);
  for (auto& ref : all) {
    if (Component* component = ref.get(); component && component->awoken_) {
      Guarded(*component, "OnApplicationPause", [&] { component->OnApplicationPause(paused); });
    }
  }
}

void World::Quit() {
  if (quitting_) return;
  // Set before the callbacks, so calling Quit from OnApplicationQuit returns at once.
  quitting_ = true;
  std::vector<Ref<Component>> all;
  for (auto& scene : scenes_)
    for (auto& root : scene->roots_) CollectComponents(*root, all);
  for (auto& ref : all) {
    if (Component* component = ref.get(); component && component->awoken_) {
      Guarded(*component, "OnApplicationQuit", [&] { component->OnApplicationQuit(); });
    }
  }
}

// ---- frame ----

void World::StepFrames(int count, float seconds) {
  for (int i = 0; i < count; ++i) Step(seconds);
}

void World::Step(float seconds) {
  // Free functions used in this frame's callbacks must act on this world, even if another one was
  // stepped last.
  g_current = this;
  ++stepIndex_;
  Clock& c = clock_;
  float frame = std::max(seconds, 0.0f);
  c.realtime += frame;
  // The cap keeps one long stall from becoming a huge step. With a maximum of 0.1 and a time scale
  // of 2, a 0.5 second frame adds 0.5 to realtime, 0.1 to unscaledTime and 0.2 to time.
  c.unscaledDeltaTime = std::min(frame, c.maximumDeltaTime);
  c.deltaTime = c.unscaledDeltaTime * c.timeScale;
  c.time += c.deltaTime;
  c.unscaledTime += c.unscaledDeltaTime;

  StepSystems([](WorldSystem& system) { system.BeforeFrame(); });
  RunPendingStarts();

  c.fixedAccumulator += c.deltaTime;
  int steps = 0;
  // Whole fixed steps are taken from the saved-up time: with a step of 0.02 and 0.05 saved, two
  // run and 0.01 carries over. The tolerance stops rounding from costing a step, and at most 16
  // run per frame, with the rest kept.
  while (c.fixedAccumulator >= double(c.fixedDeltaTime) - 1e-9 && steps < 16) {
    c.fixedAccumulator -= c.fixedDeltaTime;
    c.fixedTime += c.fixedDeltaTime;
    c.inFixedTimeStep = true;
    // Objects created in the previous fixed step get their Start before their first FixedUpdate.
    RunPendingStarts();
    RunPhase(Component::FixedPhase);
    RunRoutines(fixedRoutines_, false);
    StepSystems([&c](WorldSystem& system) { system.FixedStep(c.fixedDeltaTime); });
    c.inFixedTimeStep = false;
    ++steps;
  }
  // The tolerance above can take the accumulator a hair below zero.
  if (c.fixedAccumulator < 0) c.fixedAccumulator = 0;

  RunPendingStarts();
  RunPhase(Component::UpdatePhase);
  StepSystems([&c](WorldSystem& system) { system.AfterUpdate(c.deltaTime); });
  // After Update and before LateUpdate, so routines see this frame's updates and LateUpdate sees
  // what the routines changed.
  RunRoutines(frameRoutines_, true);
  StepSystems([&c](WorldSystem& system) { system.Animate(c.deltaTime); });
  RunPhase(Component::LatePhase);
  StepSystems([](WorldSystem& system) { system.Render(); });
  RunRoutines(endOfFrameRoutines_, false);
  // Stopped coroutine frames are freed before FlushDestroys frees the components that own them.
  SweepStoppedRoutines();
  FlushDestroys();
  StepSystems([](WorldSystem& system) { system.EndFrame(); });
  ++c.frameCount;
}

// ---- routines ----

void detail::SetWait(RoutineEntry* entry, co::coroutine_handle<> leaf, WaitKind kind, double seconds) {
  if (!entry) return;
  World* world = World::Current();
  // The leaf is the coroutine that actually suspended, possibly nested inside the root, and it is
  // the one resumed later.
  entry->leaf = leaf;
  entry->wait = kind;
  entry->suspendFrame = world ? world->stepIndex_ : 0;
  if (world) {
    // Seconds follows the scaled, capped clock, while SecondsRealtime follows full elapsed time
    // and so keeps running when the time scale is 0.
    if (kind == WaitKind::Seconds) entry->resumeAt = world->clock_.time + seconds;
    if (kind == WaitKind::SecondsRealtime) entry->resumeAt = world->clock_.realtime + seconds;
  }
}

void detail::SetWaitUntil(RoutineEntry* entry, co::coroutine_handle<> leaf, std::function<bool()> until) {
  if (!entry) return;
  World* world = World::Current();
  entry->leaf = leaf;
  entry->wait = WaitKind::Until;
  entry->until = std::move(until);
  entry->suspendFrame = world ? world->stepIndex_ : 0;
}

Coroutine World::StartRoutine(Component& owner, Routine routine) {
  if (!routine) return {};
  if (tearingDown_ || owner.destroying_ || !owner.gameObject().activeInHierarchy()) {
    Log::Warning("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
                 "' is inactive!");
    return {};  // `routine` frees the frame
  }
  auto entry = std::make_unique<detail::RoutineEntry>();
  Routine::Handle handle = routine.Release();
  // Release gives up the frame's ownership, so from here whoever drops the entry must destroy its
  // root first; the entry's other users all follow this.
  handle.promise().entry = entry.get();
  entry->root = handle;
  entry->leaf = handle;
  entry->owner = &owner;
  entry->control = std::make_shared<RoutineControl>();
  // Drops controls of ended routines once 32 have gathered, so a component that keeps starting
  // short routines does not grow the list without end.
  if (owner.routines_.size() >= 32) {
    std::erase_if(owner.routines_, [](auto& c) { return c->stopped || c->finished; });
  }
  owner.routines_.push_back(entry->control);
  Coroutine result(entry->control);
  // Runs the routine at once, up to its first wait. The result is made beforehand because the
  // entry is moved away here, and the routine may already be finished when the caller gets it.
  ResumeEntry(std::move(entry));
  return result;
}

void World::FinishEntry(detail::RoutineEntry& entry) {
  entry.control->finished = true;
  auto root = Routine::Handle::from_address(entry.root.address());
  // The exception is stored in the promise, which lives in the coroutine frame, so it must be read
  // and reported before the frame is destroyed.
  if (std::exception_ptr error = root.promise().exception) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      ReportException(*entry.owner, "routine", e.what());
    } catch (...) {
      ReportException(*entry.owner, "routine", "unknown exception");
    }
  }
  entry.root.destroy();
}

void World::ResumeEntry(std::unique_ptr<detail::RoutineEntry> entry) {
  // Cleared so that a value still None after the resume shows that no new wait was set, which
  // counts as finished.
  entry->wait = WaitKind::None;
  entry->leaf.resume();
  // A routine stopped from within its own run cannot have its frame destroyed while executing, so
  // that is left until control returns here.
  if (entry->control->stopped) {
    --stoppedRoutines_;
    entry->root.destroy();
    return;
  }
  if (entry->wait == WaitKind::Done || entry->wait == WaitKind::None) {
    FinishEntry(*entry);
    return;
  }
  PlaceEntry(std::move(entry));
}

void World::PlaceEntry(std::unique_ptr<detail::RoutineEntry> entry) {
  switch (entry->wait) {
    case WaitKind::FixedUpdate: fixedRoutines_.push_back(std::move(entry)); break;
    case WaitKind::EndOfFrame: endOfFrameRoutines_.push_back(std::move(entry)); break;
    // Plain next-frame waits, timed waits and conditions share this list, and RunRoutines tells
    // them apart.
    default: frameRoutines_.push_back(std::move(entry)); break;
  }
}

void World::RunRoutines(EntryList& list, bool frameWaits) {
  if (list.empty()) return;
  EntryList running;
  // Routines that wait again go into the emptied list and are seen on the next pass. Without the
  // swap, one that keeps waiting for the end of the frame would loop forever here.
  running.swap(list);
  const std::int64_t frame = stepIndex_;
  for (auto& entry : running) {
    if (entry->control->stopped) {
      --stoppedRoutines_;
      entry->root.destroy();
      continue;
    }
    bool ready = true;
    if (frameWaits) {
      // A routine suspended in step 7 is not ready in step 7, even if its time is up; it gets its
      // first chance in step 8.
      ready = frame > entry->suspendFrame;
      if (ready && entry->wait == WaitKind::Seconds) ready = clock_.time >= entry->resumeAt - 1e-7;
      if (ready && entry->wait == WaitKind::SecondsRealtime) ready = clock_.realtime >= entry->resumeAt - 1e-7;
      if (ready && entry->wait == WaitKind::Until) {
        try {
          ready = entry->until();
        } catch (const std::exception& e) {
          ReportException(*entry->owner, "routine condition", e.what());
          // A condition that throws ends its routine, so the error is logged once instead of every
          // frame.
          entry->control->finished = true;
          entry->root.destroy();
          continue;
        }
      }
    }
    if (ready) {
      ResumeEntry(std::move(entry));
    } else {
      list.push_back(std::move(entry));
    }
  }
}

void World::SweepStoppedRoutines() {
  // The count of stopped routines spares frames without any from walking all three lists.
  if (stoppedRoutines_ <= 0) return;
  for (EntryList* list : {&frameRoutines_, &fixedRoutines_, &endOfFrameRoutines_}) {
    std::erase_if(*list, [&](std::unique_ptr<detail::RoutineEntry>& entry) {
      if (!entry->control->stopped) return false;
      --stoppedRoutines_;
      entry->root.destroy();
      return true;
    });
  }
  stoppedRoutines_ = std::max(stoppedRoutines_, 0);
}

void World::DestroyAllRoutines() {
  for (EntryList* list : {&frameRoutines_, &fixedRoutines_, &endOfFrameRoutines_}) {
    EntryList doomed;
    // The list is emptied before frames are destroyed, so destructors of their locals cannot
    // disturb the loop.
    doomed.swap(*list);
    for (auto& entry : doomed) {
      entry->control->stopped = true;
      entry->root.destroy();
    }
  }
  stoppedRoutines_ = 0;
}

// Includes stopped routines whose frames have not been freed yet.
int World::routineCount() const {
  return int(frameRoutines_.size() + fixedRoutines_.size() + endOfFrameRoutines_.size());
}

// ---- free functions on the current world ----

static World& CurrentWorld() {
  World* world = World::Current();
  if (!world) throw std::logic_error("no world is running");
  return *world;
}

static GameObject* Build(const Prefab& prefab, Transform* parent, const Vector3* position, const Quaternion* rotation) {
  World& world = CurrentWorld();
  GameObject* object = world.CreateGameObject(prefab.name, parent);
  // Placed before the build function runs, so Awake and OnEnable already see the final position. A
  // caller that passes a position must pass a rotation as well.
  if (position) object->transform().SetPositionAndRotation(*position, *rotation);
  world.BuildPrefab(*object, prefab);
  return object;
}

void World::BuildPrefab(GameObject& object, const Prefab& prefab) {
  // Holds back activation while the build function adds components, so the first Awake can find
  // all the others on the object.
  object.constructing_ = true;
  try {
    if (prefab.build) prefab.build(object);
  } catch (...) {
    object.constructing_ = false;
    // A half-built object is removed at once, and the caller gets the original exception.
    DestroyImmediate(&object);
    throw;
  }
  object.constructing_ = false;
  // Under an inactive parent, or when the build switched the object off, no callbacks run now.
  if (object.activeSelf_ && (!object.parent_ || object.parent_->activeInHierarchy_)) ActivateTree(object);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return Build(prefab, parent, nullptr, nullptr); }

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  return Build(prefab, parent, &position, &rotation);
}

GameObject* NewGameObject(std::string name, Transform* parent) {
  return CurrentWorld().CreateGameObject(std::move(name), parent);
}

// These go through the object's own world, not the current one, and ignore null.
void Destroy(GameObject* object) { if (object) object->world().Destroy(object); }
void Destroy(GameObject* object, float seconds) { if (object) object->world().Destroy(object, seconds); }
void Destroy(Component* component) { if (component) component->world().Destroy(component); }
void DestroyImmediate(GameObject* object) { if (object) object->world().DestroyImmediate(object); }
void DestroyImmediate(Component* component) { if (component) component->world().DestroyImmediate(component); }

}  // namespace engine
