/*
 * Two timers, drained in real time, become one engine time scale. Starting, clearing and draining
 * them all end in Apply, which writes the scale only while the game is not paused.
 */
#include "game/time_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "game/game_manager.h"

namespace discarena {

namespace {
constexpr float kStopped = 0.02f;  // a hit-stop keeps the world barely moving, so nothing jumps after it
}

void TimeEffects::Awake() { instance = engine::Ref<TimeEffects>(this); }

void TimeEffects::OnDestroy() {
  // Only the registered component clears the reference, so a newer one stays registered.
  if (instance.get() == this) instance.Reset();
  if (applied_ && !GameManager::GamePause()) engine::Time::SetTimeScale(1.0f);
}

void TimeEffects::HitStop(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return;
  hitStopLeft_ = std::max(hitStopLeft_, seconds);
  Apply();
}

void TimeEffects::SlowMotion(float scale, float seconds) {
  if (!std::isfinite(seconds) || !std::isfinite(scale) || seconds <= 0) return;
  slowScale_ = std::clamp(scale, 0.0f, 1.0f);
  slowLeft_ = seconds;
  Apply();
}

void TimeEffects::Clear() {
  hitStopLeft_ = slowLeft_ = 0;
  Apply();
}

float TimeEffects::wantedScale() const {
  // Hit-stop wins, yet both timers drain together: 0.1 s of it over 0.5 s of slow motion leaves
  // 0.4 s slowed.
  if (hitStopLeft_ > 0) return kStopped;
  if (slowLeft_ > 0) return slowScale_;
  return 1.0f;
}

void TimeEffects::Update() {
  const float real = engine::Time::unscaledDeltaTime();
  if (GameManager::GamePause()) return;  // effects wait out a pause
  hitStopLeft_ = std::max(0.0f, hitStopLeft_ - real);
  slowLeft_ = std::max(0.0f, slowLeft_ - real);
  Apply();
}

void TimeEffects::Apply() {
  if (GameManager::GamePause()) return;
  if (active()) {
    engine::Time::SetTimeScale(wantedScale());
    applied_ = true;
  } else if (applied_) {
    // Written once per effect, so a scale set elsewhere is not overwritten every idle frame.
    engine::Time::SetTimeScale(1.0f);
    applied_ = false;
  }
}

}  // namespace discarena
