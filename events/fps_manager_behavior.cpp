#include "events/fps_manager_behavior.h"

#include <limits>

#include "engine/core/time.h"

namespace discarena {

void FpsManagerBehavior::Update() {
  const float frame = engine::Time::deltaTime();
  if (!(frame > 0)) return;
  _lastPeriodFramerate.push_back(1.0f / frame);
  if (int(_lastPeriodFramerate.size()) > NbFrameToComputeFps) _lastPeriodFramerate.pop_front();
  float sum = 0;
  for (float rate : _lastPeriodFramerate) sum += rate;
  // A sum beyond the integer range only comes from absurdly short frames; clamp it.
  const std::int32_t whole = sum >= 2147483648.0f ? std::numeric_limits<std::int32_t>::max() : std::int32_t(sum);
  _currentFps = whole / std::int32_t(_lastPeriodFramerate.size());
  FpsEvent.Raise(_currentFps);
}

}  // namespace discarena
