#pragma once

#include <array>
#include <vector>

#include "platform/math/vector.h"

namespace zx {

// Pure tyre and wheel maths, all in single precision: the peak search below depends on where
// successive float values stop rising, so the arithmetic is part of the behaviour.
namespace tyre {

// Longitudinal force (N) of the magic-formula curve with 11 coefficients; slip is a ratio.
float LongitudinalForce(const std::vector<float>& b, float fz, float slip);
// Lateral force (N) of the 15-coefficient curve; slip angle in radians.
float LateralForce(const std::vector<float>& a, float fz, float slipAngle);

// Slip at which the curve stops rising at a 4 kN load, searched in 0.001 steps; 0 when the
// curve does not start positive.
template <typename Curve>
float FindPeakSlip(Curve curve) {
  float f = curve(4000.0f, 0.001f);
  if (f <= 0.0f) return 0.0f;
  float s = 0.001f;
  for (;;) {
    s += 0.001f;
    float g = curve(4000.0f, s);
    if (f >= g) break;
    f = g;
  }
  return s - 0.001f;
}

// Tyre sub-steps for a wheel spinning at `angularVelocity` rad/s: 10 at rest, 1 from 90 up.
int SubStepCount(float angularVelocity);

// Longitudinal slip, faded in below 4 m/s; `groundSpeed` is the velocity along the wheel.
float SlipRatio(float groundSpeed, float angularVelocity, float radius);
// Slip angle (rad) from the velocity in the steered wheel frame, faded in below 2 m/s.
float SlipAngle(const Vector3& localVelo);

// Size class of the tyre upgrade value: 0 up to 0.31, 1 up to 0.71, else 2.
int TyreSizeClass(float tiresSetting);

// Extra spring force of the bump stop once the suspension is pushed past full compression
// (`compression` above 1): `stiffness` times the main spring's rate, so hard landings and
// the bottom of a loop are carried by the wheel instead of the body scraping the ground.
float BumpStopForce(float compression, float fullCompressionForce, float stiffness);

// Spin after a friction torque step: towards zero by `step`, never past it.
float ApplySpinFriction(float angularVelocity, float step);

}  // namespace tyre

}  // namespace zx
