/*
 * Holds the scene registry and load queue of the current world and offers them as free functions.
 * A load by name is resolved to a build index, checked and queued; EndFrame later counts down its
 * frames and hands it to LoadNow, which creates the scene, makes it active, runs its builder and
 * raises the loaded notification. LoadSceneNow skips the queue. Apart from sceneLoaded and
 * SetActiveScene, the functions need a running world and throw std::logic_error without one.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {
SceneLoader& Loader() {
  World* world = World::Current();
  if (!world) throw std::logic_error("no world is running");
  return world->GetOrAddSystem<SceneLoader>(*world);
}

// One list serves the whole process, so listeners stay subscribed when the current world changes.
Notification<Scene&>& LoadedNotification() {
  static Notification<Scene&> loaded;
  return loaded;
}
}  // namespace

int SceneLoader::Register(std::string name, SceneBuilder builder) {
  int existing = IndexOf(name);
  // Registering a known name again keeps its index and swaps the builder. Queued loads hold only
  // the index, so they run the new builder.
  if (existing >= 0) {
    entries_[size_t(existing)].builder = std::move(builder);
    return existing;
  }
  entries_.push_back({std::move(name), std::move(builder)});
  return int(entries_.size()) - 1;
}

int SceneLoader::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) return int(i);
  }
  return -1;
}

const std::string& SceneLoader::NameOf(int buildIndex) const {
  // Static, so the reference returned for a bad index stays valid.
  static const std::string none;
  return buildIndex >= 0 && buildIndex < count() ? entries_[size_t(buildIndex)].name : none;
}

Scene* SceneLoader::LoadNow(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= count()) return nullptr;
  if (mode == LoadSceneMode::Single) {
    Scene* persistent = &world_.persistentScene();
    // Collected before the new scene exists, so that scene can't end up among those to close. The
    // persistent scene is left out and survives a Single load.
    std::vector<Scene*> closing;
    for (auto& scene : world_.scenes()) {
      if (scene.get() != persistent) closing.push_back(scene.get());
    }
    Scene& fresh = world_.CreateScene(entries_[size_t(buildIndex)].name, buildIndex);
    world_.SetActiveScene(fresh);
    for (Scene* scene : closing) world_.UnloadScene(*scene);
    // Set again after the unloading, because the target below is read back from the world's active
    // scene.
    world_.SetActiveScene(fresh);
  } else {
    Scene& added = world_.CreateScene(entries_[size_t(buildIndex)].name, buildIndex);
    world_.SetActiveScene(added);
  }
  Scene& target = world_.activeScene();
  auto builder = entries_[size_t(buildIndex)].builder;  // a builder may register scenes
  if (builder) builder(target);
  LoadedNotification().Raise(target);
  return &target;
}

// With frames at 0 the scene is built in the next EndFrame. The total is at least 1 because it is
// the divisor for progress.
void SceneLoader::Queue(int buildIndex, LoadSceneMode mode, std::shared_ptr<AsyncOperation> operation, int frames) {
  pending_.push_back({buildIndex, mode, std::move(operation), frames, std::max(frames, 1)});
}

void SceneLoader::EndFrame() {
  if (pending_.empty()) return;
  // The queue is swapped out first, so a load requested by a builder or listener during this pass
  // goes into pending_ and waits for the next EndFrame instead of changing the list being walked.
  std::vector<Pending> work;
  work.swap(pending_);
  for (auto& load : work) {
    AsyncOperation* operation = load.operation.get();
    if (load.framesLeft > 0) {
      --load.framesLeft;
      // With 9 frames, the first pass gives 0.9 * 1 / 9 = 0.1 and the ninth gives 0.9; the tenth
      // builds the scene.
      if (operation) operation->progress_ = 0.9f * float(load.framesTotal - load.framesLeft) / float(load.framesTotal);
      pending_.push_back(load);
      continue;
    }
    // A held load is queued again each frame until the caller sets allowSceneActivation.
    if (operation && !operation->allowSceneActivation) {
      operation->progress_ = 0.9f;
      pending_.push_back(load);
      continue;
    }
    LoadNow(load.buildIndex, load.mode);
    if (operation) {
      // Final values are set before raising, so listeners already read the operation as done.
      operation->progress_ = 1.0f;
      operation->done_ = true;
      operation->completed.Raise(*operation);
    }
  }
}

int SceneManager::Register(std::string name, SceneBuilder builder) {
  return Loader().Register(std::move(name), std::move(builder));
}

int SceneManager::sceneCountInBuildSettings() { return Loader().count(); }

int SceneManager::BuildIndexOf(const std::string& name) { return Loader().IndexOf(name); }

// Logs unknown names here, so callers just test for a negative index.
static int Resolve(const std::string& name) {
  int index = Loader().IndexOf(name);
  if (index < 0) Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
  return index;
}

static bool Valid(int buildIndex) {
  if (buildIndex >= 0 && buildIndex < Loader().count()) return true;
  Log::Error("Cannot load scene: invalid scene build index " + std::to_string(buildIndex));
  return false;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  int index = Resolve(name);
  return index >= 0 && LoadScene(index, mode);
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (!Valid(buildIndex)) return false;
  Loader().Queue(buildIndex, mode, nullptr, 0);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  int index = Resolve(name);
  return index >= 0 ? LoadSceneAsync(index, mode) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (!Valid(buildIndex)) return nullptr;
  auto operation = std::make_shared<AsyncOperation>();
  Loader().Queue(buildIndex, mode, operation, 9);
  return operation;
}

Scene& SceneManager::GetActiveScene() {
  World* world = World::Current();
  if (!world) throw std::logic_error("no world is running");
  return world->activeScene();
}

void SceneManager::SetActiveScene(Scene& scene) { scene.world().SetActiveScene(scene); }

Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
  int index = Resolve(name);
  return index >= 0 ? Loader().LoadNow(index, mode) : nullptr;
}

Notification<Scene&>& SceneManager::sceneLoaded() { return LoadedNotification(); }

}  // namespace engine
