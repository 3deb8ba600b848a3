/*
 * Pins down the conventions of the vector and quaternion code against values worked out by hand: x
 * is right, y is up, z is forward, angles are in degrees and turns follow the left-hand rule. The
 * tests are independent and share only the tolerance and the vector comparison. A changed sign or
 * multiplication order would fail here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/quaternion.h"

namespace zx {
namespace {

constexpr float kTol = 1e-5f;

// The tolerance applies to each component by itself, not to the distance between the vectors.
void ExpectVec(const Vector3& a, const Vector3& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Conventions, EulerRotationsTurnAxesByTheLeftHandRule) {
  struct Case { Vector3 euler; Vector3 in; Vector3 out; };
  // A positive x angle tips forward downwards, to (0, -1, 0), and a positive y angle turns forward
  // to the right, to (1, 0, 0).
  const Case cases[] = {
      {{90, 0, 0}, Vector3::Forward(), {0, -1, 0}},
      {{0, 90, 0}, Vector3::Forward(), {1, 0, 0}},
      {{0, 0, 90}, Vector3::Right(), {0, 1, 0}},
      {{0, 90, 0}, Vector3::Right(), {0, 0, -1}},
      {{-90, 0, 0}, Vector3::Forward(), {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectVec(Quaternion::Euler(c.euler) * c.in, c.out);
  }
}

TEST(Conventions, EulerAppliesZThenXThenY) {
  Quaternion q = Quaternion::Euler(30, 40, 50);
  // A product acts on a vector from right to left, so the z turn, written last, comes first.
  Quaternion composed = Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
  // q and -q are the same rotation, so the dot product may be 1 or -1; hence the absolute value.
  EXPECT_NEAR(std::fabs(Dot(q, composed)), 1.0f, kTol);
}

// A car facing +x pitched by p: the roof test relies on this z component.
TEST(Conventions, CarFacingPlusXPitchedHasKnownZComponent) {
  for (float p = -180; p <= 180; p += 15) {
    Quaternion q = Quaternion::Euler(p, 90, 0);
    // Multiplying the half-angle quaternions for yaw 90 and pitch p leaves z = -sin(45) * sin(p /
    // 2).
    float expected = -std::sin(45.0f * mathf::kDeg2Rad) * std::sin(p * 0.5f * mathf::kDeg2Rad);
    EXPECT_NEAR(q.z, expected, kTol) << "pitch " << p;
    // This scales the raw component by degrees per radian; it is not the car's pitch. At 120 it
    // gives about 35.1 and at 180 about 40.5, both inside the range below.
    float deg = std::fabs(q.z * 57.29578f);
    if (std::fabs(p) >= 120.0f) {
      EXPECT_GE(deg, 35.0f) << "pitch " << p;
      EXPECT_LE(deg, 43.0f) << "pitch " << p;
    }
  }
  ExpectVec(Quaternion::Euler(20, 90, 0) * Vector3::Forward(),
            {std::cos(20 * mathf::kDeg2Rad), -std::sin(20 * mathf::kDeg2Rad), 0});
}

TEST(Conventions, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{10, 20, 30}, {350, 5, 0}, {45, 270, 180 - 1}, {0, 0, 0}, {80, 190, 10}};
  for (const Vector3& e : cases) {
    Quaternion q = Quaternion::Euler(e);
    // Different angle triples can describe one rotation, so the rebuilt quaternion is compared and
    // not the angles.
    Quaternion back = Quaternion::Euler(q.EulerAngles());
    EXPECT_NEAR(std::fabs(Dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    Vector3 a = q.EulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(a[i], 0.0f);
      EXPECT_LT(a[i], 360.0f);
    }
  }
}

TEST(Conventions, CrossOfUpAndForwardIsRight) {
  ExpectVec(Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  ExpectVec(Cross(Vector3::Forward(), Vector3::Up()), Vector3::Left());
}

TEST(Conventions, LookRotationPointsForwardAlongTheGivenDirection) {
  // Some directions are not of unit length, so the result is compared with the normalized one.
  // None is parallel to Up, which would leave the roll undefined.
  const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 0}, {0.3f, -0.2f, 0.9f}};
  for (const Vector3& d : dirs) {
    Quaternion q = Quaternion::LookRotation(d, Vector3::Up());
    ExpectVec(q * Vector3::Forward(), d.Normalized(), 1e-4f);
    EXPECT_GT((q * Vector3::Up()).y, 0.0f);
  }
  ExpectVec(Quaternion::LookRotation({1, 0, 0}) * Vector3::Forward(), Quaternion::Euler(0, 90, 0) * Vector3::Forward());
}

TEST(Conventions, AnglesAreUnsignedDegreesAndSignedByAxis) {
  EXPECT_NEAR(Angle(Vector3::Forward(), Vector3::Right()), 90.0f, 1e-4f);
  EXPECT_NEAR(Angle(Vector3::Forward(), Vector3::Back()), 180.0f, 1e-3f);
  EXPECT_NEAR(Angle(Vector3::Forward(), Vector3::Forward()), 0.0f, 1e-4f);
  // The sign follows the same rule as a yaw: forward to right about Up is +90, and swapping the
  // two vectors flips it.
  EXPECT_NEAR(SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(Vector3::Right(), Vector3::Forward(), Vector3::Up()), -90.0f, 1e-4f);
  EXPECT_NEAR(Angle(Quaternion::Identity(), Quaternion::Euler(0, 30, 0)), 30.0f, 1e-3f);
}

TEST(Conventions, AngleAxisAndInverse) {
  Quaternion q = Quaternion::AngleAxis(90, Vector3::Up());
  // A quaternion stores the sine and cosine of half the angle, so 90 degrees appears as 45.
  EXPECT_NEAR(q.y, std::sin(45 * mathf::kDeg2Rad), kTol);
  EXPECT_NEAR(q.w, std::cos(45 * mathf::kDeg2Rad), kTol);
  ExpectVec(q.Inverse() * (q * Vector3{1, 2, 3}), {1, 2, 3}, 1e-5f);
  ExpectVec(Quaternion::FromToRotation(Vector3::Up(), Vector3::Right()) * Vector3::Up(), Vector3::Right());
}

TEST(Mathf, ScalarHelpers) {
  // The difference goes the short way across 360: from 350 to 10 is +20, not -340.
  EXPECT_FLOAT_EQ(mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(mathf::Repeat(-1, 360), 359);
  // The value climbs to 2 and turns back, so 3 comes out as 1.
  EXPECT_FLOAT_EQ(mathf::PingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(mathf::MoveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(mathf::InverseLerp(2, 4, 3), 0.5f);
  // The factor 2 is clamped to 1, so the result stops at the end value.
  EXPECT_FLOAT_EQ(mathf::Lerp(0, 10, 2), 10);
}

}  // namespace
}  // namespace zx
