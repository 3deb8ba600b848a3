#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/tyre_model.h"

namespace zx {
namespace {

const std::vector<float> kB{1.0f, -60.0f, 1588.0f, 0.0f, 229.0f, 0.0f, 0.0f, 0.0f, -10.0f, 0.0f, 0.0f};
const std::vector<float> kA{1.0f,  -60.0f,     1688.0f,   4140.0f, 6.026f, 0.0f, -0.3589f, 1.0f,
                            0.0f,  -0.006111f, -0.03244f, 0.0f,    0.0f,   0.0f, 0.0f};

TEST(TyreCurve, ShapeOfBothCurves) {
  EXPECT_EQ(tyre::LongitudinalForce(kB, 4000, 0), 0);
  EXPECT_EQ(tyre::LongitudinalForce(kB, 0, 0.1f), 0);
  EXPECT_EQ(tyre::LateralForce(kA, 0, 0.1f), 0) << "an unloaded tyre has no force, not NaN";
  // The lateral curve is shifted: a small side force at zero slip angle.
  EXPECT_NEAR(tyre::LateralForce(kA, 4000, 0), -216.9f, 0.1f);
  // Odd in the slip, rising with load.
  EXPECT_FLOAT_EQ(tyre::LongitudinalForce(kB, 4000, -0.2f), -tyre::LongitudinalForce(kB, 4000, 0.2f));
  EXPECT_GT(tyre::LongitudinalForce(kB, 6000, 0.2f), tyre::LongitudinalForce(kB, 3000, 0.2f));
  EXPECT_GT(tyre::LateralForce(kA, 6000, 0.1f), tyre::LateralForce(kA, 3000, 0.1f));
  // Saturates near the peak load factor D = Fz (b1 Fz + b2).
  const float d = 4.0f * (-60.0f * 4.0f + 1588.0f);
  EXPECT_LT(tyre::LongitudinalForce(kB, 4000, 0.5f), d);
  EXPECT_GT(tyre::LongitudinalForce(kB, 4000, 0.5f), 0.9f * d);
}

TEST(TyreCurve, PeakSearchEndsWhereSinglePrecisionStopsRising) {
  int lonSteps = 0;
  float maxSlip = tyre::FindPeakSlip([&](float fz, float s) { ++lonSteps; return tyre::LongitudinalForce(kB, fz, s); });
  int latSteps = 0;
  float maxAngle = tyre::FindPeakSlip([&](float fz, float s) { ++latSteps; return tyre::LateralForce(kA, fz, s); });
  EXPECT_NEAR(maxSlip, 0.734f, 1e-4f);
  EXPECT_NEAR(maxAngle, 1.448f, 1e-4f);
  EXPECT_EQ(lonSteps - 1, 734);
  EXPECT_EQ(latSteps - 1, 1448);
}

TEST(TyreCurve, PeakSearchOfACurveStartingNonPositiveIsZero) {
  EXPECT_EQ(tyre::FindPeakSlip([](float, float) { return 0.0f; }), 0.0f);
  EXPECT_EQ(tyre::FindPeakSlip([](float, float s) { return -s; }), 0.0f);
}

TEST(TyreSubSteps, FewerAsTheWheelSpinsFaster) {
  struct Case { float spin; int steps; };
  const Case cases[] = {{0, 10}, {5, 9}, {-5, 9}, {9.99f, 9}, {10, 9}, {10.01f, 8}, {50, 5},
                        {80, 2}, {89.9f, 1}, {90, 1}, {95, 1}, {-95, 1}, {500, 1}};
  for (const Case& c : cases) EXPECT_EQ(tyre::SubStepCount(c.spin), c.steps) << "spin " << c.spin;
}

TEST(TyreSlip, RatioFadesInBelowFourMetresPerSecond) {
  struct Case { float v, spin, radius, expected; };
  const Case cases[] = {
      {0, 50, 0.34f, 0},                     // standing: no slip whatever the spin
      {10, 10 / 0.34f, 0.34f, 0},            // rolling freely
      {10, 0, 0.34f, -1},                    // locked wheel
      {10, 2 * 10 / 0.34f, 0.34f, 1},        // spinning twice as fast as the ground
      {2, 0, 0.34f, -0.5f},                  // locked at 2 m/s: half faded
      {-10, 0, 0.34f, 1},                    // locked while rolling back
      {4, 0, 0.5f, -1},                      // exactly at the fade end
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(tyre::SlipRatio(c.v, c.spin, c.radius), c.expected, 1e-5f) << "v " << c.v << " spin " << c.spin;
  }
}

TEST(TyreSlip, AngleFromTheWheelFrameVelocity) {
  const float quarter = mathf::kPi / 4;
  struct Case { Vector3 v; float expected; };
  const Case cases[] = {
      {{0, 0, 0}, 0},
      {{0, 5, 0}, 0},                         // straight down: no sideways part
      {{0, 0, 10}, 0},                        // rolling straight
      {{10, 0, 10}, -quarter},                // 45° to the right at speed
      {{-10, 0, 10}, quarter},
      {{0.5f, 0, 0.5f}, -0.125f * quarter},   // |v| = 0.707: k² = 0.125 of the full angle
      {{10, 0, 0}, -mathf::kPi / 2},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(tyre::SlipAngle(c.v), c.expected, 1e-5f) << c.v.x << "," << c.v.y << "," << c.v.z;
  }
}

TEST(TyreSizeClass, ThresholdsBelongToTheSmallerClass) {
  struct Case { float setting; int cls; };
  const Case cases[] = {{0.1f, 0}, {0.31f, 0}, {0.3101f, 1}, {0.5f, 1}, {0.71f, 1}, {0.7101f, 2}, {1.0f, 2}};
  for (const Case& c : cases) EXPECT_EQ(tyre::TyreSizeClass(c.setting), c.cls) << c.setting;
}

TEST(TyreSpin, FrictionStopsTheWheelWithoutReversingIt) {
  struct Case { float spin, step, expected; };
  const Case cases[] = {{10, 1, 9}, {-10, 1, -9}, {0.5f, 1, 0}, {-0.5f, 1, 0}, {1, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(tyre::ApplySpinFriction(c.spin, c.step), c.expected);
}

}  // namespace
}  // namespace zx
