/*
 * Provides the small value types for 2D and 3D vectors, rotations and colours, and the scalar
 * helpers they share. Vectors start at zero, a Quaternion at the identity and a Color at opaque
 * black. Vector and colour operators work component by component without range checks, while
 * multiplying by a Quaternion composes rotations or turns a vector. Interpolations clamp t to 0..1
 * unless their name says Unclamped. Equality is exact throughout, so computed values are better
 * compared with a tolerance.
 */
#pragma once
// Vectors, rotations and colours. World units; y is up, the arena lies in the x/z plane;
// angles in degrees. A positive turn about +y is clockwise seen from above (+z turns to +x).

#include <cmath>
#include <algorithm>
#include <ostream>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Vector3::Project compares this with a squared length, where it stands for a length of 0.001.
inline constexpr float Epsilon = 1e-6f;
// NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Extrapolates when t is outside 0..1: from 0 to 10 with t = 1.5 gives 15.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The equality test avoids dividing by zero. The range may run downwards: from 10 to 0, the value
// 2.5 gives -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// Lands exactly on the target instead of overshooting: from 9 towards 10 with a step of 3 gives
// 10, from 0 it gives 3.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// The tolerance grows with the larger value but never drops below 1e-6: around 1000 it is 0.001,
// near zero it stays at 1e-6.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
}  // namespace Mathf

// A pair of floats passed by value; the compound operators change it in place, the others return a
// new one.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares the floats exactly, so two results that differ only by rounding are unequal.
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when lengths are only compared; the limit must then be squared too, as
  // ClampMagnitude does.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // Gives the zero vector for lengths up to 1e-5, so the result is not sure to have length 1.
  Vector2 normalized() const;
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  // Keeps the direction and shortens only vectors longer than maxLength, which should not be
  // negative because only its square is compared.
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Converts implicitly, so a Vector2 can be passed where a Vector3 is expected. Its y stays y and
  // z becomes 0, which does not map it onto the x/z plane.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  // Any index other than 0 or 1 reads z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const;
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments matters: Cross(up, forward) is right, and swapping them gives left.
  // LookRotation relies on this to build its basis.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // Multiplies component by component, unlike Dot, which sums those products into one number.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  // Reflection of a direction about a surface normal (the normal should be unit length).
  static Vector3 Reflect(Vector3 direction, Vector3 normal) { return direction - normal * (2.0f * Dot(direction, normal)); }
  // The part of v that runs along onNormal, which may have another length than 1; an almost zero
  // onNormal gives zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  // Removes the part along the normal: (3, 4, 0) with the normal up leaves (3, 0, 0). With an
  // almost zero normal, v comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  // Unsigned angle in degrees between two directions, 0 to 180.
  static float Angle(Vector3 from, Vector3 to);
  // Signed angle in degrees from one direction to another about an axis.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Works on each component separately, so the result may be neither input: (1, 5, 0) and (2, 3,
  // 0) give (1, 3, 0).
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// A rotation as a quaternion with w last. The constructor stores its values as given, but turning
// vectors and Inverse need unit length, so raw components should go through normalized() first.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotation by Euler angles in degrees, applied about z, then x, then y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // The axis may have any length; one too short to normalise gives the identity.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation whose forward (+z) points along `forward` and whose up is as close to `up` as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // Only the directions count, not the lengths. For opposite directions, the axis of the half turn
  // is an arbitrary perpendicular one.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Flipping the sign of the axis part inverts the rotation only for a unit quaternion.
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  // Negative when a and -b lie closer together than a and b, which Lerp and Slerp use to pick the
  // shorter way.
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Normalised linear interpolation, t clamped to 0..1.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  // Spherical interpolation, t clamped to 0..1.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // Stops at `to` without overshooting; a negative limit leaves the rotation at `from`, because
  // Slerp clamps the fraction to 0.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
  // Angle in degrees between two rotations, 0 to 180.
  static float Angle(Quaternion a, Quaternion b);
  Quaternion normalized() const;
  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  // Composes two rotations, the right one acting first: (a * b) * v equals a * (b * v). Swapping
  // the factors generally gives another rotation.
  Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(Vector3 v) const;
  // q and -q compare as different although they are the same rotation; Angle treats them as equal.
  constexpr bool operator==(const Quaternion&) const = default;
};

// Channels are floats, nominally 0..1. The arithmetic does not clamp them, so sums can exceed 1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  // From 8-bit channels, e.g. FromRgb(0xFF, 0x80, 0x00).
  static constexpr Color FromRgb(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // From a hexadecimal text "#RRGGBB" or "#RRGGBBAA"; white when malformed.
  static Color FromHex(const char* hex);
  static Color Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  // Alpha is added like the other channels: two opaque colours give an alpha of 2.
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Scales alpha as well, so white() * 0.5f is half transparent, not just darker.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  constexpr bool operator==(const Color&) const = default;
  // Perceived lightness 0..1 (Rec. 709 luma), used to keep palettes readable.
  constexpr float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};
inline constexpr Color operator*(float s, Color c) { return c * s; }

// These print the components as stored floats, so a white Color reads RGBA(1, 1, 1, 1).
std::ostream& operator<<(std::ostream& out, Vector2 v);
std::ostream& operator<<(std::ostream& out, Vector3 v);
std::ostream& operator<<(std::ostream& out, Quaternion q);
std::ostream& operator<<(std::ostream& out, Color c);

}  // namespace engine
