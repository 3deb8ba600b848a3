/*
 * Measures how player input spins a car in the air, with tilt steering on and off, and how the
 * gamepad stick is read as a tilt. Settings and input are shared between runs, so the helper sets
 * what it needs, then clears the input and removes its car.
 */
#include "car_fixture.h"
#include "core/settings.h"

namespace zx::test {
namespace {

class TiltSteeringTest : public CarTest {
 protected:
  // The spin a car high in the air picks up from the player over a few steps.
  float SpinAfter(bool tilt, float stick, bool flipForward) {
    Settings& settings = *GameData::data->mSettings;
    settings.sensorControl = tilt;
    GameObject& car = PlaceCar("cars/charger", {0, 60, 0});
    auto* body = car.GetComponent<Rigidbody>();
    Steps(5);
    engine().pressingForwardButton = true;  // the race starts
    Steps(1);
    engine().pressingForwardButton = false;
    // Wipes any spin gained while settling and starting the race, so what is read later comes from
    // the input under test.
    body->SetAngularVelocity(Vector3::Zero());
    Input::SetGamepadAxis(Input::kLeftStickX, stick);
    engine().pressingFlipforwardButton = flipForward;
    Steps(5);
    float spin = body->AngularVelocity().z;
    Input::SetGamepadAxis(Input::kLeftStickX, 0);
    engine().pressingFlipforwardButton = false;
    // The extra step after this lets the world run once without the car before another call places
    // a new one.
    world->Destroy(&car);
    Steps(1);
    return spin;
  }
};

TEST_F(TiltSteeringTest, TheGamepadStickTiltsTheCarWhereAPhoneWouldBeTilted) {
  float flipButton = SpinAfter(false, 0, true);
  ASSERT_LT(flipButton, -0.3f) << "the forward-flip button noses the car down";
  EXPECT_LT(SpinAfter(true, 1, false), flipButton) << "a full tilt to the right turns harder than the button";
  EXPECT_GT(SpinAfter(true, -1, false), -flipButton) << "to the left the nose comes up";
  EXPECT_NEAR(SpinAfter(true, 0.1f, false), 0, 0.05f) << "a stick at rest tilts nothing";
  EXPECT_NEAR(SpinAfter(true, 0, true), 0, 0.05f) << "with tilt steering the flip buttons have no say";
  EXPECT_NEAR(SpinAfter(false, 1, false), 0, 0.05f) << "without it the stick does not turn the car";
}

TEST(Tilt, TheStickReadsPastARestAndScalesToAFullTilt) {
  Input::Reset();
  struct Case { float axis, tilt; };
  // Readings up to 0.15 count as rest and the remainder is stretched to 1: (0.575 - 0.15) / 0.85 =
  // 0.5.
  for (Case c : {Case{0, 0}, Case{0.1f, 0}, Case{-0.15f, 0}, Case{1, 1}, Case{-1, -1}, Case{0.575f, 0.5f}}) {
    Input::SetGamepadAxis(Input::kLeftStickX, c.axis);
    EXPECT_NEAR(Input::Tilt(), c.tilt, 1e-4f) << c.axis;
  }
  Input::Reset();
}

}  // namespace
}  // namespace zx::test
