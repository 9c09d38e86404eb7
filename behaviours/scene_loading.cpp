/*
 * Loads scenes in the background, by name or by build index, and can show the progress on a bar.
 * LoadScene starts a coroutine that waits timeToStar seconds, begins the load and then polls it
 * once a frame. Work due after the load hangs on the operation's completed event rather than on
 * the coroutine, since a single load can close the scene that holds the loading component. There
 * the end actions run first, and then the loaded scene becomes active.
 */
#include "behaviours/scene_loading.h"

#include <exception>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace discarena {

using engine::AsyncOperation;
using engine::LoadSceneMode;

namespace {

// Runs the completion actions, then activates the first open scene the predicate accepts. The
// loading component may be gone by then (a single load closes its scene), so nothing here
// touches it.
void Complete(engine::World& world, const std::vector<std::function<void()>>& actions,
              const std::function<bool(const engine::Scene&)>& isTarget) {
  for (auto& action : actions) {
    if (!action) continue;
    // A throwing action is logged and passed over, so the remaining actions and the scene
    // activation still happen.
    try {
      action();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Scene load action failed: ") + error.what());
    }
  }
  for (auto& scene : world.scenes()) {
    if (isTarget(*scene)) {
      world.SetActiveScene(*scene);
      return;
    }
  }
}

}  // namespace

void BarUI::SetValue(float value) {
  _value = value;
  auto* rect = GetComponent<engine::ui::RectTransform>();
  if (!rect) rect = gameObject().AddComponent<engine::ui::RectTransform>();
  // Clamped, so a value above 1 stays at full width: between 20 and 220, a value of 0.25 gives 70
  // and 1.1 gives 220.
  const float width = minWidht + (maxWidht - minWidht) * engine::Mathf::Clamp01(value);
  rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, width);
}

void BarFillUI::SetFillImage(engine::ui::Image* image) { _fillImage = image; }

void BarFillUI::SetValue(float value) {
  _value = value;
  if (engine::ui::Image* image = _fillImage.get()) image->SetFillAmount(value);
}

void LoadeScene::Start() {
  if (loadOnstar) LoadScene();
}

void LoadeScene::LoadScene() { StartCoroutine(LoadSceneRoutine()); }

std::shared_ptr<AsyncOperation> LoadeScene::BeginLoad() {
  _operation = engine::SceneManager::LoadSceneAsync(sceneName, mode);
  if (!_operation) return nullptr;
  engine::World* scenes = &world();
  // The lambda holds its own copies of the name and the actions plus the world pointer, so it
  // needs nothing from this component, but the world must outlive the load.
  _operation->completed.Subscribe([scenes, actions = endAction, name = sceneName](AsyncOperation&) {
    Complete(*scenes, actions, [&name](const engine::Scene& scene) { return scene.name() == name; });
  });
  return _operation;
}

engine::Routine LoadeScene::LoadSceneRoutine() {
  co_await engine::WaitForSeconds{timeToStar};
  std::shared_ptr<AsyncOperation> operation = BeginLoad();
  if (!operation) co_return;
  while (!operation->isDone()) co_await engine::NextFrame{};
}

engine::Routine LoadeSceneBar::LoadSceneRoutine() {
  co_await engine::WaitForSeconds{timeToStar};
  std::shared_ptr<AsyncOperation> operation = BeginLoad();
  if (!operation) co_return;
  while (!operation->isDone()) {
    // A load reporting 0.9 already shows as full. At progress 1 the bar receives 1.1, which BarUI
    // clamps for its width and BarFillUI hands to its image unchanged.
    if (FloatValue* bar = progressValue.get()) bar->SetValue(operation->progress() + 0.1f);
    co_await engine::NextFrame{};
  }
}

void LoadSceneBarIndex::Start() {
  if (loadOnstar) LoadScene();
}

void LoadSceneBarIndex::LoadScene() { StartCoroutine(LoadSceneRoutine()); }

engine::Routine LoadSceneBarIndex::LoadSceneRoutine() {
  co_await engine::WaitForSeconds{timeToStar};
  std::shared_ptr<AsyncOperation> operation = engine::SceneManager::LoadSceneAsync(indexScene, mode);
  // Without an operation nothing is subscribed: the end actions do not run and the root object
  // stays.
  if (!operation) co_return;
  engine::World* scenes = &world();
  operation->completed.Subscribe([scenes, actions = endAction, index = indexScene](AsyncOperation&) {
    Complete(*scenes, actions, [index](const engine::Scene& scene) { return scene.buildIndex() == index; });
  });
  // The loading screen goes 3 seconds after the load; a delayed destroy still happens when this
  // component's own scene was closed by the load.
  engine::Ref<engine::GameObject> screen = root;
  operation->completed.Subscribe([screen](AsyncOperation&) {
    if (engine::GameObject* object = screen.get()) engine::Destroy(object, 3.0f);
  });
  while (!operation->isDone()) {
    if (FloatValue* bar = progressValue.get()) bar->SetValue(operation->progress() + 0.1f);
    co_await engine::NextFrame{};
  }
}

}  // namespace discarena
