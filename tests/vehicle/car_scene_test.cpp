#include <cmath>

#include "car_fixture.h"

namespace zx::test {
namespace {

constexpr const char* kControls =
    R"({"name": "Controls", "components": [{"type": "ForwardButtonHandler"}, {"type": "BackwardButtonHandler"},
        {"type": "FlipForwardButtonHandler"}, {"type": "FlipBackwardButtonHandler"}, {"type": "NitroButtonHandler"}]})";

std::string Road(float length = 4000) {
  return R"({"name": "Road", "position": [)" + std::to_string(length / 2 - 50) +
         R"(, -0.5, 0], "components": [{"type": "BoxCollider", "size": [)" + std::to_string(length) + R"(, 1, 20]}]})";
}

class DrivingTest : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    Build("[" + std::string(kControls) + "," + Road() + "]");
  }
  float SpeedOf(GameObject& car) { return car.GetComponent<Rigidbody>()->Velocity().Magnitude(); }
};

TEST_F(DrivingTest, WaitsForTheFirstInputThenDrives) {
  GameObject& car = PlaceCar();
  Steps(100);
  EXPECT_FALSE(engine().raceStarted);
  EXPECT_NEAR(car.transform().Position().x, 0, 0.05f);
  Hold(Action::Gas);
  EXPECT_TRUE(engine().raceStarted);
  Steps(150);
  EXPECT_GT(car.transform().Position().x, 20);
  EXPECT_GT(SpeedOf(car), 15);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_NEAR(car.transform().Position().z, 0, 1e-3f);
}

}  // namespace
}  // namespace zx::test
