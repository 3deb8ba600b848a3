// Turning the garage camera: the drag pad with the mouse, a finger and the right stick, and the
// garage camera's glide.
#include "garage/garage_widgets.h"
#include "garage_fixture.h"
#include "platform/render/camera.h"

namespace zx::test {
namespace {

class GarageControlsTest : public GarageScreenTest {
 protected:
  // The menu has to be open and settled before the pad and the main camera are looked up, as both
  // pointers are kept for the whole test.
  void SetUp() override {
    GarageScreenTest::SetUp();
    OpenSettledMenu();
    pad = Get<FingerprintControl>("DragPad");
    ASSERT_NE(pad, nullptr);
    camera = &Camera::Main()->transform();
  }
  // The camera's heading about the stand, in degrees.
  float Heading() const {
    // With x first and z second the heading is 0 on the +z side of the stand and 90 on the +x
    // side. It jumps between 180 and -180, so the turns measured from it must not cross that line.
    Vector3 d = camera->Position() - Garage().cameraLookAtPos;
    return std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
  }
  // The act must step exactly one frame, because the orbit of exactly one idle frame is subtracted
  // from the result.
  float Turned(const std::function<void()>& act) {
    // The menu camera orbits on its own; measure against a frame without input.
    float before = Heading();
    Step();
    float idle = Heading() - before;
    before = Heading();
    act();
    return Heading() - before - idle;
  }
  // The pad moves with the pointer, so the tests take its centre once before pressing and measure
  // the drag from that point.
  Vector2 PadCentre() const { return pad->GetComponent<RectTransform>()->ScreenRect().Center(); }
  GarageHandlerScript& Garage() const { return *world->Find("Garage")->GetComponent<GarageHandlerScript>(); }

  FingerprintControl* pad = nullptr;
  Transform* camera = nullptr;
};

TEST_F(GarageControlsTest, TheMouseHoldsThePadTurnsTheCameraAndLetsThePadGoBack) {
  Vector3 rest = pad->transform().localPosition;
  Vector2 at = PadCentre();
  Step([at] {
    Input::SetMousePosition(at);
    Input::SetMouseButton(0, true);
  });
  EXPECT_TRUE(pad->ButtonDown);
  EXPECT_TRUE(GameData::data->doNotMoveTheMainCanvas) << "the areas do not swipe under the drag";
  float turned = Turned([&] { Step([at] { Input::SetMousePosition(at + Vector2{50, 0}); }); });
  // Only the size of the turn is compared, so the direction is left open. The same holds for the
  // finger and the stick.
  EXPECT_NEAR(std::fabs(turned), 50 * FingerprintControl::kMouseAxisPerPixel * pad->SensitivityX, 0.2f);
  EXPECT_GT(pad->transform().localPosition.x, rest.x + 40) << "the pad follows the pointer";
  Step([] { Input::SetMouseButton(0, false); });
  EXPECT_FALSE(pad->ButtonDown);
  EXPECT_FALSE(GameData::data->doNotMoveTheMainCanvas);
  EXPECT_EQ(pad->transform().localPosition, rest);

  // A press elsewhere is not a drag.
  Step([] {
    Input::SetMousePosition({100, 400});
    Input::SetMouseButton(0, true);
  });
  // The pointer moves 100 pixels with the button down, twice the drag above, yet the camera must
  // keep to its idle orbit because the press began off the pad.
  EXPECT_NEAR(Turned([&] { Step([] { Input::SetMousePosition({200, 400}); }); }), 0, 0.05f);
  Step([] { Input::SetMouseButton(0, false); });
}

TEST_F(GarageControlsTest, AFingerOnThePadTurnsByItsMovementScaledToTheScreen) {
  Vector2 at = PadCentre();
  // The finger keeps the id 3 from Began to Ended, so the pad can follow it as one touch.
  Step([at] { Input::AddTouch({3, at, {}, TouchPhase::Began}); });
  ASSERT_TRUE(pad->ButtonDown);
  float turned = Turned([&] { Step([at] { Input::AddTouch({3, at + Vector2{40, 0}, {}, TouchPhase::Moved}); }); });
  // The width ratio makes a drag count by its share of the screen: at twice the reference width,
  // 40 pixels would turn the camera half as far.
  float want = pad->SensitivityX * 40 * FingerprintControl::kTouchDegrees * (FingerprintControl::kReferenceWidth / kWidth);
  EXPECT_NEAR(std::fabs(turned), want, 0.3f);
  Step([at] { Input::AddTouch({3, at + Vector2{40, 0}, {}, TouchPhase::Ended}); });
  Step();
  EXPECT_FALSE(pad->ButtonDown);
}

TEST_F(GarageControlsTest, TheRightStickTurnsTheCameraAndRestsInsideItsDeadZone) {
  // The stick is pushed for one frame and then released, so the idle frame of the next measurement
  // is free of input.
  float pushed = Turned([&] {
    Input::SetGamepadAxis(Input::kRightStickX, 1);
    Step();
    Input::SetGamepadAxis(Input::kRightStickX, 0);
  });
  EXPECT_NEAR(std::fabs(pushed), FingerprintControl::kStickDegreesPerSecond * pad->SensitivityX * kFrame, 0.1f);
  float drift = Turned([&] {
    Input::SetGamepadAxis(Input::kRightStickX, 0.1f);
    Step();
    Input::SetGamepadAxis(Input::kRightStickX, 0);
  });
  EXPECT_NEAR(drift, 0, 0.01f);
}

TEST_F(GarageScreenTest, TheGarageCameraGlidesInAHundredFramesThenHoldsItsView) {
  OpenSettledMenu();
  GameObject* target = world->CreateObject("LookHere");
  struct Case {
    bool glide;
    Vector3 from;
  };
  for (Case c : {Case{true, {6, 3, 9}}, Case{false, {6, 3, 9}}}) {
    SCOPED_TRACE(c.glide);
    GameObject* holder = world->CreateObject("GarageCam");
    holder->transform().SetPosition(c.from);
    auto* cam = holder->AddComponent<Camera>();
    // It starts at 30 so that the 60 read after one step must have been set by the garage camera.
    cam->fieldOfView = 30;
    auto* garageCamera = holder->AddComponent<GarageCamera>();
    garageCamera->target = target;
    garageCamera->startWithCameraDrive = c.glide;
    Step();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
    EXPECT_EQ(garageCamera->Gliding(), c.glide);
    if (c.glide) {
      Frames(50);
      // The step above and these 50 frames make 51 hundredths of the way, hence 0.51. The 60
      // frames that follow bring the total to 111, past the end of the glide.
      Vector3 half = c.from + (GarageCamera::GlideEnd() - c.from) * 0.51f;
      EXPECT_NEAR(holder->transform().Position().x, half.x, 0.05f) << "a straight line, a hundredth a frame";
      Frames(60);
    }
    EXPECT_FALSE(garageCamera->Gliding());
    // Both cases must end in the same place: without a glide the camera is there after the first
    // step.
    EXPECT_NEAR((holder->transform().Position() - GarageCamera::RestPosition()).Magnitude(), 0, 1e-4f);
    Vector3 look = holder->transform().Forward();
    Vector3 want = (Vector3{-0.5f, 0.5f, 0} - GarageCamera::RestPosition()).Normalized();
    EXPECT_NEAR((look - want).Magnitude(), 0, 1e-3f);
    world->Destroy(holder);
    Step();
  }
}

}  // namespace
}  // namespace zx::test
