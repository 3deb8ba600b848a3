/*
 * Builds, applies, blends and takes apart rotations held as quaternions. Euler composes three
 * AngleAxis turns, while LookRotation makes an orthonormal basis and converts it with FromBasis.
 * RotateTowards turns a step in degrees into a fraction for Slerp, which hands nearly equal
 * rotations to Lerp. Angles are degrees at the interface and radians inside, and directions or
 * quaternions of almost no length fall back to identity.
 */
#include "platform/math/quaternion.h"

#include <cmath>

namespace zx {

namespace {

float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // Adding 360 to a tiny negative can round to exactly 360, which must become 0 to stay below the
  // upper end.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& fwd) {
  // Columns right, up, forward of a rotation matrix.
  float m00 = right.x, m01 = up.x, m02 = fwd.x;
  float m10 = right.y, m11 = up.y, m12 = fwd.y;
  float m20 = right.z, m21 = up.z, m22 = fwd.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch takes the root for a component that is known not to be small, so s stays well away
  // from zero as a divisor. For the identity the trace is 3, s is 4 and w is 1.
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
  return q.Normalized();
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = axis.Normalized();
  // Normalized returns zero for an axis of 1e-5 or shorter, which names no direction to turn
  // about.
  if (n.SqrMagnitude() == 0.0f) return Identity();
  float half = degrees * mathf::kDeg2Rad * 0.5f;
  // Euler angles are mostly zero about two of the axes: sin(±0) is ±0 and cos(±0) is 1 exactly.
  if (half == 0.0f) return {n.x * half, n.y * half, n.z * half, 1.0f};
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // The rightmost factor acts on a vector first, so this product turns about z, then x, then y.
  return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) *
         AngleAxis(ez, Vector3::Forward());
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) {
    // Up and forward are parallel: rotate from forward directly.
    return FromToRotation(Vector3::Forward(), f);
  }
  r = r.Normalized();
  // The given up need not be perpendicular to forward; this recomputed one is, as FromBasis
  // requires.
  Vector3 u = Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.Normalized();
  Vector3 b = to.Normalized();
  float d = Dot(a, b);
  if (d > 0.999999f) return Identity();
  if (d < -0.999999f) {
    // Opposite directions fix no single axis, so any perpendicular one serves. If a lies nearly
    // along x, the first cross product vanishes and up is used.
    Vector3 axis = Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Cross(a, b);
  // For unit vectors c has length sin θ and 1 + d is 1 + cos θ, so normalising yields the
  // half-angle form without trigonometry. At 90 degrees both are 1, giving w of about 0.707.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Vector3 Quaternion::operator*(const Vector3& v) const {
  Vector3 q{x, y, z};
  // Equals q v q⁻¹ for a unit quaternion, with fewer multiplications; other lengths would not give
  // a pure rotation.
  Vector3 t = Cross(q, v) * 2.0f;
  return v + t * w + Cross(q, t);
}

Quaternion Quaternion::Normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-20f) return Identity();
  return {x / n, y / n, z / n, w / n};
}

Vector3 Quaternion::EulerAngles() const {
  // Rounding can push the sine just past 1, where asin returns NaN.
  float sinX = mathf::Clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey, ez;
  if (std::fabs(sinX) > 0.99999f) {
    // Looking straight up or down: fold roll into yaw.
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0.0f;
  } else {
    ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  }
  return {WrapDegrees(ex * mathf::kRad2Deg), WrapDegrees(ey * mathf::kRad2Deg),
          WrapDegrees(ez * mathf::kRad2Deg)};
}

float Dot(const Quaternion& a, const Quaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value. The cut-off below makes angles under
  // about 0.16 degrees count as 0.
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  if (d > 0.999999f) return 0.0f;
  return std::acos(std::min(d, 1.0f)) * 2.0f * mathf::kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = mathf::Clamp01(t);
  Quaternion b = bIn;
  float cosTheta = Dot(a, b);
  // Negating b keeps its rotation but takes the shorter way round.
  if (cosTheta < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // The sine of a tiny angle would be a poor divisor below, and a straight blend is as good here.
  if (cosTheta > 0.9995f) return Lerp(a, b, t);
  float theta = std::acos(cosTheta);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

Quaternion Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = mathf::Clamp01(t);
  Quaternion b = Dot(a, bIn) < 0.0f ? Quaternion{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .Normalized();
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Rotations that Angle calls equal snap to the goal, which also avoids dividing by zero.
  // Otherwise 90 degrees apart with a step of 30 gives t = 1/3.
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace zx
