/*
 * Computes torque, gear choices, push limits, flips and gauge values from plain numbers, without
 * touching the scene. The free functions keep no state and return their result, whereas the flip
 * counter and the cosmetic gearbox carry state from one call to the next. The shown gears need
 * FakeGearBounds first, since CalculateFakeRevs looks up its position in those bounds.
 */
#include "vehicle/drive_model.h"

#include <algorithm>
#include <cmath>

namespace zx::drive {

float EngineTorque(const EngineCurve& e, float rpm) {
  if (rpm < 0.0f) return 0.0f;
  float t;
  if (rpm < e.torqueRPM) {
    // x runs from -1 at standstill to 0 at the peak: with the defaults, 2000 rpm gives 0.75 * 664
    // = 498.
    float x = rpm / e.torqueRPM - 1.0f;
    t = (1.0f - x * x) * e.maxTorque;
  } else {
    // Torque is power divided by angular speed: 317000 W at 5000 rpm is about 605, which the curve
    // meets at powerRPM.
    float powerTorque = e.maxPower / (e.powerRPM * 2.0f * mathf::kPi / 60.0f);
    float over = rpm - e.torqueRPM;
    float span = e.powerRPM - e.torqueRPM;
    t = std::max(0.0f, e.maxTorque - over * over * (e.maxTorque - powerTorque) / (span * span));
  }
  // Loses 0.6% per rpm over the limit, so nothing is left about 167 rpm above it.
  if (rpm > e.maxRPM) t = std::max(0.0f, t * (1.0f - 0.006f * (rpm - e.maxRPM)));
  return t;
}

float UpPowerCoeff(const UpPowerInput& in) {
  float c = 1.0f;
  if (!in.gasHeld) return c;
  float speed = std::fabs(in.speed);
  if (in.upsideDown && speed < 30.0f) c = 5.0f;
  if (in.arena || speed <= 0.0f || speed >= 30.0f || in.forwardY <= 0.0f) return c;
  // At speed 5 and forwardY 0.5 this adds 3 * 0.5 * 6 / 10 = 0.9.
  if (speed < 10.0f) return c + 3.0f * in.forwardY * (11.0f - speed) / 10.0f;
  return c + 4.0f * in.forwardY;
}

int NextAutomaticGear(const GearboxInput& in) {
  int gear = in.gear;
  bool hasHigher = gear + 1 < in.gearCount;
  // Both thresholds rise with the throttle. At maxRPM 6400, full throttle shifts up at 6400 and
  // down at 4160; no throttle shifts up at 3200 and down at 1600. Gear 2 is the lowest that
  // automatic downshifts reach.
  if (in.rpm >= in.maxRPM * (0.5f * in.throttleInput + 0.5f)) {
    if (hasHigher) ++gear;
  } else if (in.rpm <= in.maxRPM * (0.4f * in.throttleInput + 0.25f) && gear >= 3) {
    --gear;
  }
  // Braking at low revs swaps direction, skipping neutral; the driver's own requests come after it
  // and adjust the result.
  if (in.rpm <= in.minRPM && in.throttleInput < 0.0f) gear = gear == 0 ? 2 : 0;
  if (in.userBackward && gear > 0) --gear;
  if (in.userForward && gear <= 0 && gear + 1 < in.gearCount) ++gear;
  return gear;
}

float PushSpeedLimit(float e, float speed1, float speed2) {
  // e = 1.28 lies halfway, and values outside the range are clamped to the end speeds.
  return speed1 + mathf::Clamp01((e - 0.16f) / 2.24f) * (speed2 - speed1);
}

float PushFade(float e, float limit, float speed, float mass, bool arena) {
  float speedFade = arena ? 1.0f : 0.5f + 0.5f * (limit - std::fabs(speed)) / limit;
  float engineFade = 0.5f + 0.5f * (2.4f - e) / 2.4f;
  // The larger fade counts. At half the limit with e = 2.4 the fades are 0.75 and 0.5, giving
  // 0.75, or 0.6 for a mass of 800.
  float f = std::max(speedFade, engineFade);
  if (mass < 1000.0f) f *= mass / 1000.0f;
  return f;
}

float SignedNoseAngle(const Vector3& forward) {
  float a = Angle(forward, Vector3::Right());
  return forward.y <= 0.0f ? -a : a;
}

FlipCounter::Flip FlipCounter::Step(bool detecting, const Vector3& forward) {
  if (!detecting) {
    status_ = 0;
    // Zero counts as level, so a car that takes off with its nose already past 45° can still start
    // a flip.
    previousAngle_ = 0;
    return Flip::None;
  }
  float a = SignedNoseAngle(forward);
  bool level = a >= 0.0f && a <= 45.0f;
  bool dipped = a >= -45.0f && a <= 0.0f;
  Flip done = Flip::None;
  if (status_ == 0) {
    if (previousAngle_ >= -45.0f && previousAngle_ <= 45.0f) {
      // Going over the top turns the sign from +180 to -180. Angles 30, 60, 170, -170, -20 thus
      // end as a back flip, while 30, 60, 30 cancels.
      if (a > 45.0f) status_ = 1;
      else if (a < -45.0f) status_ = 2;
    }
  } else if (status_ == 1) {
    if (level) status_ = 0;
    else if (dipped) { status_ = 0; done = Flip::Back; }
  } else {
    if (level) { status_ = 0; done = Flip::Front; }
    else if (dipped) status_ = 0;
  }
  previousAngle_ = a;
  return done;
}

void CosmeticGearbox::FollowWheels(float wheelRpm) {
  bool inGear = currentGear >= 0 && currentGear < static_cast<int>(gears.size());
  float ratio = inGear ? gears[static_cast<size_t>(currentGear)] : 0.0f;
  // Reverse has a negative ratio, hence the absolute value; a gear outside the list falls back to
  // idle.
  rpm = std::max(idleRPM, std::fabs(wheelRpm * ratio));
}

void CosmeticGearbox::Step(bool forward, bool backward, bool anyWheelOnGround) {
  int top = static_cast<int>(gears.size()) - 1;
  if (backward && currentGear == 1) {
    currentGear = 0;
    // The revs are set along with the gear and last until FollowWheels computes them again. Each
    // call changes at most one gear.
    rpm = idleRPM;
  } else if (currentGear < top && ((forward && currentGear == 0) || (forward && rpm > shiftUpRPM && anyWheelOnGround))) {
    ++currentGear;
    rpm = newGearUpRPM;
  } else if (currentGear >= 2 && rpm < shiftDownRPM) {
    --currentGear;
    rpm = currentGear == 0 ? idleRPM : newGearDownRPM;
  }
}

// Returns one bound more than there are gears, from 0 to 1. The count must be at least 1, as it is
// the divisor. With 5 gears and bias 0.2 the weight is 0.6, and the first inner bound drops from
// 0.2 to about 0.085.
std::vector<float> FakeGearBounds(int numOfFakeGears, float bias) {
  std::vector<float> bounds;
  bounds.reserve(static_cast<size_t>(numOfFakeGears) + 1);
  bool low = bias < 0.5f;
  float weight = low ? mathf::Clamp01(1.0f - 2.0f * bias) : mathf::Clamp01(2.0f * bias - 1.0f);
  for (int i = 0; i <= numOfFakeGears; ++i) {
    float a = static_cast<float>(i) / static_cast<float>(numOfFakeGears);
    float inv = 1.0f - a;
    float curve = low ? a * a * a : 1.0f - inv * inv * inv;
    bounds.push_back(a + (curve - a) * weight);
  }
  return bounds;
}

// Starts from the gear shown last and walks to the one holding r, so at least two bounds are
// needed. With those 5 gears, r = 0.5 lands in gear 3 and gives about 3.51.
FakeRevs CalculateFakeRevs(const std::vector<float>& bounds, int shownGear, int currentGear, float revFraction) {
  float r = mathf::Clamp01(revFraction);
  if (currentGear == 0) return {shownGear, -r};
  int last = static_cast<int>(bounds.size()) - 2;
  shownGear = std::clamp(shownGear, 0, last);
  while (shownGear > 0 && r < bounds[static_cast<size_t>(shownGear)]) --shownGear;
  while (shownGear < last && r > bounds[static_cast<size_t>(shownGear) + 1]) ++shownGear;
  float lo = bounds[static_cast<size_t>(shownGear)];
  float hi = bounds[static_cast<size_t>(shownGear) + 1];
  float within = hi > lo ? (r - lo) / (hi - lo) : 0.0f;
  // Staying just under 1 keeps the whole part equal to the shown gear.
  return {shownGear, static_cast<float>(shownGear) + std::clamp(within, 0.0f, 0.999999f)};
}

float NitroGaugeFill(float nitroLevel) {
  if (nitroLevel <= 0.0f) return 0.0f;
  float fraction = nitroLevel - std::floor(nitroLevel);
  // A level of 2.3 shows 0.3, while exactly 2 shows a full gauge instead of an empty one.
  return fraction == 0.0f ? 1.0f : fraction;
}

float BurnNitro(float nitroLevel, float dt) { return std::max(0.0f, nitroLevel - 0.2f * dt); }

}  // namespace zx::drive
