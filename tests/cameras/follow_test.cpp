/*
 * Checks the camera pose that ComputeFollow works out from a rule, a car position, a speed, a
 * movement vector and an optional wall point. No world or frames are needed, as each call gets its
 * full input and returns the pose.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cameras/car_camera.h"

namespace zx {
namespace {

constexpr float kTol = 1e-4f;

FollowRule Level() {
  FollowRule r;
  r.offsets = {1, 3.5f, -14};
  return r;
}

TEST(RaceCamera, AtRestLooksBackSevenAndAHalfMetresWithHalfTheOffsets) {
  Vector3 car{100, 5, 0};
  FollowPose p = ComputeFollow(Level(), car, 0, {0.05f, 0, 0}, nullptr);
  EXPECT_NEAR(p.fieldOfView, 54, kTol);
  EXPECT_NEAR(p.lookBack, 7.5f, kTol);
  // The back point is one metre above the car and 7.5 behind it, (92.5, 6, 0). Half of the offsets
  // (1, 3.5, -14) then puts the camera at (93, 7.75, -7).
  Vector3 back = car + Vector3(0, 1, 0) - Vector3(7.5f, 0, 0);
  Vector3 offset = p.position - back;
  EXPECT_NEAR(offset.x, 0.5f, kTol);
  EXPECT_NEAR(offset.y, 1.75f, kTol);
  EXPECT_NEAR(offset.z, -7, kTol);
}

TEST(RaceCamera, WidensAndPullsInWithSpeed) {
  struct Case { float speed; float fov; float lookBack; float m; };
  // t = speed x 0.5 / 70, clamped; offsets scale by t + 0.5.
  const Case cases[] = {{0, 54, 7.5f, 0.5f}, {70, 61.5f, 7, 1}, {140, 69, 6.5f, 1.5f}, {400, 69, 6.5f, 1.5f}};
  // At speed 70, t is 0.5, giving a field of view of 61.5, a look-back of 7 and full offsets, so x
  // is -7 + 1 = -6. From 140 on t stays at 1.
  for (const Case& c : cases) {
    FollowPose p = ComputeFollow(Level(), {}, c.speed, {std::max(c.speed, 0.05f), 0, 0}, nullptr);
    EXPECT_NEAR(p.fieldOfView, c.fov, kTol) << c.speed;
    EXPECT_NEAR(p.lookBack, c.lookBack, kTol) << c.speed;
    EXPECT_NEAR(p.position.z, -14 * c.m, kTol) << c.speed;
    EXPECT_NEAR(p.position.x, -c.lookBack + c.m, kTol) << c.speed;
  }
}

TEST(RaceCamera, ReversingStillLooksAlongPlusXAndAWallCutsTheLookBackShort) {
  FollowPose reversing = ComputeFollow(Level(), {}, 5, {-5, 0, 0}, nullptr);
  EXPECT_LT(reversing.position.x, 0) << "the camera stays behind along +x";
  // The wall point replaces the back point, without the one metre lift, so the camera ends at x
  // -2.5 and y 2.25.
  Vector3 wall{-3, 0.5f, 0};
  FollowPose walled = ComputeFollow(Level(), {}, 0, {0.05f, 0, 0}, &wall);
  EXPECT_NEAR(walled.position.x, -3 + 0.5f, kTol);
  EXPECT_NEAR(walled.position.y, 0.5f + 1.75f, kTol) << "the back point takes the wall hit's height";
}

}  // namespace
}  // namespace zx
