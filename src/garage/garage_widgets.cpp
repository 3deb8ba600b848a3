/*
 * Drives the garage's interactive pieces: the drag pad that turns the view, the camera's entry
 * glide, the paint and nitro locks, the nitro slider and the button back to the level. The pad
 * turns touch, mouse and stick input into degrees and passes them to the garage handler, which
 * does the turning. The other pieces read the player, level and engine state and adjust their own
 * widgets, by polling where the state can change while the garage is open.
 */
#include "garage/garage_widgets.h"

#include <cmath>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "garage/garage_common.h"
#include "garage/garage_handler_script.h"
#include "garage/part_rules.h"
#include "levels/level_data_manager.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"
#include "platform/services/app_info.h"
#include "platform/time/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

// FingerprintControl

void FingerprintControl::Describe(TypeBuilder<FingerprintControl>& t) {
  t.Field("garageObj", &FingerprintControl::garageObj)
      .Field("garageHandler", &FingerprintControl::garageHandler)
      .Field("SensitivityX", &FingerprintControl::SensitivityX);
}

void FingerprintControl::Start() {
  // A handler that is already set wins; the lookup on garageObj is only a fallback.
  if (!garageHandler && garageObj) garageHandler = garageObj->GetComponent<GarageHandlerScript>();
  originalPosition = transform().localPosition;
}

void FingerprintControl::Update() {
  // The mouse is read only in frames without touches, while the stick works in either case and
  // needs no hold on the pad.
  if (!Touches()) Mouse();
  Stick();
}

bool FingerprintControl::Inside(Vector2 screen) const {
  const RectTransform* rt = GetComponent<RectTransform>();
  return rt && rt->ContainsScreenPoint(screen);
}

void FingerprintControl::Rest() { transform().localPosition = originalPosition; }

// While held the swipe between the menu's areas stays still.
void FingerprintControl::Hold(bool on) {
  ButtonDown = on;
  // This flag is shared through GameData, so each hold must end in Hold(false) or the menu stays
  // locked.
  if (GameData::data) GameData::data->doNotMoveTheMainCanvas = on;
  if (!on) Rest();
}

void FingerprintControl::Turn(float degrees) {
  if (GarageHandlerScript* handler = garageHandler.Get(); handler && degrees != 0) handler->ChangeCameraRotation(degrees);
}

void FingerprintControl::FollowPointer(Vector2 screen) {
  const RectTransform* rt = GetComponent<RectTransform>();
  Transform* parent = transform().Parent();
  const RectTransform* parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!rt || !parentRect) return;
  // Moves by what separates the pad's centre from the pointer, in the parent's units.
  Rect now = rt->ScreenRect();
  // Local units per screen pixel: a pad 200 units wide that covers 400 pixels gives 0.5, so a
  // pointer 30 pixels off centre moves it 15 units. A zero width falls back to 1.
  float perPixel = now.w > 0 && rt->sizeDelta.x > 0 ? rt->sizeDelta.x / now.w : 1;
  Vector2 offset = (screen - now.Center()) * perPixel;
  transform().localPosition += Vector3{offset.x, offset.y, 0};
  transform().localPosition.z = 0;
}

// Returns whether a finger is on the screen, so the mouse a touch screen also reports is left alone.
bool FingerprintControl::Touches() {
  const std::vector<Touch>& touches = Input::Touches();
  if (touches.empty()) return false;
  float width = static_cast<float>(AppInfo::ScreenWidth());
  for (const Touch& touch : touches) {
    bool ends = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    // Only the finger that begins on the pad takes hold; while it does, later fingers are ignored
    // because ButtonDown is set.
    if (touch.phase == TouchPhase::Began && !ButtonDown && Inside(touch.position)) {
      finger_ = touch.fingerId;
      Hold(true);
    } else if (ends && ButtonDown && touch.fingerId == finger_) {
      finger_ = -1;
      Hold(false);
    } else if (!ButtonDown) {
      Rest();
    }
    if (!ButtonDown || touch.fingerId != finger_ || ends) continue;
    FollowPointer(touch.position);
    // Scaling by the screen width makes the same share of any screen turn the same angle. At
    // sensitivity 2, 110 pixels on a screen 1100 wide give 2 * 14.3 * 2 = 57.2 degrees.
    if (width > 0) Turn(SensitivityX * (touch.deltaPosition.x * kTouchDegrees) * (kReferenceWidth / width));
  }
  return true;
}

void FingerprintControl::Mouse() {
  Vector2 at = Input::MousePosition();
  Vector2 moved = at - lastMouse_;
  // Stored before the early returns, so the first drag frame measures from the press and not from
  // an older position.
  lastMouse_ = at;
  if (Input::GetMouseButtonDown(0) && !ButtonDown && Inside(at)) {
    // A finger_ of -1 marks the hold as the mouse's; the release test below depends on it, so that
    // it does not end a finger's hold.
    finger_ = -1;
    Hold(true);
    return;
  }
  if (ButtonDown && finger_ == -1 && !Input::GetMouseButton(0)) {
    Hold(false);
    return;
  }
  if (!ButtonDown) {
    Rest();
    return;
  }
  FollowPointer(at);
  // Not scaled by the screen width, unlike touch: 50 pixels at sensitivity 2 turn 10 degrees.
  Turn(moved.x * kMouseAxisPerPixel * SensitivityX);
}

void FingerprintControl::Stick() {
  float x = Input::GamepadAxis(Input::kRightStickX);
  if (std::fabs(x) < kStickDeadZone) return;
  // Unscaled time keeps the stick working while game time is paused. At sensitivity 2 a full push
  // turns 90 degrees a second.
  Turn(x * kStickDegreesPerSecond * SensitivityX * Time::UnscaledDeltaTime());
}

// GarageCamera

void GarageCamera::Describe(TypeBuilder<GarageCamera>& t) {
  t.Field("target", &GarageCamera::target)
      .Field("startWithCameraDrive", &GarageCamera::startWithCameraDrive)
      .Field("height", &GarageCamera::height);
}

Vector3 GarageCamera::LookPoint() const {
  Vector3 at = target ? target->transform().Position() : Vector3::Zero();
  // With height 1 the camera aims half a unit above the target's position and half a unit towards
  // negative x. Without a target the world origin is used.
  return at + Vector3::Up() * height - Vector3{0.5f, 0.5f, 0};
}

void GarageCamera::Start() {
  // Landscape is the only orientation a desktop window has.
  start_ = transform().Position();
  gliding_ = startWithCameraDrive;
  if (!gliding_) transform().SetPosition(RestPosition());
  transform().LookAt(LookPoint());
}

void GarageCamera::LateUpdate() {
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = kFieldOfView;
  if (gliding_) {
    // Each frame covers a hundredth of the way from the start to GlideEnd, so the speed follows
    // the frame rate. The glide stops once x falls below kGlideEndX, not at GlideEnd itself, and
    // the camera jumps to its rest position in that same frame.
    transform().SetPosition(transform().Position() - (start_ - GlideEnd()) / static_cast<float>(kGlideFrames));
    if (transform().Position().x < kGlideEndX) gliding_ = false;
  }
  if (!gliding_) transform().SetPosition(RestPosition());
  transform().LookAt(LookPoint());
}

// SkinShopButton

void SkinShopButton::Describe(TypeBuilder<SkinShopButton>& t) {
  t.Field("skinButton", &SkinShopButton::skinButton)
      .Field("skinLockImage", &SkinShopButton::skinLockImage)
      .Field("nitroButton", &SkinShopButton::nitroButton)
      .Field("nitroLockImage", &SkinShopButton::nitroLockImage);
}

void SkinShopButton::Update() {
  const PlayerDataManager* player = run::Player();
  const LevelDataManager* levels = run::Levels();
  if (!player) return;
  int car = player->selectedCar;
  bool tutorial = garage::UpgradeTutorialShowing();
  garage::Show(skinLockImage.Get(), car == garage::kCarWithoutPaint);
  // Missing level data counts as locked.
  bool nitroOpen = levels && levels->GetLevelOpen(Theme::EArizona, kNitroLevel);
  if (Button* nitro = nitroButton.Get()) nitro->interactable = nitroOpen && !tutorial;
  garage::Show(nitroLockImage.Get(), !nitroOpen);
  if (Button* skin = skinButton.Get()) {
    // The tutorial or a car not owned disables this button without showing the lock picture, which
    // stands for the car without paint alone.
    skin->interactable = car != garage::kCarWithoutPaint && !tutorial && garage::CarOwned(*player, car);
  }
}

// GarageItemValueShow

void GarageItemValueShow::Describe(TypeBuilder<GarageItemValueShow>& t) {
  t.Field("item", &GarageItemValueShow::item).Field("slider", &GarageItemValueShow::slider);
}

void GarageItemValueShow::Show(float value) {
  if (!slider) slider = GetComponent<Slider>();
  if (Slider* s = slider.Get()) s->SetValue(value);
  // Remembered even when no slider was found, so Update acts only on a change of the nitro level.
  shown_ = value;
}

void GarageItemValueShow::Start() {
  const PlayerDataManager* player = run::Player();
  Show(item == ShopItem::ShopNitro && player ? player->nitroLevel : 0);
}

void GarageItemValueShow::Update() {
  const PlayerDataManager* player = run::Player();
  if (item != ShopItem::ShopNitro || !player || player->nitroLevel == shown_) return;
  Show(player->nitroLevel);
}

// GarageReturnToStageButton

void GarageReturnToStageButton::Start() {
  const GameEngine* engine = run::Engine();
  // Checked once at start; a value of -1 means there is no level to go back to.
  if (!engine || engine->launchToLevelFromGarage == -1) garage::Show(&gameObject(), false);
}

}  // namespace zx
