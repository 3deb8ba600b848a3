#pragma once

#include "platform/math/vector.h"

namespace zx {

// (x, y, z, w) with the usual Hamilton product. Rotations follow a left-hand rule in our
// left-handed basis: Euler(90, 0, 0) turns forward into down, Euler(0, 90, 0) turns forward
// into right, Euler(0, 0, 90) turns right into up. Euler angles apply z, then x, then y.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  Quaternion operator*(const Quaternion& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  Vector3 operator*(const Vector3& v) const;
  bool operator==(const Quaternion&) const = default;

  Quaternion Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n < 1e-20f) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
  }
  Quaternion Normalized() const;
  // Euler angles in degrees, each in [0, 360).
  Vector3 EulerAngles() const;
};

float Dot(const Quaternion& a, const Quaternion& b);
// Angle in degrees between two rotations, 0..180.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

}  // namespace zx
