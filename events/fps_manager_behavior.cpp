/*
 * Keeps a sliding window of per-frame rates fed by Update and hands each new average to the
 * subscribers of FpsEvent. Awake ties the window to scene loads through a token that OnDestroy
 * gives back.
 */
#include "events/fps_manager_behavior.h"

#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace discarena {

void FpsManagerBehavior::Awake() {
  engine::Ref<FpsManagerBehavior> self(this);
  _sceneToken = engine::SceneManager::sceneLoaded().Subscribe([self](engine::Scene&) {
    // The Ref is checked so that a call arriving after the component is gone does nothing.
    if (FpsManagerBehavior* meter = self.get()) meter->StartAfresh();
  });
}

void FpsManagerBehavior::OnDestroy() { engine::SceneManager::sceneLoaded().Unsubscribe(_sceneToken); }

// _currentFps stays as it was, so GetFps returns the old average until the next counted frame.
void FpsManagerBehavior::StartAfresh() {
  _lastPeriodFramerate.clear();
  _settledFor = 0;
}

void FpsManagerBehavior::Update() {
  const float frame = engine::Time::deltaTime();
  // Negated so that a NaN duration is skipped as well.
  if (!(frame > 0)) return;
  if (!settled()) _settledFor += engine::Time::unscaledDeltaTime();
  _lastPeriodFramerate.push_back(1.0f / frame);
  if (int(_lastPeriodFramerate.size()) > NbFrameToComputeFps) _lastPeriodFramerate.pop_front();
  float sum = 0;
  for (float rate : _lastPeriodFramerate) sum += rate;
  // A sum beyond the integer range only comes from absurdly short frames; clamp it.
  const std::int32_t whole =
      sum >= 2147483520.0f ? std::numeric_limits<std::int32_t>::max() : std::int32_t(std::lround(sum));
  // The division truncates: over 20 frames a sum of 1199.6 rounds to 1200 and gives 60, while
  // 1199.4 gives 59.
  _currentFps = whole / std::int32_t(_lastPeriodFramerate.size());
  FpsEvent.Raise(_currentFps);
}

}  // namespace discarena
