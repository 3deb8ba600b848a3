/*
 * Drives real car prefabs over small test scenes and checks the outcome against loose ranges, not
 * exact paths. Drive loads a scene, places the car at its start marker, lets it settle and puts
 * the gas down; the test then advances step by step and watches position, pitch or wheel contact.
 * Loops waiting for a place on the course have a step limit, so a stuck car ends in a failed check
 * and not a hang. One step is 0.02 seconds, so 50 steps make a second.
 */
#include <cmath>

#include "car_fixture.h"
#include "vehicle/driving_buttons.h"

namespace zx::test {
namespace {

// The first car with the starting garage on the test courses, full throttle from the start.
class CourseTest : public CarTest {
 protected:
  // The base set-up has to come first, since player() reads the hub it creates.
  void SetUp() override {
    CarTest::SetUp();
    player().selectedTires = 0;
    player().selectedSuspension = 0;
  }

  void Drive(const std::string& scene, const std::string& prefab = "cars/charger") {
    LoadTestScene(scene);
    GameObject* start = world->Find("CarStart");
    ASSERT_NE(start, nullptr);
    car = &PlaceCar(prefab, start->transform().Position());
    body = car->GetComponent<Rigidbody>();
    // Half a second for the car to drop onto its wheels before the gas goes down.
    Steps(25);
    // Sets the pedal flag directly, without an input action, so it stays down until the test or
    // the game clears it.
    engine().pressingForwardButton = true;
  }

  // Angle has no sign, so the height of the nose supplies it: 5 degrees nose down gives -5. The
  // figure is a pitch only while the car heads roughly along +x.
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
  // Pins the engine value first, because the speed and time ranges below hold for this engine.
  ASSERT_NEAR(player().GetEngineValue(), 0.1824f, 1e-4f);
  // Stays -1 if the car never reaches 30, which then fails the lower bound below.
  int stepsTo30 = -1;
  float top = 0, highestNose = 0;
  for (int i = 0; i < 1000; ++i) {
    Steps(1);
    if (stepsTo30 < 0 && body->Velocity().x >= 30) stepsTo30 = i;
    top = std::max(top, body->Velocity().x);
    highestNose = std::max(highestNose, Pitch());
  }
  // Between 150 and 400 steps is 3 to 8 seconds.
  EXPECT_GT(stepsTo30, 150);
  EXPECT_LT(stepsTo30, 400);
  EXPECT_GT(top, 45);
  EXPECT_LT(top, 70);
  EXPECT_LT(highestNose, 10);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
}

class CarCourseTest : public CourseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CarCourseTest, ClimbsTheSlopeAndDrivesOverTheCrestUpright) {
  Drive("slope", GetParam());
  float top = world->Find("Crest0")->transform().Position().y;
  float plateau = world->Find("Plateau1")->transform().Position().x;
  for (int i = 0; i < 600 && car->transform().Position().x < plateau; ++i) Steps(1);
  EXPECT_GT(car->transform().Position().x, plateau);
  EXPECT_GT(car->transform().Position().y, top);
  // An up component above 0.8 keeps the car within about 37 degrees of upright.
  EXPECT_GT(car->transform().Up().y, 0.8f);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
}

INSTANTIATE_TEST_SUITE_P(Cars, CarCourseTest,
                         ::testing::Values("cars/charger", "cars/corvette", "cars/camaro", "cars/mustang"));

TEST_F(CourseTest, ClearsTheGapFromTheKicker) {
  Drive("kicker_gap");
  float lip = world->Find("Kicker")->transform().Position().x + 2;
  bool flying = false;
  float landedAt = -1;
  auto* controller = car->GetComponent<CarController>();
  for (int i = 0; i < 600 && landedAt < 0; ++i) {
    Steps(1);
    float x = car->transform().Position().x;
    // Flight counts only past the lip, so a hop on the ramp is not taken for the jump. With the
    // lip at 102, touching down at 120 gives a landedAt of 18.
    if (!flying && x > lip && !controller->IsAnyWheelOnGround()) flying = true;
    if (flying && controller->IsAnyWheelOnGround()) landedAt = x - lip;
  }
  EXPECT_GT(landedAt, 12);
  // Four more seconds catch a car that lands and then rolls over or fails.
  Steps(200);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
}

TEST_F(CourseTest, LandsLevelFromTheLedgeWithNoInput) {
  Drive("ledge");
  for (int i = 0; i < 600 && car->transform().Position().x < 99; ++i) Steps(1);
  engine().pressingForwardButton = false;
  // Five seconds without gas cover the fall and the settling, so the pitch is read from a car at
  // rest on its wheels or close to it.
  Steps(250);
  EXPECT_LT(car->transform().Position().y, 1);
  EXPECT_LT(std::fabs(Pitch()), 10);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_EQ(car->GetComponent<CarHealthHandler>()->carHealth, 1);
}


TEST_F(CourseTest, NitroBurnsAFifthPerSecondAndAnEmptyTankReleasesTheGas) {
  Drive("flat_road");
  // The gas is released first, so finding it pressed later proves that the nitro button pressed
  // it.
  engine().pressingForwardButton = false;
  player().nitroLevel = 0.6f;
  world->Find("Controls")->GetComponent<NitroButtonHandler>()->ButtonPressedOrReleased(true);
  // 125 steps are 2.5 seconds, which at 0.2 a second burn 0.5 of the 0.6 and leave 0.1.
  Steps(125);
  EXPECT_NEAR(player().nitroLevel, 0.1f, 0.01f);
  EXPECT_TRUE(engine().pressingForwardButton);
  EXPECT_GT(body->Velocity().x, 10);
  // 0.6 seconds would burn 0.12, more than the 0.1 left, so the level must stop at exactly 0 and
  // both buttons must let go.
  Steps(30);
  EXPECT_EQ(player().nitroLevel, 0);
  EXPECT_FALSE(engine().pressingNitroButton);
  EXPECT_FALSE(engine().pressingForwardButton);
}

// Over the top the car heads towards -x upside down; then the loop closes behind it: the
// descending quarter turns solid and the entry quarter gives way, as a course's loop gate does.
class LoopTest : public CourseTest, public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
 protected:
  void CloseLoop() {
    for (GameObject* o : world->RootObjects()) {
      // rfind with position 0 matches only at the start of the name, so numbered pieces match too.
      if (o->name.rfind("GateSolid", 0) == 0) o->SetActive(true);
      if (o->name.rfind("EntrySolid", 0) == 0) o->SetActive(false);
    }
  }
  // Takes the largest centre x among the entry pieces; the test adds 20 to it for a point clearly
  // past the loop.
  float LoopEnd() {
    float end = 0;
    for (GameObject* o : world->RootObjects()) {
      if (o->name.rfind("EntrySolid", 0) == 0) end = std::max(end, o->transform().Position().x);
    }
    return end;
  }
};

TEST_P(LoopTest, DrivesRoundTheLoopAndOnAlongTheRoad) {
  auto [scene, prefab] = GetParam();
  Drive(scene, prefab);
  float beyond = LoopEnd() + 20;
  bool overTop = false;
  for (int i = 0; i < 900 && car->transform().Position().x < beyond; ++i) {
    Steps(1);
    // Heading back and upside down together mean the top has been passed. Closing the loop sooner
    // would remove the entry road from under the car.
    if (!overTop && car->transform().Forward().x < -0.5f && car->transform().Up().y < 0) {
      overTop = true;
      CloseLoop();
    }
  }
  EXPECT_TRUE(overTop);
  EXPECT_GT(car->transform().Position().x, beyond);
  Steps(100);
  EXPECT_LT(car->transform().Position().y, 1.5f);
  EXPECT_GT(car->transform().Up().y, 0.8f);
  EXPECT_GT(body->Velocity().x, 20);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
}

// Two loops and four cars make eight tests.
INSTANTIATE_TEST_SUITE_P(Cars, LoopTest,
                         ::testing::Combine(::testing::Values("loop_large", "loop_small"),
                                            ::testing::Values("cars/charger", "cars/corvette", "cars/camaro", "cars/mustang")));

}  // namespace
}  // namespace zx::test
