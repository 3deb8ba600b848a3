#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/actions.h"
#include "platform/math/vector.h"

namespace zx {

// Editing keys of text fields. Everything else the game reads is an action.
enum class Key : int { None, Backspace, Return, Count };

// Who presses an action without being a bound key or gamepad control. Scripts stand in for
// the devices in tests; the on-screen buttons and the autopilot press what a player's finger
// would.
enum class PressSource : int { Script, Screen, Autopilot, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;  // pixels, origin bottom left
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// Input state of the current frame. The platform loop feeds events between frames and calls
// BeginFrame; a scripted source can stand in for the devices.
class Input {
 public:
  // Sizes of the device tables (SDL's scancodes, game-controller buttons and axes fit in them).
  static constexpr int kScancodes = 512;
  static constexpr int kGamepadButtons = 32;
  static constexpr int kGamepadAxes = 8;
  // How far a stick or trigger must move before it holds its action.
  static constexpr float kAxisDeadZone = 12000.0f / 32767.0f;
  // The left stick's horizontal axis in SDL's numbering, and the rest it may drift within.
  static constexpr int kLeftStickX = 0;
  static constexpr int kRightStickX = 2;
  static constexpr float kTiltDeadZone = 0.15f;

  // Held by any source, went down since the last BeginFrame, came up since then.
  static bool GetAction(Action a);
  static bool GetActionDown(Action a);
  static bool GetActionUp(Action a);
  // Held on the keyboard or gamepad (or by a script standing in for them), not on the screen
  // or by the autopilot.
  static bool GetActionOnDevice(Action a);
  // 0..1: how far a bound stick or trigger is pushed past its dead zone; 1 while held otherwise.
  static float ActionValue(Action a);

  static bool GetKey(Key k);
  static bool GetKeyDown(Key k);
  static bool GetKeyUp(Key k);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 MousePosition();  // pixels, origin bottom left
  static int TouchCount();
  static const Touch& GetTouch(int i);
  static const std::vector<Touch>& Touches();
  static Vector3 Acceleration();  // in g; zero without a sensor
  // Sideways tilt for tilt steering, -1..1, right positive. A desktop has no tilt to read, so
  // the gamepad's left stick across stands in for it (past a small dead zone).
  static float Tilt();
  // A gamepad axis in SDL's numbering, -1..1 (triggers 0..1); 0 for an axis outside the table.
  static float GamepadAxis(int axis);
  // Whether the game window has the keyboard focus (true until the window says otherwise).
  static bool WindowFocused();
  static bool BackPressed() { return GetActionDown(Action::Back); }
  // Text entered this frame, in the order typed. Each Backspace press, and each repeat while it
  // is held, is a '\b' in its place, so a quick typist's edits within one frame keep their order.
  static const std::string& TextTyped();
  static float ScrollDelta();

  // Feeding side.
  static void BeginFrame();  // ends the previous frame's down/up edges
  static void SetAction(Action a, bool held, PressSource source);
  static void SetScancode(int scancode, bool held);
  static void SetGamepadButton(int button, bool held);
  static void SetGamepadAxis(int axis, float value);  // -1..1, triggers 0..1
  static void ReleaseGamepad();                       // unplugged: nothing it held stays held
  static void SetKey(Key k, bool held);
  // The held Backspace's key repeat: one more '\b' in the typed text.
  static void RepeatBackspace();
  static void SetMouseButton(int button, bool held);
  static void SetMousePosition(Vector2 p);
  static void AddTouch(const Touch& t);
  static void SetAcceleration(Vector3 a);
  static void SetWindowFocus(bool focused);
  static void AddText(const std::string& text);
  static void AddScroll(float delta);
  // Focus lost: nothing a device, the screen or a script held stays held. The autopilot is not
  // a hand on the keyboard and keeps what it presses.
  static void ReleaseAll();
  // Back to the start-up state, built-in bindings included. Watches stay.
  static void Reset();
  // Tells the watches of every action whose held state changed since they were last told
  // (the feeding calls do this themselves; bindings call it when they change).
  static void Announce();
};

// Calls back the moment an action goes down or up: inside the event, script step or autopilot
// step that changed it, so a reader sees the change before anything later in the same step.
// A copy starts unwatched; the destructor stops.
class ActionWatch {
 public:
  using OnChange = std::function<void(bool held)>;
  ActionWatch() = default;
  ActionWatch(const ActionWatch&) {}
  ActionWatch& operator=(const ActionWatch&) { return *this; }
  ~ActionWatch() { Stop(); }

  void Start(Action a, OnChange onChange);
  void Stop();
  bool Watching() const { return id_ != 0; }

 private:
  int id_ = 0;
};

// Drives actions from a script: a list of (frame, action, held) changes. Tests use it in place
// of the keyboard and gamepad.
class ScriptedInput {
 public:
  struct Change { int64_t frame; Action action; bool held; };
  void Add(int64_t frame, Action action, bool held) { changes_.push_back({frame, action, held}); }
  void Hold(int64_t fromFrame, int64_t toFrame, Action action) {
    Add(fromFrame, action, true);
    Add(toFrame, action, false);
  }
  // Applies the changes due at `frame`; call right after Input::BeginFrame.
  void Apply(int64_t frame) const;

 private:
  std::vector<Change> changes_;
};

}  // namespace zx
