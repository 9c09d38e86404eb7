/*
 * Places its own transform where the highest-priority virtual camera says, blending when that
 * choice changes and adding a fading shake. Each LateUpdate works out the shake offset, then
 * ManualUpdate updates the cameras, has Choose pick one, calls Switch if it differs and writes the
 * pose. state_ keeps the last shown view without the shake, so a blend that starts from it does
 * not inherit the wobble.
 */
#include "engine/camera/camera_brain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
float Curve(BlendStyle style, float t) {
  t = Mathf::Clamp01(t);
  // The ease starts and ends with zero slope: t = 0.25 gives 0.15625.
  return style == BlendStyle::EaseInOut ? t * t * (3 - 2 * t) : t;
}
}  // namespace

float CameraBrain::blendWeight() const {
  if (!blending_ || blendTime_ <= 0) return 1.0f;
  return Curve(blendStyle_, blendElapsed_ / blendTime_);
}

VirtualCamera* CameraBrain::Choose() {
  VirtualCamera* best = nullptr;
  // Oldest activation first, so among equal priorities the latest enabled wins.
  for (VirtualCamera* camera : VirtualCameraRegistry::Of(world()).cameras()) {
    if (!best || camera->priority() >= best->priority()) best = camera;
  }
  return best;
}

void CameraBrain::Switch(VirtualCamera* next) {
  VirtualCamera* previous = active_.get();
  active_ = Ref<VirtualCamera>(next);
  bool cut = !hasState_ || !next || defaultBlend_.style == BlendStyle::Cut || defaultBlend_.time <= 0;
  if (cut) {
    blending_ = false;
    return;
  }
  // Must be read before blending_ is set below. A switch in mid-blend starts from the mixed view
  // last shown, which no single camera holds, so the picture does not jump.
  blendFromSnapshot_ = blending_ || !previous;
  blendFromState_ = state_;
  blendFrom_ = Ref<VirtualCamera>(blendFromSnapshot_ ? nullptr : previous);
  blendStyle_ = defaultBlend_.style;
  blendTime_ = defaultBlend_.time;
  blendElapsed_ = 0;
  blending_ = true;
}

void CameraBrain::ManualUpdate(float deltaTime) {
  deltaTime = std::max(deltaTime, 0.0f);
  // All are updated before the choice, so a camera picked this frame already has a current state.
  for (VirtualCamera* camera : VirtualCameraRegistry::Of(world()).cameras()) camera->UpdateCameraState(deltaTime, aspect_);
  VirtualCamera* best = Choose();
  if (best != active_.get()) Switch(best);
  VirtualCamera* active = active_.get();
  if (!active) return;  // nothing to show: the real camera stays where it is

  CameraState shown = active->state();
  if (blending_) {
    blendElapsed_ += deltaTime;
    if (blendElapsed_ >= blendTime_) {
      blending_ = false;
    } else {
      VirtualCamera* from = blendFrom_.get();
      bool fromLive = from && from->isActiveAndEnabled();
      // A live source camera keeps moving during the blend; once it is gone or disabled, its last
      // stored state stands in.
      const CameraState& start = (!blendFromSnapshot_ && fromLive) ? from->state() : blendFromState_;
      if (!blendFromSnapshot_ && fromLive) blendFromState_ = from->state();  // kept in case it goes away
      shown = CameraState::Lerp(start, shown, Curve(blendStyle_, blendElapsed_ / blendTime_));
    }
  }
  state_ = shown;
  hasState_ = true;
  transform().SetPositionAndRotation(state_.position + shakeOffset_, state_.rotation);
}

void CameraBrain::Shake(float amplitude, float seconds) {
  if (!std::isfinite(amplitude) || !std::isfinite(seconds) || amplitude <= 0 || seconds <= 0) return;
  // Strength left falls linearly: amplitude 1 over 2 s with 0.5 s to go is 0.25. A weaker new
  // shake is dropped, an equal or stronger one replaces it.
  const float now = shakeLeft_ > 0 ? shakeAmplitude_ * shakeLeft_ / shakeTime_ : 0;
  if (amplitude < now) return;
  shakeAmplitude_ = amplitude;
  shakeTime_ = shakeLeft_ = seconds;
}

void CameraBrain::LateUpdate() {
  const Clock& clock = world().clock();
  shakeOffset_ = Vector3::zero();
  if (shakeLeft_ > 0) {
    shakeLeft_ = std::max(0.0f, shakeLeft_ - clock.unscaledDeltaTime);
    shakeClock_ += clock.unscaledDeltaTime;
    const float size = shakeAmplitude_ * shakeLeft_ / shakeTime_;
    // Two incommensurate wobbles across the picture read as a jolt, not a regular buzz.
    const Vector3 right = state_.rotation * Vector3::right(), up = state_.rotation * Vector3::up();
    shakeOffset_ = (right * std::sin(shakeClock_ * 61.0f) + up * std::sin(shakeClock_ * 47.0f + 1.3f)) * size;
  }
  // Comes last because it adds the shakeOffset_ computed above.
  ManualUpdate(ignoreTimeScale_ ? clock.unscaledDeltaTime : clock.deltaTime);
}

}  // namespace engine
