#pragma once
// 4 × 4 matrices for drawing: column-major (m[column * 4 + row]), as GL reads them.

#include "engine/core/math.h"

namespace engine {

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 Identity() { return {}; }
  // Translation, then rotation, then scale applied to a point (T · R · S).
  static Matrix4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  // Right-handed GL projection looking down −z in view space; fov in degrees (vertical), near > 0.
  static Matrix4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
  // Pixel-space projection: (0, 0) bottom-left to (width, height) top-right.
  static Matrix4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
  // View matrix of a camera at `position` with `rotation` (its forward is +z of the world axes turned).
  static Matrix4 View(Vector3 position, Quaternion rotation);

  float operator()(int row, int column) const { return m[column * 4 + row]; }
  float& operator()(int row, int column) { return m[column * 4 + row]; }
  Matrix4 operator*(const Matrix4& other) const;
  Vector3 MultiplyPoint(Vector3 point) const;      // with the perspective divide
  // Affine part only.
  Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  Vector3 MultiplyVector(Vector3 direction) const; // rotation and scale only
  // Full inverse; the identity when the matrix is singular.
  Matrix4 inverse() const;
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
};

}  // namespace engine
