#include <SDL.h>

#include <cmath>
#include <functional>

#include "car_fixture.h"
#include "vehicle/driving_buttons.h"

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

// Keys, gamepad, the on-screen button, the autopilot and scripts all press the one gas action,
// and the pedal follows it at once.
TEST_F(DrivingTest, EverySourceOfTheGasActionPressesTheGasPedal) {
  auto* screen = world->Find("Controls")->GetComponent<ForwardButtonHandler>();
  struct Source {
    const char* name;
    std::function<void(bool)> press;
  };
  const Source sources[] = {
      {"right arrow", [](bool on) { Input::SetScancode(SDL_SCANCODE_RIGHT, on); }},
      {"up arrow", [](bool on) { Input::SetScancode(SDL_SCANCODE_UP, on); }},
      {"gamepad A", [](bool on) { Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_A, on); }},
      {"right trigger", [](bool on) { Input::SetGamepadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, on ? 1.0f : 0.0f); }},
      {"stick right", [](bool on) { Input::SetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, on ? 0.8f : 0.0f); }},
      {"on-screen button", [screen](bool on) { screen->ButtonPressedOrReleased(on); }},
      {"autopilot", [](bool on) { Input::SetAction(Action::Gas, on, PressSource::Autopilot); }},
      {"script", [](bool on) { Input::SetAction(Action::Gas, on, PressSource::Script); }},
  };
  PlaceCar();
  Steps(2);
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    s.press(true);
    EXPECT_TRUE(engine().pressingForwardButton);
    EXPECT_FALSE(engine().pressingBackwardButton);
    s.press(false);
    EXPECT_FALSE(engine().pressingForwardButton);
  }
  Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_X, true);
  EXPECT_TRUE(engine().pressingFlipbackwardButton);
}

TEST_F(DrivingTest, LosingFocusLetsGoOfThePedalsAndTheCarRollsOut) {
  GameObject& car = PlaceCar();
  auto* controller = car.GetComponent<CarController>();
  Input::SetScancode(SDL_SCANCODE_RIGHT, true);
  Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_Y, true);
  Steps(120);
  ASSERT_TRUE(engine().pressingForwardButton);
  ASSERT_GT(controller->throttle, 0.5f);
  Input::ReleaseAll();
  EXPECT_FALSE(engine().pressingForwardButton);
  EXPECT_FALSE(engine().pressingFlipforwardButton);
  Steps(60);
  EXPECT_EQ(controller->throttle, 0);
}

// A hidden button is no pedal; shown again while its action is held, it is pressed.
TEST_F(DrivingTest, AHiddenButtonSetsNothingUntilShown) {
  PlaceCar();
  GameObject* controls = world->Find("Controls");
  controls->SetActive(false);
  Input::SetScancode(SDL_SCANCODE_LEFT, true);
  Steps(2);
  EXPECT_FALSE(engine().pressingBackwardButton);
  controls->SetActive(true);
  EXPECT_TRUE(engine().pressingBackwardButton);
  Input::SetScancode(SDL_SCANCODE_LEFT, false);
  EXPECT_FALSE(engine().pressingBackwardButton);
}

// A tap on the brake at speed runs the gearbox down through neutral into reverse; the gas
// then has to put the car back in gear, not leave it coasting in neutral with the pedal down.
TEST_F(DrivingTest, GasAfterABrakeTapAtSpeedDrivesAgain) {
  GameObject& car = PlaceCar();
  auto* drivetrain = car.GetComponent<Drivetrain>();
  Hold(Action::Gas);
  Steps(150);
  Release(Action::Gas);
  Hold(Action::Brake);
  Steps(2);
  Release(Action::Brake);
  ASSERT_LE(drivetrain->gear, 1) << "the tap took the gearbox out of the forward gears";
  float before = SpeedOf(car);
  Hold(Action::Gas);
  Steps(100);
  EXPECT_GE(drivetrain->gear, 2);
  EXPECT_GT(SpeedOf(car), before + 3) << "two seconds of gas pull the car on";
}

// The pedal keys start the race themselves: with the on-screen pedals hidden (a tour of the
// course, the old controls) a held key used to spin the wheels of a car held on the spot.
TEST_F(DrivingTest, AHeldKeyStartsTheRaceWithThePedalsHidden) {
  GameObject& car = PlaceCar();
  world->Find("Controls")->SetActive(false);
  Input::SetScancode(SDL_SCANCODE_RIGHT, true);
  Steps(120);
  EXPECT_TRUE(engine().raceStarted);
  EXPECT_FALSE(engine().pressingForwardButton) << "no on-screen pedal saw the press";
  EXPECT_GT(car.transform().Position().x, 3);
}

// The run's clearing of the pedals (finish, restart) holds until the player presses again.
TEST_F(DrivingTest, AClearedPedalStaysClearedWhileTheKeyIsStillHeld) {
  PlaceCar();
  Input::SetScancode(SDL_SCANCODE_RIGHT, true);
  Steps(2);
  engine().ResetButtons();
  Steps(2);
  EXPECT_FALSE(engine().pressingForwardButton);
  Input::SetScancode(SDL_SCANCODE_RIGHT, false);
  Input::SetScancode(SDL_SCANCODE_RIGHT, true);
  EXPECT_TRUE(engine().pressingForwardButton);
}

}  // namespace
}  // namespace zx::test
