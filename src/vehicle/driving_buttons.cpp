/*
 * Carries presses of the driving controls to the held flags on the game engine object. A screen
 * button reports to Input, and a watch on the action then sets the flag, so every source of a
 * press takes the same path. Nitro adds a timed ramp and a cut-off on an empty tank, and the small
 * display helpers follow the nitro level or restart a child object.
 */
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
  // Flips the current sign, so a second call would undo the mirroring.
  if (run::ReverseTouchControl()) t.localScale.x = -t.localScale.x;
}

}  // namespace

void DrivingButton::ButtonPressedOrReleased(bool pressed) {
  // The flag is not touched here; it follows through the watch. A button built without a flag does
  // nothing.
  if (flag_) Input::SetAction(action_, pressed, PressSource::Screen);
}

// Only presses and releases reach the flag, so whatever else clears it (the run ending, a
// restart) stays cleared until the next press.
void DrivingButton::OnEnable() {
  if (!flag_) return;
  // The callback holds this object's pointer, and OnDisable stops the watch.
  watch_.Start(action_, [this](bool held) { SetFlag(held); });
  // An action already held produces no new press, so it is picked up by hand.
  if (Input::GetAction(action_)) SetFlag(true);
}

void DrivingButton::OnDisable() { watch_.Stop(); }

void DrivingButton::SetFlag(bool held) {
  GameEngine* engine = run::Engine();
  if (engine && flag_) engine->*flag_ = held;
}

ForwardButtonHandler::ForwardButtonHandler() : DrivingButton(&GameEngine::pressingForwardButton, Action::Gas) {}
BackwardButtonHandler::BackwardButtonHandler()
    : DrivingButton(&GameEngine::pressingBackwardButton, Action::Brake) {}
FlipForwardButtonHandler::FlipForwardButtonHandler()
    : DrivingButton(&GameEngine::pressingFlipforwardButton, Action::FlipForward) {}
FlipBackwardButtonHandler::FlipBackwardButtonHandler()
    : DrivingButton(&GameEngine::pressingFlipbackwardButton, Action::FlipBackward) {}
void FlipForwardButtonHandler::Start() { MirrorWhenReversed(transform()); }
void FlipBackwardButtonHandler::Start() { MirrorWhenReversed(transform()); }

void NitroButtonHandler::Describe(TypeBuilder<NitroButtonHandler>& t) {
  t.Field("timeToApplyFully", &NitroButtonHandler::timeToApplyFully)
      .Field("amIdisabledByLevel", &NitroButtonHandler::amIdisabledByLevel);
}

void NitroButtonHandler::ButtonPressedOrReleased(bool pressed) {
  Input::SetAction(Action::Nitro, pressed, PressSource::Screen);
}

void NitroButtonHandler::Apply(bool pressed) {
  GameEngine* engine = run::Engine();
  // Blocks presses and releases alike when the level disables nitro or in the arena.
  if (!engine || amIdisabledByLevel || run::InArena()) return;
  engine->pressingNitroButton = pressed;
  engine->pressingForwardButton = pressed;
}

void NitroButtonHandler::OnEnable() {
  watch_.Start(Action::Nitro, [this](bool held) { Apply(held); });
  if (Input::GetAction(Action::Nitro)) Apply(true);
}

void NitroButtonHandler::OnDisable() { watch_.Stop(); }

void NitroButtonHandler::Update() {
  GameEngine* engine = run::Engine();
  if (!engine) return;
  timePressed = engine->pressingNitroButton ? timePressed + Time::DeltaTime() : 0.0f;
  // Half a second into a timeToApplyFully of 1 gives 0.5. Letting go resets the time, so the ramp
  // starts over.
  nitroEffect = std::min(timePressed / timeToApplyFully, 1.0f);
  // An empty tank drops the gas as well. Apply runs on changes of the action, so holding the
  // button does not set the flags again.
  if (engine->pressingNitroButton && run::NitroLevel() <= 0.0f) {
    engine->pressingNitroButton = false;
    engine->pressingForwardButton = false;
  }
}

void NitroFillButtonHandler::Start() {
  float level = run::NitroLevel();
  // Only the fraction shows: a level of 2.3 fills 0.3.
  fillAmount = level - std::floor(level);
}

void NitroFillButtonHandler::Update() { fillAmount = drive::NitroGaugeFill(run::NitroLevel()); }

void FlipHandler::Awake() {
  // Only the child is hidden. This object stays active, so its Update can show the child again.
  if (transform().ChildCount() > 0) transform().Child(0)->gameObject().SetActive(false);
}

void FlipHandler::Update() {
  if (shown_) return;
  shown_ = true;
  if (transform().ChildCount() > 0) transform().Child(0)->gameObject().SetActive(true);
}

}  // namespace zx
