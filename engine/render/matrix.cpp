/*
 * Builds placement, projection and view matrices and applies them to points and directions. In a
 * product the right-hand matrix reaches the point first, which is how View flips z after the
 * inverse placement. The inverse goes through glm, which stores columns in the same order, so the
 * sixteen floats are copied straight across.
 */
#include "engine/render/matrix.h"

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

// Writes the rotation columns straight from the quaternion, which must have unit length, and
// multiplies each column by one component of s, so scaling acts before turning.
Matrix4 Matrix4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z;
  const float wx = w * x, wy = w * y, wz = w * z;
  Matrix4 r;
  r.m[0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[1] = (2 * (xy + wz)) * s.x;
  r.m[2] = (2 * (xz - wy)) * s.x;
  r.m[3] = 0;
  r.m[4] = (2 * (xy - wz)) * s.y;
  r.m[5] = (1 - 2 * (xx + zz)) * s.y;
  r.m[6] = (2 * (yz + wx)) * s.y;
  r.m[7] = 0;
  r.m[8] = (2 * (xz + wy)) * s.z;
  r.m[9] = (2 * (yz - wx)) * s.z;
  r.m[10] = (1 - 2 * (xx + yy)) * s.z;
  r.m[11] = 0;
  r.m[12] = p.x;
  r.m[13] = p.y;
  r.m[14] = p.z;
  r.m[15] = 1;
  return r;
}

Matrix4 Matrix4::Perspective(float fovDegrees, float aspect, float n, float f) {
  Matrix4 r;
  const float t = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  if (aspect <= 0) aspect = 1;
  // A new Matrix4 is the identity, so m[15] has to be cleared; together with m[11] = −1 that makes
  // w equal to −z.
  for (float& v : r.m) v = 0;
  r.m[0] = t / aspect;
  r.m[5] = t;
  // After the divide, z = −n lands on −1 and z = −f on 1; n and f must differ.
  r.m[10] = (f + n) / (n - f);
  r.m[11] = -1;
  r.m[14] = 2 * f * n / (n - f);
  return r;
}

Matrix4 Matrix4::Ortho(float l, float rt, float b, float t, float n, float f) {
  Matrix4 r;
  // With l = 0 and rt = 800 this is 0.0025 and m[12] is −1, so x = 800 lands on 1.
  r.m[0] = 2 / (rt - l);
  r.m[5] = 2 / (t - b);
  r.m[10] = -2 / (f - n);
  r.m[12] = -(rt + l) / (rt - l);
  r.m[13] = -(t + b) / (t - b);
  r.m[14] = -(f + n) / (f - n);
  return r;
}

// The world looks down +z from a camera, GL looks down −z: the view flips z after the inverse
// placement, which keeps x to the right and y up on screen.
Matrix4 Matrix4::View(Vector3 position, Quaternion rotation) {
  Matrix4 inverse = TRS(position, rotation, Vector3::one()).inverse();
  Matrix4 flip;
  flip.m[10] = -1;
  return flip * inverse;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, c);
      r(row, c) = sum;
    }
  return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
  const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  if (std::fabs(w) < 1e-12f) w = 1e-12f;
  return {x / w, y / w, z / w};
}

Vector3 Matrix4::MultiplyVector(Vector3 d) const {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Matrix4 Matrix4::inverse() const {
  glm::mat4 g = glm::make_mat4(m);
  // A uniform scale of 1e-7 has determinant 1e-21 and already counts as singular.
  if (std::fabs(glm::determinant(g)) < 1e-20f) return Identity();
  glm::mat4 inv = glm::inverse(g);
  Matrix4 r;
  const float* source = glm::value_ptr(inv);
  for (int i = 0; i < 16; ++i) r.m[i] = source[i];
  return r;
}

}  // namespace engine
