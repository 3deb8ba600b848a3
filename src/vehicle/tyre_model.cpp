/*
 * Computes tyre forces, slip and spin friction from plain numbers, with no state kept between
 * calls. A wheel turns its velocity into a slip ratio and a slip angle, feeds those to the force
 * curves, and takes friction off its spin last.
 */
#include "vehicle/tyre_model.h"

#include <algorithm>
#include <cmath>

namespace zx::tyre {

float LongitudinalForce(const std::vector<float>& b, float fz, float slip) {
  fz *= 0.001f;
  float x = slip * 100.0f;
  float c = b[0];
  float peakFactor = b[1] * fz + b[2];
  float d = fz * peakFactor;
  float bb = (b[3] * fz + b[4]) * std::exp(-b[5] * fz) / (c * peakFactor);
  float e = b[6] * fz * fz + b[7] * fz + b[8];
  float h = b[9] * fz + b[10];
  float bx = bb * (x + h);
  return d * std::sin(c * std::atan(bx + e * (std::atan(bx) - bx)));
}

float LateralForce(const std::vector<float>& a, float fz, float slipAngle) {
  fz *= 0.001f;
  float x = slipAngle * 57.295776f;
  float c = a[0];
  float d = fz * (a[1] * fz + a[2]);
  float v = a[12] * fz + a[13];
  if (d == 0.0f) return v;  // unloaded: B would be 0/0
  float bcd = a[3] * std::sin(2.0f * std::atan(fz / a[4]));
  float bb = bcd / (c * d);
  float e = a[6] * fz + a[7];
  float h = a[9] * fz + a[10];
  float bx = bb * (x + h);
  return d * std::sin(c * std::atan(bx + e * (std::atan(bx) - bx))) + v;
}

// At 45 rad/s this is 55 / 10, cut to 5; the lower bound of 1 keeps callers from dividing by zero.
int SubStepCount(float angularVelocity) {
  return std::max(1, static_cast<int>((100.0f - std::fabs(angularVelocity)) / 10.0f));
}

float SlipRatio(float groundSpeed, float angularVelocity, float radius) {
  if (groundSpeed == 0.0f) return 0.0f;
  // Below 4 m/s the fade cancels the division and leaves a quarter of the speed difference, so the
  // ratio stays bounded near standstill.
  float fade = std::min(std::fabs(groundSpeed) * 0.25f, 1.0f);
  return fade * (angularVelocity * radius - groundSpeed) / std::fabs(groundSpeed);
}

float SlipAngle(const Vector3& localVelo) {
  Vector3 flat(localVelo.x, 0.0f, localVelo.z);
  if (flat.SqrMagnitude() < mathf::kEpsilon) return 0.0f;
  float s = flat.Normalized().x;
  // The fade is squared: at 1 m/s k is 0.5 and a quarter of the angle remains.
  float k = std::min(localVelo.Magnitude() * 0.5f, 1.0f);
  return -k * k * std::asin(s);
}

int TyreSizeClass(float tiresSetting) {
  if (tiresSetting <= 0.31f) return 0;
  if (tiresSetting <= 0.71f) return 1;
  return 2;
}

float BumpStopForce(float compression, float fullCompressionForce, float stiffness) {
  if (compression <= 1.0f) return 0.0f;
  return (compression - 1.0f) * fullCompressionForce * stiffness;
}

float ApplySpinFriction(float angularVelocity, float step) {
  if (std::fabs(angularVelocity) > step) return angularVelocity - mathf::Sign(angularVelocity) * step;
  return 0.0f;
}

}  // namespace zx::tyre
