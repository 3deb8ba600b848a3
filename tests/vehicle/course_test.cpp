#include <cmath>

#include "car_fixture.h"
#include "vehicle/driving_buttons.h"

namespace zx::test {
namespace {

// The first car with the starting garage on the test courses, full throttle from the start.
class CourseTest : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    player().selectedTires = 0;
    player().selectedSuspension = 0;
  }

  void Drive(const std::string& scene) {
    LoadTestScene(scene);
    GameObject* start = world->Find("CarStart");
    ASSERT_NE(start, nullptr);
    car = &PlaceCar("cars/charger", start->transform().Position());
    body = car->GetComponent<Rigidbody>();
    Steps(25);
    engine().pressingForwardButton = true;
  }

  float Pitch() const {
    Vector3 f = car->transform().Forward();
    float a = Angle(f, Vector3::Right());
    return f.y < 0 ? -a : a;
  }

  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(CourseTest, StartingCarPullsAwayLevelToItsTopSpeed) {
  Drive("flat_road");
  ASSERT_NEAR(player().GetEngineValue(), 0.1824f, 1e-4f);
  int stepsTo30 = -1;
  float top = 0, highestNose = 0;
  for (int i = 0; i < 1000; ++i) {
    Steps(1);
    if (stepsTo30 < 0 && body->Velocity().x >= 30) stepsTo30 = i;
    top = std::max(top, body->Velocity().x);
    highestNose = std::max(highestNose, Pitch());
  }
  EXPECT_GT(stepsTo30, 150);
  EXPECT_LT(stepsTo30, 400);
  EXPECT_GT(top, 45);
  EXPECT_LT(top, 70);
  EXPECT_LT(highestNose, 10);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
}

TEST_F(CourseTest, ClimbsTheWholeSlope) {
  Drive("slope");
  float top = world->Find("Crest0")->transform().Position().y;
  for (int i = 0; i < 400 && car->transform().Position().y < top; ++i) Steps(1);
  EXPECT_GT(car->transform().Position().y, top);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
}

TEST_F(CourseTest, ClearsTheGapFromTheKicker) {
  Drive("kicker_gap");
  float lip = world->Find("Kicker")->transform().Position().x + 2;
  bool flying = false;
  float landedAt = -1;
  auto* controller = car->GetComponent<CarController>();
  for (int i = 0; i < 600 && landedAt < 0; ++i) {
    Steps(1);
    float x = car->transform().Position().x;
    if (!flying && x > lip && !controller->IsAnyWheelOnGround()) flying = true;
    if (flying && controller->IsAnyWheelOnGround()) landedAt = x - lip;
  }
  EXPECT_GT(landedAt, 12);
  Steps(200);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
}

TEST_F(CourseTest, LandsLevelFromTheLedgeWithNoInput) {
  Drive("ledge");
  for (int i = 0; i < 600 && car->transform().Position().x < 99; ++i) Steps(1);
  engine().pressingForwardButton = false;
  Steps(250);
  EXPECT_LT(car->transform().Position().y, 1);
  EXPECT_LT(std::fabs(Pitch()), 10);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_EQ(car->GetComponent<CarHealthHandler>()->carHealth, 1);
}

}  // namespace
}  // namespace zx::test

namespace zx::test {
namespace {

TEST_F(CourseTest, NitroBurnsAFifthPerSecondAndAnEmptyTankReleasesTheGas) {
  Drive("flat_road");
  engine().pressingForwardButton = false;
  player().nitroLevel = 0.6f;
  world->Find("Controls")->GetComponent<NitroButtonHandler>()->ButtonPressedOrReleased(true);
  Steps(125);
  EXPECT_NEAR(player().nitroLevel, 0.1f, 0.01f);
  EXPECT_TRUE(engine().pressingForwardButton);
  EXPECT_GT(body->Velocity().x, 10);
  Steps(30);
  EXPECT_EQ(player().nitroLevel, 0);
  EXPECT_FALSE(engine().pressingNitroButton);
  EXPECT_FALSE(engine().pressingForwardButton);
}

}  // namespace
}  // namespace zx::test
