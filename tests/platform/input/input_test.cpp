/*
 * Feeds keys, mouse, touches, gamepad and direct presses into the static Input state and checks
 * the actions, edges, typed text and watch callbacks that come out. Raw controls reach actions
 * through the bindings, while SetAction presses an action directly under a PressSource; an action
 * is held as long as one of these still holds it. SdlInput is a further way in, taking SDL events.
 * BeginFrame marks the frame boundary, where one-frame results such as GetActionDown are cleared
 * and touches move to their next phase. The state is shared, so the fixture resets it around each
 * test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/bindings.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"

namespace zx {
namespace {

// No bindings file is loaded here, so the tests rely on the usual controls, such as Right for Gas,
// being in force already.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

// Zeroing the event leaves key.repeat at 0, which marks a first press and not a repeat. Only the
// scancode is filled in, because bindings go by scancode; the key code stays 0.
SDL_Event KeyEvent(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  return e;
}

// SDL reports lost focus as a kind of window event, so both the outer type and the inner event
// have to be set.
SDL_Event FocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

TEST_F(InputTest, ActionEdgesLastOneFrame) {
  Input::BeginFrame();
  Input::SetAction(Action::Gas, true, PressSource::Script);
  // The edge shows at once, in the frame of the call, and does not wait for the next BeginFrame.
  EXPECT_TRUE(Input::GetActionDown(Action::Gas));
  EXPECT_TRUE(Input::GetAction(Action::Gas));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetActionDown(Action::Gas));
  EXPECT_TRUE(Input::GetAction(Action::Gas));
  Input::SetAction(Action::Gas, false, PressSource::Script);
  EXPECT_TRUE(Input::GetActionUp(Action::Gas));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetActionUp(Action::Gas));
}

TEST_F(InputTest, KeysAndGamepadHoldTheirBoundActions) {
  SdlInput sdl;
  sdl.Handle(KeyEvent(SDL_SCANCODE_RIGHT, true), 720);
  EXPECT_TRUE(Input::GetAction(Action::Gas));
  EXPECT_TRUE(Input::GetAction(Action::Right));  // the menu's right sits on the same key
  EXPECT_FALSE(Input::GetAction(Action::Brake));
  sdl.Handle(KeyEvent(SDL_SCANCODE_F12, true), 720);
  EXPECT_TRUE(Input::GetActionDown(Action::Screenshot));
  Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_Y, true);
  EXPECT_TRUE(Input::GetAction(Action::FlipForward));
  // One control may be bound to several actions, and pressing it holds them all: Start gives both
  // Back and Pause.
  Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(Input::GetAction(Action::Back));
  EXPECT_TRUE(Input::GetAction(Action::Pause));
}

// One control letting go must not release an action another control still holds.
TEST_F(InputTest, AnActionStaysHeldWhileAnyOfItsControlsIs) {
  Input::SetScancode(SDL_SCANCODE_RIGHT, true);
  Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_A, true);
  // The stick goes out and back to rest and A is let go, which leaves only the Right key holding
  // Gas.
  Input::SetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
  Input::SetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
  Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_TRUE(Input::GetAction(Action::Gas));
  Input::SetScancode(SDL_SCANCODE_RIGHT, false);
  EXPECT_FALSE(Input::GetAction(Action::Gas));
  // Direct presses are kept apart by source as well, so letting go for Screen does not touch the
  // hold made for Autopilot.
  Input::SetAction(Action::Gas, true, PressSource::Screen);
  Input::SetAction(Action::Gas, true, PressSource::Autopilot);
  Input::SetAction(Action::Gas, false, PressSource::Screen);
  EXPECT_TRUE(Input::GetAction(Action::Gas));
}

TEST_F(InputTest, SticksAndTriggersHoldPastTheDeadZoneAndGiveHowFar) {
  struct Case {
    SDL_GameControllerAxis axis;
    float value;
    Action action;
    bool held;
    float amount;
  };
  const float dz = Input::kAxisDeadZone;
  // The amount fits a linear rescale from the edge of the dead zone to full travel, (value - dz) /
  // (1 - dz). If dz were 0.3, the midpoint row would send 0.65, and (0.65 - 0.3) / 0.7 = 0.5.
  // Exactly at dz the action is not yet held. Each half of a stick drives its own action, so full
  // left gives Brake 1 and Gas 0.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 1.0f, Action::Gas, true, 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -1.0f, Action::Brake, true, 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -1.0f, Action::Gas, false, 0.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, dz, Action::Gas, false, 0.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, (1 + dz) / 2, Action::Gas, true, 0.5f},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f, Action::Gas, true, 1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.2f, Action::Brake, false, 0.0f},
      {SDL_CONTROLLER_AXIS_LEFTY, -1.0f, Action::Up, true, 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTY, -1.0f, Action::Down, false, 0.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -1.5f, Action::Brake, true, 1.0f},  // out of range is clamped
  };
  for (const Case& c : cases) {
    // An axis keeps its last value, so without this a stick from one row could still hold an
    // action in the next.
    Input::Reset();
    Input::SetGamepadAxis(c.axis, c.value);
    SCOPED_TRACE(std::string(ActionName(c.action)) + " at " + std::to_string(c.value));
    EXPECT_EQ(Input::GetAction(c.action), c.held);
    EXPECT_NEAR(Input::ActionValue(c.action), c.amount, 1e-5f);
  }
  Input::Reset();
  // The trigger alone would give a partial amount; with a bound key down as well the result is the
  // full 1, not a mean of the two.
  Input::SetGamepadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.5f);
  Input::SetScancode(SDL_SCANCODE_UP, true);
  EXPECT_EQ(Input::ActionValue(Action::Gas), 1.0f);  // a key is all the way down
}

TEST_F(InputTest, FocusLossReleasesWhatDevicesTheScreenAndScriptsHeld) {
  SdlInput sdl;
  Input::BeginFrame();
  sdl.Handle(KeyEvent(SDL_SCANCODE_LSHIFT, true), 720);
  Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_Y, true);
  Input::SetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
  Input::SetAction(Action::Gas, true, PressSource::Screen);
  Input::SetAction(Action::Handbrake, true, PressSource::Script);
  Input::SetAction(Action::FlipBackward, true, PressSource::Autopilot);
  Input::SetMouseButton(0, true);
  Input::AddTouch({1, {10, 10}, {}, TouchPhase::Began});
  // Moves past the press edges, so what is lost below are holds from an earlier frame and the
  // touch is no longer in its Began phase.
  Input::BeginFrame();

  sdl.Handle(FocusLost(), 720);
  for (Action a : {Action::Nitro, Action::FlipForward, Action::Brake, Action::Gas, Action::Handbrake}) {
    SCOPED_TRACE(std::string(ActionName(a)));
    EXPECT_FALSE(Input::GetAction(a));
    EXPECT_TRUE(Input::GetActionUp(a));  // readers see the release this frame
  }
  // FlipBackward is held by Autopilot alone, and focus loss leaves that source in place.
  EXPECT_TRUE(Input::GetAction(Action::FlipBackward));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // A canceled touch stays listed until the next BeginFrame, so readers get one chance to see the
  // phase.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
  // Coming back, a key pressed again counts as a new press.
  sdl.Handle(KeyEvent(SDL_SCANCODE_LSHIFT, true), 720);
  // No key-up arrived for Left Shift. If it were still recorded as down, this press would change
  // nothing and give no edge.
  EXPECT_TRUE(Input::GetActionDown(Action::Nitro));
}

TEST_F(InputTest, AnUnpluggedGamepadLetsGoOfOnlyWhatItHeld) {
  Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_A, true);
  Input::SetGamepadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
  Input::SetScancode(SDL_SCANCODE_X, true);
  // Gas rests on a gamepad button and Brake on a trigger, so both kinds must be cleared, while the
  // X key keeps FlipForward held.
  Input::ReleaseGamepad();
  EXPECT_FALSE(Input::GetAction(Action::Gas));
  EXPECT_FALSE(Input::GetAction(Action::Brake));
  EXPECT_TRUE(Input::GetAction(Action::FlipForward));
}

TEST_F(InputTest, OnDeviceLeavesOutTheScreenAndTheAutopilot) {
  Input::SetAction(Action::Gas, true, PressSource::Screen);
  Input::SetAction(Action::Brake, true, PressSource::Autopilot);
  EXPECT_FALSE(Input::GetActionOnDevice(Action::Gas));
  EXPECT_FALSE(Input::GetActionOnDevice(Action::Brake));
  // Script counts as a device here. The Screen and Autopilot holds are still in place, so it is
  // the added script press and key that turn the answers to true.
  Input::SetAction(Action::Gas, true, PressSource::Script);
  Input::SetScancode(SDL_SCANCODE_DOWN, true);
  EXPECT_TRUE(Input::GetActionOnDevice(Action::Gas));
  EXPECT_TRUE(Input::GetActionOnDevice(Action::Brake));
}

TEST_F(InputTest, EditingKeysStayKeysForTextFields) {
  SdlInput sdl;
  sdl.Handle(KeyEvent(SDL_SCANCODE_BACKSPACE, true), 720);
  sdl.Handle(KeyEvent(SDL_SCANCODE_RETURN, true), 720);
  EXPECT_TRUE(Input::GetKeyDown(Key::Backspace));
  EXPECT_TRUE(Input::GetKey(Key::Return));
  // The same Return event feeds both the key state and the bound action; neither takes it away
  // from the other.
  EXPECT_TRUE(Input::GetAction(Action::Confirm));
}

// The text array inside an SDL event has a fixed size; SDL_strlcpy cuts longer text to fit and
// always ends it with a zero.
SDL_Event TextEvent(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
  return e;
}

// A quick typist can press Backspace twice and type on within one frame, and a held Backspace
// repeats: every press and repeat counts, in its place among the letters.
TEST_F(InputTest, BackspacePressesAndRepeatsStayInTheTypedTextInOrder) {
  SdlInput sdl;
  Input::BeginFrame();
  sdl.Handle(TextEvent("ab"), 720);
  sdl.Handle(KeyEvent(SDL_SCANCODE_BACKSPACE, true), 720);
  sdl.Handle(KeyEvent(SDL_SCANCODE_BACKSPACE, false), 720);
  sdl.Handle(TextEvent("c"), 720);
  sdl.Handle(KeyEvent(SDL_SCANCODE_BACKSPACE, true), 720);
  // SDL reports a held key as further key-down events with repeat set and no key-up between them.
  SDL_Event repeat = KeyEvent(SDL_SCANCODE_BACKSPACE, true);
  repeat.key.repeat = 1;
  sdl.Handle(repeat, 720);
  // This repeat comes without a first press, so Gas would become held if repeats were passed on as
  // presses.
  SDL_Event otherRepeat = KeyEvent(SDL_SCANCODE_RIGHT, true);
  otherRepeat.key.repeat = 1;
  sdl.Handle(otherRepeat, 720);
  // Backspaces are recorded as characters and not applied here; that is left to the reader.
  // Applied in order, the text goes "ab", "a", "ac", "a" and ends empty. Key-ups add nothing.
  EXPECT_EQ(Input::TextTyped(), "ab\bc\b\b");
  EXPECT_FALSE(Input::GetAction(Action::Gas));  // a repeat is no press of its own
  Input::BeginFrame();
  EXPECT_EQ(Input::TextTyped(), "");
}

TEST_F(InputTest, AWatchHearsEachPressAndReleaseTheMomentItHappens) {
  std::vector<bool> heard;
  // Declared after heard and therefore destroyed before it, so the callback does not outlive the
  // vector it captures.
  ActionWatch watch;
  watch.Start(Action::Gas, [&](bool held) { heard.push_back(held); });
  Input::SetScancode(SDL_SCANCODE_RIGHT, true);
  EXPECT_EQ(heard, (std::vector<bool>{true}));  // no frame needed
  // Up takes over the hold before Right lets go, so Gas never stops being held. The watch follows
  // the action, not the single controls, and stays silent.
  Input::SetScancode(SDL_SCANCODE_UP, true);
  Input::SetScancode(SDL_SCANCODE_RIGHT, false);
  Input::SetScancode(SDL_SCANCODE_LEFT, true);  // another action
  EXPECT_EQ(heard, (std::vector<bool>{true}));
  Input::SetScancode(SDL_SCANCODE_UP, false);
  Input::SetAction(Action::Gas, true, PressSource::Autopilot);
  Input::SetAction(Action::Gas, false, PressSource::Autopilot);
  Input::SetGamepadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f);
  Input::ReleaseAll();
  // In order: Right pressed, Up released as the last holder, the autopilot's press and release,
  // the trigger pulled, and ReleaseAll letting the trigger go.
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false, true, false}));

  // A copy (a cloned component) starts unwatched; a stopped or destroyed watch hears nothing.
  ActionWatch copy = watch;
  EXPECT_FALSE(copy.Watching());
  {
    ActionWatch gone;
    gone.Start(Action::Gas, [&](bool) { ADD_FAILURE() << "destroyed watch called"; });
  }
  watch.Stop();
  // This press would reach the stopped watch, its copy or the destroyed one if any were still
  // registered; heard must stay at its six entries.
  Input::SetScancode(SDL_SCANCODE_RIGHT, true);
  EXPECT_EQ(heard.size(), 6u);

  // A callback may stop a watch that has not been told yet.
  ActionWatch stopper, victim;
  int victimCalls = 0;
  // Started first so that it is told first: it stops victim while the same press is still being
  // announced, and victim must then be skipped.
  stopper.Start(Action::Brake, [&](bool) { victim.Stop(); });
  victim.Start(Action::Brake, [&](bool) { ++victimCalls; });
  Input::SetScancode(SDL_SCANCODE_DOWN, true);
  EXPECT_EQ(victimCalls, 0);
}

TEST_F(InputTest, ChangingABindingTellsTheWatchesOfWhatItNowHolds) {
  std::vector<bool> heard;
  ActionWatch watch;
  watch.Start(Action::Nitro, [&](bool held) { heard.push_back(held); });
  Input::SetScancode(SDL_SCANCODE_D, true);
  EXPECT_TRUE(heard.empty());
  Binding d;
  d.keys = {SDL_SCANCODE_D};
  // D stays down through both changes. Set makes it hold Nitro, which is heard as true; Reset
  // takes it out of the binding again, heard as false, and puts the shared bindings back for later
  // tests.
  InputBindings::Set(Action::Nitro, d);
  InputBindings::Reset(Action::Nitro);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(InputTest, TouchesMoveThenEndAndDisappear) {
  Input::AddTouch({7, {100, 100}, {}, TouchPhase::Began});
  // A touch with no news since the last frame becomes Stationary. GetTouch takes a position in the
  // list, not the touch's id, which is 7 here.
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::AddTouch({7, {110, 90}, {}, TouchPhase::Moved});
  // The delta was passed in empty and is worked out from the previous position: 110 - 100 = 10 and
  // 90 - 100 = -10.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, -10}));
  Input::AddTouch({7, {110, 90}, {}, TouchPhase::Ended});
  EXPECT_EQ(Input::TouchCount(), 1);
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

// At a low frame rate a click, a key tap or a finger tap can start and end between two frames.
TEST_F(InputTest, APressShorterThanAFrameIsStillSeen) {
  SdlInput sdl;
  Input::BeginFrame();
  sdl.Handle(KeyEvent(SDL_SCANCODE_F12, true), 720);
  sdl.Handle(KeyEvent(SDL_SCANCODE_F12, false), 720);
  Input::SetMouseButton(0, true);
  Input::SetMouseButton(0, false);
  Input::SetKey(Key::Return, true);
  Input::SetKey(Key::Return, false);
  Input::AddTouch({4, {50, 60}, {}, TouchPhase::Began});
  Input::AddTouch({4, {52, 61}, {}, TouchPhase::Moved});
  Input::AddTouch({4, {52, 61}, {}, TouchPhase::Ended});
  // Both edges are reported in the same frame although the action is no longer held, so code that
  // polls only GetAction would miss the tap.
  EXPECT_TRUE(Input::GetActionDown(Action::Screenshot));
  EXPECT_TRUE(Input::GetActionUp(Action::Screenshot));
  EXPECT_FALSE(Input::GetAction(Action::Screenshot));
  EXPECT_TRUE(Input::GetMouseButtonDown(0) && Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyDown(Key::Return));
  ASSERT_EQ(Input::TouchCount(), 1);
  // The end is held back: for this frame the touch still says Began, at its latest position, and
  // Ended follows after the next BeginFrame. A reader that looks once a frame thus sees both
  // phases.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{52, 61}));

  Input::BeginFrame();
  EXPECT_FALSE(Input::GetActionDown(Action::Screenshot));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ScriptedSourceHoldsActionsForItsFrames) {
  ScriptedInput script;
  // The first frame is included and the last is not, so 2 and 5 hold frames 2, 3 and 4.
  script.Hold(2, 5, Action::Gas);
  std::vector<bool> held;
  for (int f = 0; f < 7; ++f) {
    // The frame has to begin before the script is applied, or the edges of its presses would be
    // cleared before being read.
    Input::BeginFrame();
    script.Apply(f);
    held.push_back(Input::GetAction(Action::Gas));
  }
  EXPECT_EQ(held, (std::vector<bool>{false, false, true, true, true, false, false}));
}

}  // namespace
}  // namespace zx
