#pragma once

#include "core/game_engine.h"
#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

// An on-screen pedal or flip button: it only sets its held flag on the level run, at the moment
// its action goes down or up, whether the screen button, a key, the gamepad or the autopilot
// pressed it. A hidden button sets nothing; shown while its action is held, it is pressed.
class DrivingButton : public Behaviour {
  ZX_COMPONENT(DrivingButton, Behaviour)
 public:
  DrivingButton() = default;
  DrivingButton(bool GameEngine::*flag, Action action) : flag_(flag), action_(action) {}
  // Bound to the on-screen button's press and release.
  void ButtonPressedOrReleased(bool pressed);
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetFlag(bool held);
  bool GameEngine::*flag_ = nullptr;
  Action action_ = Action::Gas;
  ActionWatch watch_;
};

class ForwardButtonHandler : public DrivingButton {
  ZX_COMPONENT(ForwardButtonHandler, DrivingButton)
 public:
  ForwardButtonHandler();
};

class BackwardButtonHandler : public DrivingButton {
  ZX_COMPONENT(BackwardButtonHandler, DrivingButton)
 public:
  BackwardButtonHandler();
};

// Flip buttons are mirrored when the player reversed the touch controls.
class FlipForwardButtonHandler : public DrivingButton {
  ZX_COMPONENT(FlipForwardButtonHandler, DrivingButton)
 public:
  FlipForwardButtonHandler();
  void Start() override;
};

class FlipBackwardButtonHandler : public DrivingButton {
  ZX_COMPONENT(FlipBackwardButtonHandler, DrivingButton)
 public:
  FlipBackwardButtonHandler();
  void Start() override;
};

// Nitro also holds the gas, ramps its effect in and lets go by itself when the tank is empty.
class NitroButtonHandler : public Behaviour {
  ZX_COMPONENT(NitroButtonHandler, Behaviour)
 public:
  float timePressed = 0;
  float timeToApplyFully = 1;
  bool amIdisabledByLevel = false;
  float nitroEffect = 0;

  static void Describe(TypeBuilder<NitroButtonHandler>& t);
  // Bound to the on-screen button's press and release.
  void ButtonPressedOrReleased(bool pressed);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Apply(bool pressed);
  ActionWatch watch_;
};

// The nitro gauge: the part of the current unit left.
class NitroFillButtonHandler : public Behaviour {
  ZX_COMPONENT(NitroFillButtonHandler, Behaviour)
 public:
  float fillAmount = 0;

  void Start() override;
  void Update() override;
};

// Restarts its child's effect: hidden when made, shown again the next frame.
class FlipHandler : public Behaviour {
  ZX_COMPONENT(FlipHandler, Behaviour)
 public:
  void Awake() override;
  void Update() override;

 private:
  bool shown_ = false;
};

}  // namespace zx
