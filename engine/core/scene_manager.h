#pragma once
// Scenes registered by name and build index, loaded at once (at the end of the frame) or over
// several frames with a progress value, replacing the open scenes or added beside them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/notification.h"
#include "engine/core/world.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous load. Progress runs from 0 to 0.9 while loading; the scene is
// activated once allowSceneActivation is true, then progress is 1 and isDone is true.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  // Raised once, after the scene is built and active.
  Notification<AsyncOperation&> completed;

 private:
  friend class SceneLoader;
  float progress_ = 0;
  bool done_ = false;
};

using SceneBuilder = std::function<void(Scene& scene)>;

// The world's scene service; reach it through SceneManager.
class SceneLoader : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::SceneLoading; }
  explicit SceneLoader(World& world) : world_(world) {}
  void EndFrame() override;

  int Register(std::string name, SceneBuilder builder);
  int IndexOf(const std::string& name) const;
  const std::string& NameOf(int buildIndex) const;
  int count() const { return int(entries_.size()); }
  // Builds a registered scene now (outside any frame step: start-up and tests).
  Scene* LoadNow(int buildIndex, LoadSceneMode mode);
  void Queue(int buildIndex, LoadSceneMode mode, std::shared_ptr<AsyncOperation> operation, int frames);

 private:
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  struct Pending {
    int buildIndex;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;
    int framesLeft;
    int framesTotal;
  };
  World& world_;
  std::vector<Entry> entries_;
  std::vector<Pending> pending_;
};

namespace SceneManager {
// Registers a scene builder; returns its build index (registration order, from 0).
int Register(std::string name, SceneBuilder builder);
int sceneCountInBuildSettings();
// Build index of a registered scene, −1 when no scene of that name is registered (no error line).
int BuildIndexOf(const std::string& name);
// Loads by name or build index at the end of the current frame. Unknown names and indexes
// are refused with an error line and return false.
bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
// Loads over several frames (about ten) with progress; null when the scene is unknown.
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
Scene& GetActiveScene();
void SetActiveScene(Scene& scene);
// Builds a registered scene at once; for start-up, before the first frame.
Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
// Raised after a scene has been built and made active.
Notification<Scene&>& sceneLoaded();
}  // namespace SceneManager

}  // namespace engine
