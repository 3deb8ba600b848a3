#include <cmath>

#include "car_fixture.h"

namespace zx::test {
namespace {

// The first car with the starting garage on a test scene with trigger volumes.
class TriggerZoneTest : public CarTest {
 protected:
  void Open(const std::string& scene) {
    player().selectedTires = 0;
    player().selectedSuspension = 0;
    LoadTestScene(scene);
    car = &PlaceCar("cars/charger", world->Find("CarStart")->transform().Position());
    body = car->GetComponent<Rigidbody>();
    controller = car->GetComponent<CarController>();
  }

  // Full gas until `done` holds or `limit` steps have passed.
  template <typename Done>
  void DriveUntil(Done done, int limit) {
    engine().pressingForwardButton = true;
    for (int i = 0; i < limit && !done(); ++i) Steps(1);
  }

  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  CarController* controller = nullptr;
};

// Standing on the deck inside both of its triggers, the car rides up with the elevator as its
// child, stays in it while it leaves only the back trigger, and is let go as it drives off.
TEST_F(TriggerZoneTest, ElevatorCarriesTheCarUpAndLetsItGoOnTheUpperRoad) {
  Open("elevator");
  GameObject* lift = world->Find("Elevator");
  Steps(25);
  ASSERT_TRUE(controller->inElevator);
  EXPECT_EQ(car->transform().Parent(), &lift->transform());
  float startY = car->transform().Position().y;
  Vector3 deck = lift->transform().Position();
  for (int i = 1; i <= 200; ++i) {
    lift->transform().SetPosition(deck + Vector3(0, 6.0f * static_cast<float>(i) / 200.0f, 0));
    Steps(1);
  }
  Steps(25);
  EXPECT_NEAR(car->transform().Position().y, startY + 6, 0.15f);
  EXPECT_NEAR(car->transform().Position().x, 3, 0.05f);

  // Past the back trigger with the tail, still inside the whole-deck one.
  float backEdge = world->Find("ElevatorTriggerBack")->transform().Position().x + 2;
  DriveUntil([&] { return car->transform().Position().x - 2.3f > backEdge; }, 300);
  EXPECT_TRUE(controller->inElevator);
  EXPECT_GT(controller->colliderCount, 0);
  EXPECT_EQ(car->transform().Parent(), &lift->transform());
  DriveUntil([&] { return car->transform().Position().x > 40; }, 300);
  EXPECT_FALSE(controller->inElevator);
  EXPECT_EQ(controller->colliderCount, 0);
  EXPECT_EQ(car->transform().Parent(), nullptr);
  EXPECT_GT(car->transform().Position().x, 40);
  EXPECT_NEAR(car->transform().Position().y, startY + 6, 0.3f);
  EXPECT_GT(car->transform().Up().y, 0.9f);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
}

// The thick air of a drag zone slows the car to a crawl that holding the gas keeps going, and
// lets go at its far end.
TEST_F(TriggerZoneTest, DragZoneSlowsTheCarOnlyWhileItIsInside) {
  Open("drag_zone");
  Steps(25);
  GameObject* zone = world->Find("DragZone");
  float halfLength = zone->GetComponent<BoxCollider>()->size.x / 2;
  float entry = zone->transform().Position().x - halfLength;
  float exit = zone->transform().Position().x + halfLength;
  DriveUntil([&] { return body->drag > 1; }, 600);
  ASSERT_NEAR(body->drag, 1.5f, 1e-6f) << "entered at " << car->transform().Position().x;
  EXPECT_NEAR(car->transform().Position().x, entry - 2, 1.5f) << "the nose enters first";
  float speedIn = body->Velocity().x;
  float slowest = speedIn;
  DriveUntil([&] {
    slowest = std::min(slowest, body->Velocity().x);
    return body->drag < 1;
  }, 1500);
  EXPECT_NEAR(body->drag, 0.05f, 1e-6f);
  EXPECT_NEAR(car->transform().Position().x, exit + 2, 1.5f) << "the tail leaves last";
  EXPECT_LT(slowest, speedIn * 0.5f);
  EXPECT_GT(slowest, 2) << "the gas keeps it going";
  float speedOut = body->Velocity().x;
  Steps(100);
  EXPECT_GT(body->Velocity().x, speedOut + 5);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_GT(car->transform().Up().y, 0.9f);
}

}  // namespace
}  // namespace zx::test
