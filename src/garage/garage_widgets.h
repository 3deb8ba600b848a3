#pragma once

#include "core/types.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Button;
class GarageHandlerScript;
class Slider;

// The drag pad of the garage: held with a finger or the mouse it follows the pointer and turns
// the camera around the car by the pointer's sideways movement; it rests where it started.
// The gamepad's right stick turns the camera the same way.
class FingerprintControl : public Behaviour {
  ZX_COMPONENT(FingerprintControl, Behaviour)
 public:
  Ref<GameObject> garageObj;
  Ref<GarageHandlerScript> garageHandler;
  bool ButtonDown = false;
  float SensitivityX = 2;
  Vector3 originalPosition;

  // Degrees per pixel of finger movement on a screen 2200 pixels wide.
  static constexpr float kTouchDegrees = 0.13f, kReferenceWidth = 2200;
  // The mouse's sideways axis per pixel moved.
  static constexpr float kMouseAxisPerPixel = 0.1f;
  // Degrees per second of a right stick pushed all the way, per unit of sensitivity.
  static constexpr float kStickDegreesPerSecond = 45;
  static constexpr float kStickDeadZone = 0.15f;

  static void Describe(TypeBuilder<FingerprintControl>& t);
  void Start() override;
  void Update() override;

 private:
  bool Touches();
  void Mouse();
  void Stick();
  void Rest();
  void Hold(bool on);
  void Turn(float degrees);
  bool Inside(Vector2 screen) const;
  void FollowPointer(Vector2 screen);
  int finger_ = -1;
  Vector2 lastMouse_;
};

// The garage's camera: a straight glide in from where it starts over 100 frames, then a fixed
// view of the car from the front left, always at a 60 degree field of view.
class GarageCamera : public Behaviour {
  ZX_COMPONENT(GarageCamera, Behaviour)
 public:
  Ref<GameObject> target;
  bool startWithCameraDrive = true;
  float height = 1;

  static constexpr float kFieldOfView = 60;
  static constexpr int kGlideFrames = 100;
  static constexpr float kGlideEndX = -0.8f;

  static Vector3 GlideEnd() { return {-4.91f, 1.9f, -6.03f}; }
  static Vector3 RestPosition() { return {-1.8f, 1.8f, -4.03f}; }

  static void Describe(TypeBuilder<GarageCamera>& t);
  void Start() override;
  void LateUpdate() override;
  bool Gliding() const { return gliding_; }

 private:
  Vector3 LookPoint() const;
  bool gliding_ = false;
  Vector3 start_;
};

// The locks of the garage's paint and nitro buttons: no paint jobs for the bus or a car not
// owned, no nitro before the tenth Arizona level is open, nothing during the upgrade tutorial.
class SkinShopButton : public Behaviour {
  ZX_COMPONENT(SkinShopButton, Behaviour)
 public:
  Ref<Button> skinButton;
  Ref<GameObject> skinLockImage;
  Ref<Button> nitroButton;
  Ref<GameObject> nitroLockImage;

  static constexpr int kNitroLevel = 9;

  static void Describe(TypeBuilder<SkinShopButton>& t);
  void Update() override;
};

// The slider of a shop item: the nitro held, or nothing for the other items.
class GarageItemValueShow : public Behaviour {
  ZX_COMPONENT(GarageItemValueShow, Behaviour)
 public:
  ShopItem item = ShopItem::ShopNitro;
  Ref<Slider> slider;  // on this object when unset

  static void Describe(TypeBuilder<GarageItemValueShow>& t);
  void Start() override;
  void Update() override;

 private:
  void Show(float value);
  float shown_ = -1;
};

// The "back to the level" button: offered only when the player came to the garage from a level.
class GarageReturnToStageButton : public Behaviour {
  ZX_COMPONENT(GarageReturnToStageButton, Behaviour)
 public:
  static void Describe(TypeBuilder<GarageReturnToStageButton>&) {}
  void Start() override;
};

}  // namespace zx
