#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cameras/main_menu_camera.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace zx {
namespace {

constexpr float kFrame = 1.0f / 60;

// The menu camera 14 m behind a car at the origin, without a hub (a car that is not the van).
class MenuCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    car = world.CreateObject("Car");
    GameObject* holder = world.CreateObject("Camera");
    holder->transform().SetPosition({0, 0, -14});
    cam = holder->AddComponent<MainMenuCamera>();
    cam->target = car;
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  float Distance() const { return cam->transform().Position().Magnitude(); }
  // Frames until the running glide is over; how long that took.
  float UntilStill() {
    int n = 0;
    while (cam->_isLerping && n < 600) {
      Frames(1);
      ++n;
    }
    return static_cast<float>(n) * kFrame;
  }

  World world;
  GameObject* car = nullptr;
  MainMenuCamera* cam = nullptr;
};

TEST_F(MenuCameraTest, GlidesInAlongItsLineOfSightThenCirclesTheCar) {
  Vector3 direction = cam->transform().Position().Normalized();
  cam->StartLerping(false);
  Frames(15);
  EXPECT_NEAR(Distance(), 12, 0.2f) << "half way after a quarter second";
  EXPECT_NEAR(UntilStill(), cam->timeTakenDuringLerp - 0.25f, 2 * kFrame);
  EXPECT_NEAR(Distance(), cam->d1, 1e-3f);
  EXPECT_NEAR((cam->transform().Position().Normalized() - direction).Magnitude(), 0, 1e-3f);
  Frames(60);
  EXPECT_NEAR(Distance(), cam->d1, 1e-3f) << "the orbit keeps its distance";
  // Signed turn about the up axis from where the glide ended.
  Vector3 d = cam->transform().Position().Normalized();
  float turned = std::atan2(direction.z * d.x - direction.x * d.z, direction.x * d.x + direction.z * d.z) * 180 / 3.14159265f;
  EXPECT_NEAR(turned, MainMenuCamera::kOrbitDegreesPerSecond, 0.5f) << "about the up axis, ten degrees a second";
  EXPECT_NEAR(cam->transform().Position().y, 0, 1e-3f);
}

TEST_F(MenuCameraTest, AZoomOutAskedDuringAZoomInRunsRightAfterIt) {
  cam->StartMonsterLerping();
  Frames(5);
  cam->StartMonsterLerpingBack();
  EXPECT_TRUE(cam->shouldCall_StartMonsterLerpingBack_later);
  // One unbroken movement: in to the close view, and out again from the frame it got there.
  float closest = Distance();
  for (int i = 0; i < 120 && cam->_isLerping; ++i) {
    Frames(1);
    closest = std::min(closest, Distance());
  }
  EXPECT_FALSE(cam->_isLerping);
  EXPECT_NEAR(closest, cam->d1, 1e-3f);
  EXPECT_NEAR(Distance(), cam->d3, 1e-3f);
  EXPECT_FALSE(cam->shouldCall_StartMonsterLerpingBack_later);
}

TEST_F(MenuCameraTest, AZoomInThenAZoomOutDuringAGlideKeepOnlyTheZoomIn) {
  cam->StartAsMonsterSoLerpBackABit();  // out to 20 m
  Frames(5);
  cam->StartMonsterLerping();
  cam->StartMonsterLerpingBack();
  EXPECT_TRUE(cam->shouldCall_StartMonsterLerping_later);
  EXPECT_FALSE(cam->shouldCall_StartMonsterLerpingBack_later);
  UntilStill();
  UntilStill();
  EXPECT_NEAR(Distance(), cam->d1, 1e-3f);
  Frames(60);
  EXPECT_NEAR(Distance(), cam->d1, 1e-3f) << "no zoom-out follows";
}

TEST_F(MenuCameraTest, TheTallCarsGarageOnlyKeepsTheWideEndPoint) {
  Vector3 before = cam->transform().Position();
  cam->StartLerping(true);
  EXPECT_FALSE(cam->_isLerping);
  EXPECT_NEAR(cam->_endPosition.Magnitude(), cam->d3, 1e-3f);
  EXPECT_NEAR((cam->transform().Position() - before).Magnitude(), 0, 1e-6f);
}

}  // namespace
}  // namespace zx
