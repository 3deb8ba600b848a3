/*
 * Supplies 2D and 3D float vectors and the geometry built on them: products, blending, projection
 * and angles. Results come back as new values; only the compound assignments and the writable
 * index change a vector in place. The 3D helpers that divide by a length first test for one near
 * zero and return a fixed answer, whereas the plain division operators do not test.
 */
#pragma once

#include <cmath>

#include "platform/math/mathf.h"

namespace zx {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
};

// +x right, +y up, +z forward (left-handed); see Quaternion for rotation conventions.
struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // Compares exactly, with no tolerance; use a distance for computed positions.
  bool operator==(const Vector3&) const = default;
  // Any index besides 0 and 1 selects z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  // Enough for comparing lengths, and saves the square root.
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector3 Normalized() const {
    float m = Magnitude();
    // A length of 1e-5 or less gives the zero vector, so callers can detect a missing direction by
    // testing the result for zero, as the quaternion code does.
    return m > 1e-5f ? *this / m : Zero();
  }
};

inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The order matters, since swapping the arguments negates the result. Cross(Right(), Up()) is
// Forward().
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }

inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  t = mathf::Clamp01(t);
  return a + (b - a) * t;
}

// A t outside 0 to 1 carries on along the line beyond a or b.
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

inline Vector3 Project(const Vector3& v, const Vector3& onNormal) {
  float sqr = Dot(onNormal, onNormal);
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
  // 0) is 6 / 4 times (2, 0, 0), or (3, 0, 0).
  return sqr < 1e-12f ? Vector3::Zero() : onNormal * (Dot(v, onNormal) / sqr);
}

// Removes the part along the normal, so (3, 4, 0) with normal (2, 0, 0) leaves (0, 4, 0). A normal
// near zero returns v unchanged.
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - Project(v, planeNormal);
}

inline Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  float sqr = v.SqrMagnitude();
  // Comparing squares leaves the root to vectors that need shortening: (3, 4, 0) limited to 2 is
  // scaled by 2/5 to (1.2, 1.6, 0).
  if (sqr <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqr));
}

inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float dist = d.Magnitude();
  // The last step lands exactly on the target. The second test matters for a negative maxDelta,
  // which moves away from the target and would otherwise divide by zero when already there.
  if (dist <= maxDelta || dist < 1e-12f) return target;
  return current + d / dist * maxDelta;
}

// Unsigned angle in degrees, 0..180.
inline float Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can carry the cosine of parallel vectors just past 1, where acos returns NaN.
  float c = mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * mathf::kRad2Deg;
}

// Angle from `from` to `to` in degrees, signed by the rotation sense about `axis`.
inline float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  // From Right() to Up() about Forward() is +90, and the reverse is -90. When the cross product
  // has no part along the axis, the angle stays positive.
  return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}

}  // namespace zx
