#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace zx {

// The keys the game reads. Gamepad buttons and sticks map onto the same keys.
enum class Key : int {
  None, Left, Right, Up, Down, Space, LeftShift, X, Z, Q, Escape, Return, Backspace, F12, P, R, N, M,
  Count
};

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
  static bool BackPressed() { return GetKeyDown(Key::Escape); }
  static const std::string& TextTyped();  // text entered this frame
  static float ScrollDelta();

  // Feeding side.
  static void BeginFrame();  // ends the previous frame's down/up edges
  static void SetKey(Key k, bool held);
  static void SetMouseButton(int button, bool held);
  static void SetMousePosition(Vector2 p);
  static void AddTouch(const Touch& t);
  static void SetAcceleration(Vector3 a);
  static void AddText(const std::string& text);
  static void AddScroll(float delta);
  static void ReleaseAll();  // focus lost: nothing stays held
  static void Reset();
};

// Drives the input from a script: a list of (frame, key, held) changes, or a callback each
// frame. Tests and the autopilot use it instead of devices.
class ScriptedInput {
 public:
  struct Change { int64_t frame; Key key; bool held; };
  void Add(int64_t frame, Key key, bool held) { changes_.push_back({frame, key, held}); }
  void Hold(int64_t fromFrame, int64_t toFrame, Key key) {
    Add(fromFrame, key, true);
    Add(toFrame, key, false);
  }
  // Applies the changes due at `frame`; call right after Input::BeginFrame.
  void Apply(int64_t frame) const;

 private:
  std::vector<Change> changes_;
};

}  // namespace zx
