#pragma once
// A camera pose with its lens: what a virtual camera wants to show and what the director shows.

#include "engine/core/math.h"

namespace engine {

struct CameraState {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60;  // vertical, degrees

  Vector3 forward() const { return rotation * Vector3::forward(); }
  // `t` 0..1 from `a` to `b`.
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
            Mathf::Lerp(a.fieldOfView, b.fieldOfView, t)};
  }
};

// The fraction 0..1 of a gap that damping of `seconds` closes in `deltaTime` (about 95 % of
// it in `seconds`); 1 when there is no damping.
inline float DampFraction(float seconds, float deltaTime) {
  if (seconds <= 0 || deltaTime < 0) return 1.0f;
  return 1.0f - std::exp(-3.0f * deltaTime / seconds);
}

}  // namespace engine
