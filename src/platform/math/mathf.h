/*
 * Supplies the scalar helpers under the vector, quaternion and colour code: clamping, blending,
 * wrapping and easing towards a target. They hold no state; SmoothDamp's velocity lives with the
 * caller.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace zx::mathf {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// The smallest positive float, a denormal, and not the rounding step FLT_EPSILON; far too small to
// serve as a tolerance by itself.
inline constexpr float kEpsilon = 1.401298e-45f;

inline float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
inline int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of a division by zero.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// Zero counts as positive.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Wraps t into [0, length).
inline float Repeat(float t, float length) {
  // floor rounds down, so negatives wrap upwards: Repeat(-30, 360) is 330. The clamp catches
  // rounding just outside the range.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // PingPong(5, 3) wraps to 5 within 6, then gives 3 - |5 - 3| = 1.
  return length - std::fabs(t - length);
}

// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

// Critically damped spring towards target; velocity is carried between calls.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                        float maxSpeed = INFINITY) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // A rational approximation of e^-x, accurate for small x.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance the spring sees is what limits its speed.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step passed the goal; it then lands on the goal and, for a positive dt, stops
  // there.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = (output - originalTarget) / dt;
  }
  return output;
}

}  // namespace zx::mathf
