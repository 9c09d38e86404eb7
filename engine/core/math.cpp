/*
 * Implements the longer vector, rotation and colour functions. Degenerate input is mostly caught
 * by small thresholds that give a neutral result, such as a zero vector or the identity, instead
 * of a division by almost nothing. The rotation functions build on each other: Euler multiplies
 * AngleAxis results, LookRotation ends in FromBasis, and RotateTowards turns an Angle into a Slerp
 * fraction. eulerAngles undoes Euler, so the two must keep the same axis order.
 */
#include "engine/core/math.h"

#include <cstdio>
#include <cstring>

namespace engine {

float Mathf::DeltaAngle(float current, float target) {
  // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
  // -340, then 20. Exactly -180 becomes 180.
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta <= -180.0f) delta += 360.0f;
  return delta;
}

Vector2 Vector2::normalized() const {
  float length = magnitude();
  return length > 1e-5f ? *this / length : Vector2{};
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}

Vector3 Vector3::normalized() const {
  float length = magnitude();
  // Too short a vector gives exactly zero, which AngleAxis and LookRotation test for with == 0.
  return length > 1e-5f ? *this / length : Vector3{};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 delta = target - current;
  float distance = delta.magnitude();
  // The zero test matters for a negative step, which moves away from the target: with both points
  // equal, the division below would be 0 / 0.
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDistanceDelta;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sq = Dot(onNormal, onNormal);
  if (sq < Mathf::Epsilon) return {};
  // Dividing by the squared length lets onNormal have another length than 1: (3, 4, 0) onto (2, 0,
  // 0) gives 6 / 4 * 2 = 3 along x.
  return onNormal * (Dot(v, onNormal) / sq);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the ratio slightly past 1, where acos would return NaN.
  float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float angle = Angle(from, to);
  // The cross product shows which way the turn goes: forward to right about up has its cross
  // product along up, so the result is +90. A dot product of zero counts as positive.
  float sign = Dot(axis, Cross(from, to)) < 0.0f ? -1.0f : 1.0f;
  return angle * sign;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  // A quaternion stores half the angle: 90 degrees about up gives y and w of about 0.707.
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
         AngleAxis(zDeg, Vector3::forward());
}

// Needs perpendicular unit vectors. Each branch solves first for a component that cannot be near
// zero, since the others are divided by s, which is four times that component. For the identity
// basis the trace is 3, s is 4 and w is 1.
static Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  // Columns of the rotation matrix are right, up, forward.
  float m00 = right.x, m01 = up.x, m02 = forward.x;
  float m10 = right.y, m11 = up.y, m12 = forward.y;
  float m20 = right.z, m21 = up.z, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 right = Vector3::Cross(up, f);
  if (right.sqrMagnitude() < 1e-10f) {
    // Looking straight along `up`: any right vector perpendicular to forward will do.
    right = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::forward(), f);
    if (right.sqrMagnitude() < 1e-10f) right = Vector3::right();
  }
  right = right.normalized();
  // Rebuilt from two perpendicular unit vectors, so it has unit length even when the given `up`
  // leans towards forward.
  Vector3 trueUp = Vector3::Cross(f, right);
  return FromBasis(right, trueUp, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // For opposite directions the general formula below shrinks to zero. Any perpendicular axis
  // serves for the half turn; the second choice covers a direction along x.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle). Their ratio is the tangent of
  // half the angle, so normalising is all that remains.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::normalized() const {
  float length = std::sqrt(x * x + y * y + z * z + w * w);
  if (length < 1e-12f) return identity();
  return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // q and -q are the same rotation; flipping b takes the shorter way round.
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float cosine = Dot(a, b);
  if (cosine < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  // Nearly equal rotations would make sinTheta almost zero in the divisions below.
  if (cosine > 0.9995f) return Lerp(a, b, t);
  float theta = std::acos(cosine);
  float sinTheta = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / sinTheta;
  float wb = std::sin(t * theta) / sinTheta;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The dot product is the cosine of half the angle, hence the factor 2 below. fabs treats q and
  // -q as equal, and min keeps acos in its domain.
  float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
  // Rotations less than about 0.16 degrees apart count as equal, which makes RotateTowards snap to
  // its target.
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Rotations 90 degrees apart with a limit of 30 give a fraction of 1/3.
  return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

// Expects a unit quaternion; other lengths would distort the vector.
Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vector3 q{x, y, z};
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

static float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // Rounding noise just below zero, such as -0.0001, would otherwise read as almost 360.
  if (wrapped >= 359.9995f) wrapped = 0.0f;
  return wrapped;
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // For the order used by Euler, this element of the rotation matrix is minus the sine of the x
  // angle.
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float sinX = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey, ez;
  if (std::fabs(sinX) < 0.99999f) {
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  } else {
    // With x at about 90 or -90 degrees, the y and z turns share one axis, so the whole turn is
    // given to y.
    ey = std::atan2(-(2.0f * (q.x * q.z - q.w * q.y)), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    ez = 0.0f;
  }
  return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Color Color::FromHex(const char* hex) {
  if (!hex) return white();
  if (*hex == '#') ++hex;
  size_t length = std::strlen(hex);
  if (length != 6 && length != 8) return white();
  // Alpha stays 255 when the text has only six digits.
  unsigned value[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < length / 2; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      char c = hex[i * 2 + k];
      unsigned digit;
      if (c >= '0' && c <= '9') digit = unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
      else return white();
      // The first digit is the high one: "80" gives 8 * 16 + 0 = 128.
      byte = byte * 16 + digit;
    }
    value[i] = byte;
  }
  return FromRgb(int(value[0]), int(value[1]), int(value[2]), int(value[3]));
}

std::ostream& operator<<(std::ostream& out, Vector2 v) { return out << '(' << v.x << ", " << v.y << ')'; }
std::ostream& operator<<(std::ostream& out, Vector3 v) {
  return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
std::ostream& operator<<(std::ostream& out, Quaternion q) {
  return out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
std::ostream& operator<<(std::ostream& out, Color c) {
  return out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace engine
