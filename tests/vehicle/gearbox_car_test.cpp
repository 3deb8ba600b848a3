/*
 * Drives one car down a flat road under full gas and checks the whole run: waiting for the first
 * input, climbing through the gears, and staying upright in its lane. The fixture chooses the
 * garage parts, loads the scene and then places the car at the scene's start marker, so the test
 * can go straight to stepping.
 */
#include <cmath>
#include <vector>

#include "car_fixture.h"
#include "vehicle/car_controller_v2.h"

namespace zx::test {
namespace {

// The car on the physics layer's wheel colliders, with the starting garage, on the flat road.
class GearboxCarTest : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    player().selectedTires = 0;
    player().selectedSuspension = 0;
    LoadTestScene("flat_road");
    car = &PlaceCar("cars/gearbox_test", world->Find("CarStart")->transform().Position());
    body = car->GetComponent<Rigidbody>();
    controller = car->GetComponent<CarControllerV2>();
  }

  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  CarControllerV2* controller = nullptr;
};

TEST_F(GearboxCarTest, StartsOnTheFirstInputAndShiftsUpThroughItsGearsInItsLane) {
  Steps(100);
  EXPECT_FALSE(engine().raceStarted);
  EXPECT_NEAR(car->transform().Position().x, 0, 0.05f);
  EXPECT_TRUE(controller->isAnyWheelOnGround);
  EXPECT_EQ(controller->currentGear, 1);

  Hold(Action::Gas);
  EXPECT_TRUE(engine().raceStarted);
  // Gears are appended on a change, so the list is the full shift history. Hunting such as 1, 2,
  // 1, 2 or a skipped gear breaks the comparison below.
  std::vector<int> gears{controller->currentGear};
  float lowest = car->transform().Position().y, highest = lowest;
  for (int i = 0; i < 750; ++i) {
    Hold(Action::Gas);
    if (controller->currentGear != gears.back()) gears.push_back(controller->currentGear);
    lowest = std::min(lowest, car->transform().Position().y);
    highest = std::max(highest, car->transform().Position().y);
    // These are asserts so that the run ends at the first bad step and names it. An up component
    // of 0.95 allows a lean of about 18°.
    ASSERT_NEAR(car->transform().Position().z, 0, 1e-3f) << "step " << i;
    ASSERT_GT(car->transform().Up().y, 0.95f) << "step " << i;
    ASSERT_GT(car->transform().Forward().x, 0.95f) << "step " << i;
  }
  EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_GT(body->Velocity().x, 55);
  EXPECT_GT(car->transform().Position().x, 500);
  EXPECT_GT(lowest, 0.0f) << "the body stays on its wheels";
  EXPECT_LT(highest, 1.5f);
  EXPECT_TRUE(controller->isAnyWheelOnGround);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_EQ(car->GetComponent<CarHealthHandler>()->carHealth, 1);
}

}  // namespace
}  // namespace zx::test
