#pragma once
// The director on the real camera's object: each LateUpdate it updates the world's virtual
// cameras, shows the enabled one of highest priority by moving this object's transform to its
// view, and blends with the default blend when the shown camera changes. The renderer's
// camera reads the pose from the transform and the lens from fieldOfView().

#include "engine/camera/camera_state.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

enum class BlendStyle { Cut, EaseInOut, Linear };

struct CameraBlendDefinition {
  BlendStyle style = BlendStyle::EaseInOut;
  float time = 2;  // seconds; 0 or less cuts
};

class CameraBrain : public Component {
 public:
  // Applies to the next change of the shown camera; a blend under way keeps its own curve.
  CameraBlendDefinition& defaultBlend() { return defaultBlend_; }
  const CameraBlendDefinition& defaultBlend() const { return defaultBlend_; }
  void SetDefaultBlend(CameraBlendDefinition blend) { defaultBlend_ = blend; }

  // Width / height of the real camera's picture; portrait 9:16 by default.
  float aspect() const { return aspect_; }
  void SetAspect(float aspect) { aspect_ = aspect > 0 ? aspect : 1.0f; }
  // Blend on unscaled time, so a paused game still finishes a camera move.
  bool ignoreTimeScale() const { return ignoreTimeScale_; }
  void SetIgnoreTimeScale(bool ignore) { ignoreTimeScale_ = ignore; }

  VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
  bool IsBlending() const { return blending_; }
  // 0..1 through the blend under way (eased), 1 when none.
  float blendWeight() const;
  // The view shown by the last update.
  const CameraState& state() const { return state_; }
  float fieldOfView() const { return state_.fieldOfView; }

  // A short shake of the shown view: up to `amplitude` world units across the picture, fading
  // out over `seconds` of real time (it runs on through a paused or stopped clock). A stronger
  // shake replaces a weaker one under way. The director's own view (state()) stays unshaken.
  void Shake(float amplitude, float seconds);
  // The shake's offset this frame, world units.
  Vector3 shakeOffset() const { return shakeOffset_; }

  // What LateUpdate does, with an explicit frame time in seconds.
  void ManualUpdate(float deltaTime);
  void LateUpdate() override;

 private:
  VirtualCamera* Choose();
  void Switch(VirtualCamera* next);

  CameraBlendDefinition defaultBlend_;
  float aspect_ = 9.0f / 16.0f;
  bool ignoreTimeScale_ = false;
  Ref<VirtualCamera> active_;
  bool blending_ = false;
  BlendStyle blendStyle_ = BlendStyle::EaseInOut;
  float blendTime_ = 0;
  float blendElapsed_ = 0;
  Ref<VirtualCamera> blendFrom_;
  CameraState blendFromState_;  // used when the outgoing camera is gone or was itself mid-blend
  bool blendFromSnapshot_ = false;
  CameraState state_;
  bool hasState_ = false;
  float shakeAmplitude_ = 0, shakeTime_ = 0, shakeLeft_ = 0, shakeClock_ = 0;
  Vector3 shakeOffset_;
};

}  // namespace engine
