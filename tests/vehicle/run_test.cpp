/*
 * Plays short level runs and checks how they end: flips, roof landings, spikes, the finish, a
 * checkpoint restart and a lost police chase. Each level is a JSON text joined from box
 * descriptions, on which a car is placed. Tests then set button flags on the engine, step the
 * world and read back the fail reason, the car's health and the screens shown. In the run tests
 * Start has to come first, because it fills in the car pointers that the other helpers use.
 */
#include <cmath>
#include <string>

#include "car_fixture.h"

namespace zx::test {
namespace {

constexpr const char* kControls =
    R"({"name": "Controls", "components": [{"type": "ForwardButtonHandler"}, {"type": "BackwardButtonHandler"},
        {"type": "FlipForwardButtonHandler"}, {"type": "FlipBackwardButtonHandler"}, {"type": "NitroButtonHandler"}]})";

// A box at x with the given size, tag and trigger flag.
std::string Box(const std::string& name, float x, float y, Vector3 size, const std::string& tag = "Untagged",
                bool trigger = false) {
  // Name and tag go into the JSON unescaped, so they must hold no quotes or backslashes. The z
  // position is fixed at 0, the car's lane.
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(, 0], "components": [{"type": "BoxCollider", "isTrigger": )" +
         (trigger ? "true" : "false") + R"(, "size": [)" + std::to_string(size.x) + ", " + std::to_string(size.y) +
         ", " + std::to_string(size.z) + "]}]}";
}

std::string Road() {
  std::string roads;
  // Slabs 40 long at 40 m spacing join without gaps from x = -50 to 750, and their top lies at y =
  // 0. The leading comma means that another element must come before them.
  for (int i = 0; i < 20; ++i) roads += "," + Box("Road" + std::to_string(i), -30.0f + 40.0f * i, -0.5f, {40, 1, 12});
  return roads;
}

// The level run of one car on a flat road with whatever else the test puts beside it.
class RunTest : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    player().selectedTires = 0;
    player().selectedSuspension = 0;
  }
  GameObject& Start(const std::string& extra = "", Vector3 at = {0, 1, 0}) {
    // The controls come first because the road text starts with a comma. A comma is added before
    // the extra part when there is one, since a trailing comma would break the JSON array.
    Build("[" + std::string(kControls) + Road() + (extra.empty() ? "" : "," + extra) + "]");
    car = &PlaceCar("cars/charger", at);
    body = car->GetComponent<Rigidbody>();
    health = car->GetComponent<CarHealthHandler>();
    Steps(25);
    return *car;
  }
  void Gas(bool on) { engine().pressingForwardButton = on; }
  float X() const { return car->transform().Position().x; }
  // Presses nothing itself, so the gas must already be on. Running out of steps raises no error;
  // the checks after the call have to notice a car that fell short.
  void DriveUntil(float x, int most = 600) {
    for (int i = 0; i < most && X() < x; ++i) Steps(1);
  }

  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  CarHealthHandler* health = nullptr;
};

TEST_F(RunTest, AStrongerEngineReachesSpeedSooner) {
  auto stepsTo = [&](int32_t engineIndex, float speed) {
    player().selectedEngine = engineIndex;
    player().engineUpgradeStatus[static_cast<size_t>(engineIndex)] = engineIndex ? 20 : 0;
    // Both engines start from the same place at rest, so the step counts can be compared. An
    // engine that misses the speed counts as 1000 steps.
    car->transform().SetPosition({0, 1, 0});
    body->SetVelocity(Vector3::Zero());
    int i = 0;
    for (; i < 1000 && body->Velocity().x < speed; ++i) Steps(1);
    return i;
  };
  Start();
  Gas(true);
  int weak = stepsTo(0, 40);
  int strong = stepsTo(9, 40);
  EXPECT_GT(player().GetEngineValue(), 1.0f);
  EXPECT_LT(strong, weak * 0.8);
}

struct FlipCase { bool forwardButton; int front, back; };
class FlipTest : public RunTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipTest, AHeldFlipButtonTurnsTheCarOnceRoundInTheAir) {
  const FlipCase& c = GetParam();
  // Starting 60 m up leaves the car air for the settling steps, up to 120 steps of turning and the
  // last five.
  Start("", {0, 60, 0});
  Gas(true);
  Steps(1);
  Gas(false);
  auto* drivetrain = car->GetComponent<Drivetrain>();
  (c.forwardButton ? engine().pressingFlipforwardButton : engine().pressingFlipbackwardButton) = true;
  // Stops at the first counted flip, and the button is then released, so a second turn cannot blur
  // the count. The five further steps would show a flip counted twice.
  for (int i = 0; i < 120 && drivetrain->forwardFlips + drivetrain->backFlips == 0; ++i) Steps(1);
  engine().pressingFlipforwardButton = engine().pressingFlipbackwardButton = false;
  Steps(5);
  EXPECT_EQ(drivetrain->forwardFlips, c.front);
  EXPECT_EQ(drivetrain->backFlips, c.back);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FlipTest, ::testing::Values(FlipCase{true, 1, 0}, FlipCase{false, 0, 1}));

struct RoofCase { const char* groundTag; FailReason reason; };
class RoofTest : public RunTest, public ::testing::WithParamInterface<RoofCase> {};

TEST_P(RoofTest, LandingOnTheRoofWrecksExceptOnARamp) {
  Start(Box("Pad", 40, 0.5f, {10, 1, 12}, GetParam().groundTag));
  Gas(true);
  Steps(1);
  Gas(false);
  // The pad's top is at y = 1, so the car drops onto it from just above, roof down. Clearing both
  // velocities keeps leftover motion from carrying it off the pad or turning it.
  car->transform().SetPosition({40, 3, 0});
  car->transform().SetRotation(Quaternion::Euler(180, 90, 0));
  body->SetVelocity(Vector3::Zero());
  body->SetAngularVelocity(Vector3::Zero());
  Steps(30);
  EXPECT_EQ(engine().failreason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Ground, RoofTest,
                         ::testing::Values(RoofCase{"Untagged", FailReason::EHitTrain},
                                           RoofCase{"ramp", FailReason::ENone}));

TEST_F(RunTest, SpikesWreckTheCarAsOutOfBounds) {
  Start(Box("Spikes", 30, 0.05f, {6, 0.1f, 12}, "spikes"));
  Gas(true);
  DriveUntil(40);
  EXPECT_EQ(engine().failreason, FailReason::EOutOfBounds);
  EXPECT_EQ(health->carHealth, 0);
}

// Counts what a wheel tells its car about spikes, in place of the health handler that would
// wreck the car at the first word.
class SpikeCounter : public Behaviour {
  ZX_COMPONENT(SpikeCounter, Behaviour)
 public:
  int hits = 0;
  static void Describe(TypeBuilder<SpikeCounter>& t) { t.Message("SpikesHit", &SpikeCounter::SpikesHit); }
  void SpikesHit() { ++hits; }
};

TEST_F(CarTest, AWheelOnSpikesTellsItsCarEverySecondStepAndForgetsOnceOffThem) {
  Build("[" + Box("Spikes", 5, 0.25f, {10, 0.5f, 12}, "spikes") + "," + Box("Plain", 25, 0.25f, {10, 0.5f, 12}) + "]");
  GameObject* car = world->CreateObject("Car");
  car->transform().SetPosition({45, 1, 0});  // over nothing
  car->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  // Kinematic, so the car stays at the height and place the test gives it instead of falling
  // between steps.
  car->AddComponent<Rigidbody>()->isKinematic = true;
  auto* counter = car->AddComponent<SpikeCounter>();
  auto* wheel = world->CreateObject("WheelRL", &car->transform())->AddComponent<Wheel>();
  wheel->dontChangeTireSize = true;
  Steps(1);
  struct Step { float x; int hits; bool flag; };
  // A hit sets the flag, and the next step on spikes clears it without a hit, so the count goes 1,
  // 1, 2, 2. The spikes cover x from 0 to 10 and the plain box 20 to 30; 45 has nothing below.
  const Step steps[] = {
      {5, 1, true}, {5, 1, false}, {5, 2, true}, {5, 2, false},  // four steps on spikes, two hits
      {5, 3, true}, {25, 3, false}, {5, 4, true},                // plain ground clears the flag
      {45, 4, false}, {5, 5, true},                              // so does the air
  };
  int n = 0;
  for (const Step& s : steps) {
    car->transform().SetPosition({s.x, 1, 0});
    Steps(1);
    EXPECT_EQ(counter->hits, s.hits) << "step " << n;
    EXPECT_EQ(wheel->isSpikeHit, s.flag) << "step " << n;
    ++n;
  }
}

TEST_F(RunTest, TheFinishRecordsTheTimeOnceAndShowsTheSuccessASecondLater) {
  Start(Box("Finish", 40, 2, {1, 4, 12}, "finishline", true));
  Gas(true);
  int64_t crossed = -1;
  for (int i = 0; i < 600 && crossed < 0; ++i) {
    Steps(1);
    if (health->reachedGoal) crossed = Time::FrameCount();
  }
  ASSERT_GT(crossed, 0);
  float time = engine().raceWinnerTime;
  EXPECT_EQ(time, engine().secondsSinceRaceStart);
  EXPECT_FALSE(engine().raceStarted);
  EXPECT_EQ(world->Find("Finish")->tag, "Untagged");
  Steps(100);
  EXPECT_EQ(engine().raceWinnerTime, time);
  EXPECT_EQ(screens.succeeded, 1);
  // The wait is 50 steps, one second at 0.02 s a step, with one step of slack. Running 100 steps
  // leaves time for a second success to show up.
  EXPECT_NEAR(static_cast<double>(screens.succeededFrame - crossed), 50, 1);
  EXPECT_EQ(screens.failed, 0);
}

TEST_F(RunTest, AFailedCarFreezesItsWheelsAndContinuesFromTheCheckpoint) {
  Start(Box("Check", 20, 2, {1, 4, 12}, "checkpoint", true) + "," + Box("Edge", 60, 2, {1, 4, 12}, "outofbounds", true));
  Gas(true);
  DriveUntil(62);
  EXPECT_EQ(engine().failreason, FailReason::EOutOfBounds);
  EXPECT_TRUE(health->checkpointreached);
  Wheel* rear = car->transform().Find("WheelRR")->gameObject().GetComponent<Wheel>();
  // Spin and compression are compared exactly after 60 more steps: a wheel still being simulated
  // would drift from these values.
  float spin = rear->angularVelocity, compression = rear->compression;
  Steps(60);
  EXPECT_EQ(rear->angularVelocity, spin);
  EXPECT_EQ(rear->compression, compression);
  EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
  EXPECT_EQ(screens.failed, 1);
  car->SendMessage("startFromCheckPoint");
  Steps(1);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_EQ(health->carHealth, 1);
  EXPECT_EQ(body->constraints, health->defaulconstraints);
  EXPECT_NEAR(car->transform().Position().x, 20, 0.5f);
  EXPECT_NEAR(car->transform().Position().z, 0, 1e-3f);
  EXPECT_LT(body->Velocity().Magnitude(), 1);
  EXPECT_TRUE(engine().raceStarted);
}

TEST_F(RunTest, APoliceCarReachingTheFinishFirstFailsThePlayer) {
  // The player waits beyond the finish without gas, so the police car starting at 0 is the one
  // that crosses the gate at 40.
  Start(Box("Finish", 40, 2, {1, 4, 12}, "finishline", true), {80, 1, 0});
  GameObject& police = PlaceCar("cars/police", {0, 1, 0});
  Steps(400);
  EXPECT_GT(police.transform().Position().x, 40);
  EXPECT_EQ(screens.failed, 1);
  EXPECT_EQ(screens.succeeded, 0);
  EXPECT_FALSE(health->reachedGoal);
}

}  // namespace
}  // namespace zx::test
