#include "vehicle/driving_buttons.h"

#include <cmath>

#include "core/game_engine.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "vehicle/drive_model.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

void MirrorWhenReversed(Transform& t) {
  if (run::ReverseTouchControl()) t.localScale.x = -t.localScale.x;
}

}  // namespace

void DrivingButton::ButtonPressedOrReleased(bool pressed) {
  GameEngine* engine = run::Engine();
  if (engine && flag_) engine->*flag_ = pressed;
}

void DrivingButton::Update() {
  if (Input::GetKeyDown(key_)) ButtonPressedOrReleased(true);
  if (Input::GetKeyUp(key_)) ButtonPressedOrReleased(false);
}

ForwardButtonHandler::ForwardButtonHandler() : DrivingButton(&GameEngine::pressingForwardButton, Key::Right) {}
BackwardButtonHandler::BackwardButtonHandler() : DrivingButton(&GameEngine::pressingBackwardButton, Key::Left) {}
FlipForwardButtonHandler::FlipForwardButtonHandler()
    : DrivingButton(&GameEngine::pressingFlipforwardButton, Key::X) {}
FlipBackwardButtonHandler::FlipBackwardButtonHandler()
    : DrivingButton(&GameEngine::pressingFlipbackwardButton, Key::Z) {}
void FlipForwardButtonHandler::Start() { MirrorWhenReversed(transform()); }
void FlipBackwardButtonHandler::Start() { MirrorWhenReversed(transform()); }

void NitroButtonHandler::Describe(TypeBuilder<NitroButtonHandler>& t) {
  t.Field("timeToApplyFully", &NitroButtonHandler::timeToApplyFully)
      .Field("amIdisabledByLevel", &NitroButtonHandler::amIdisabledByLevel);
}

void NitroButtonHandler::ButtonPressedOrReleased(bool pressed) {
  GameEngine* engine = run::Engine();
  if (!engine || amIdisabledByLevel || run::InArena()) return;
  engine->pressingNitroButton = pressed;
  engine->pressingForwardButton = pressed;
}

void NitroButtonHandler::Update() {
  GameEngine* engine = run::Engine();
  if (!engine) return;
  if (Input::GetKeyDown(Key::LeftShift)) ButtonPressedOrReleased(true);
  if (Input::GetKeyUp(Key::LeftShift)) ButtonPressedOrReleased(false);
  timePressed = engine->pressingNitroButton ? timePressed + Time::DeltaTime() : 0.0f;
  nitroEffect = std::min(timePressed / timeToApplyFully, 1.0f);
  if (engine->pressingNitroButton && run::NitroLevel() <= 0.0f) {
    engine->pressingNitroButton = false;
    engine->pressingForwardButton = false;
  }
}

void NitroFillButtonHandler::Start() {
  float level = run::NitroLevel();
  fillAmount = level - std::floor(level);
}

void NitroFillButtonHandler::Update() { fillAmount = drive::NitroGaugeFill(run::NitroLevel()); }

void FlipHandler::Awake() {
  if (transform().ChildCount() > 0) transform().Child(0)->gameObject().SetActive(false);
}

void FlipHandler::Update() {
  if (shown_) return;
  shown_ = true;
  if (transform().ChildCount() > 0) transform().Child(0)->gameObject().SetActive(true);
}

}  // namespace zx
