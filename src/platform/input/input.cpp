/*
 * Keeps one table of what the keyboard, gamepad, mouse, touches and other sources are doing, and
 * works out through the current bindings which actions are held. The calls that feed scancodes,
 * gamepad controls and action presses end in Announce, which compares each action with the state
 * last told, marks its down or up edge and calls the watches. BeginFrame has to run before a
 * frame's events are fed, because it wipes the edges, typed text and scroll of the frame before.
 * The list of watches lives apart from the table and outlasts Reset.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "platform/input/bindings.h"

namespace zx {

namespace {

constexpr int kKeys = static_cast<int>(Key::Count);
constexpr int kButtons = 3;
constexpr int kSources = static_cast<int>(PressSource::Count);

// Went down or came up since the last BeginFrame, kept even when it went back within the frame:
// a click or tap shorter than a frame still counts.
struct Edges {
  bool down = false, up = false;
  void Mark(bool nowHeld) { (nowHeld ? down : up) = true; }
};

// `held` covers the text-editing keys, while `scancodes` is the raw keyboard that bindings are
// checked against. `pressedBy` has one bit per source, so the autopilot's press outlives the
// release of a screen button.
struct InputState {
  std::array<bool, kKeys> held{};
  std::array<bool, kButtons> mouse{};
  std::array<Edges, kKeys> keyEdges{};
  std::array<Edges, kButtons> mouseEdges{};
  std::array<Edges, kActionCount> actionEdges{};
  std::bitset<Input::kScancodes> scancodes;
  std::bitset<Input::kGamepadButtons> padButtons;
  std::array<float, Input::kGamepadAxes> padAxes{};
  std::array<std::bitset<kSources>, kActionCount> pressedBy{};
  Vector2 mousePos;
  std::vector<Touch> touches;
  std::vector<Touch> endsNextFrame;  // touches that began and ended within one frame
  Vector3 accel;
  bool focused = true;
  std::string text;
  float scroll = 0;
};

InputState& S() {
  static InputState s;
  return s;
}

struct Watcher {
  int id;
  Action action;
  ActionWatch::OnChange onChange;
};

// Kept apart from the input state: a reset of the devices leaves the readers watching.
struct Watchers {
  std::vector<Watcher> list;
  std::array<bool, kActionCount> told{};  // the held state the watches last heard
  int nextId = 1;
};

// Never destroyed: a component's watch may stop after the statics are gone at exit.
Watchers& W() {
  static Watchers* w = new Watchers;
  return *w;
}

size_t K(Key k) { return static_cast<size_t>(k); }
size_t A(Action a) { return static_cast<size_t>(a); }
bool ValidButton(int b) { return b >= 0 && b < kButtons; }
bool ValidAction(Action a) { return static_cast<int>(a) >= 0 && static_cast<int>(a) < kActionCount; }

// How far past the dead zone an axis half is pushed, 0..1.
float AxisAmount(const AxisHalf& h) {
  if (h.axis < 0 || h.axis >= Input::kGamepadAxes) return 0;
  float v = S().padAxes[static_cast<size_t>(h.axis)] * (h.negative ? -1.0f : 1.0f);
  if (v <= Input::kAxisDeadZone) return 0;
  // Rescales so that the value starts from 0 at the edge of the dead zone: with a zone of about
  // 0.366, an axis at 0.5 gives 0.134 / 0.634, about 0.21.
  return std::min(1.0f, (v - Input::kAxisDeadZone) / (1.0f - Input::kAxisDeadZone));
}

bool KeyOrButtonHeld(const Binding& b) {
  for (int sc : b.keys) {
    if (sc >= 0 && sc < Input::kScancodes && S().scancodes[static_cast<size_t>(sc)]) return true;
  }
  for (int button : b.buttons) {
    if (button >= 0 && button < Input::kGamepadButtons && S().padButtons[static_cast<size_t>(button)]) return true;
  }
  return false;
}

float AxisValue(const Binding& b) {
  float v = 0;
  for (const AxisHalf& h : b.axes) v = std::max(v, AxisAmount(h));
  return v;
}

bool ScriptHeld(Action a) { return S().pressedBy[A(a)][static_cast<size_t>(PressSource::Script)]; }

// A script's press counts as the device's. Presses from the screen and the autopilot do not;
// GetAction adds those.
bool DeviceHeld(Action a) {
  const Binding& b = InputBindings::Get(a);
  return ScriptHeld(a) || KeyOrButtonHeld(b) || AxisValue(b) > 0;
}

}  // namespace

bool Input::GetAction(Action a) { return ValidAction(a) && (S().pressedBy[A(a)].any() || DeviceHeld(a)); }
bool Input::GetActionDown(Action a) { return ValidAction(a) && S().actionEdges[A(a)].down; }
bool Input::GetActionUp(Action a) { return ValidAction(a) && S().actionEdges[A(a)].up; }
bool Input::GetActionOnDevice(Action a) { return ValidAction(a) && DeviceHeld(a); }

float Input::ActionValue(Action a) {
  if (!ValidAction(a)) return 0;
  const Binding& b = InputBindings::Get(a);
  if (S().pressedBy[A(a)].any() || KeyOrButtonHeld(b)) return 1;
  return AxisValue(b);
}

bool Input::GetKey(Key k) { return S().held[K(k)]; }
bool Input::GetKeyDown(Key k) { return S().keyEdges[K(k)].down; }
bool Input::GetKeyUp(Key k) { return S().keyEdges[K(k)].up; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().mouse[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) {
  return ValidButton(b) && S().mouseEdges[static_cast<size_t>(b)].down;
}
bool Input::GetMouseButtonUp(int b) {
  return ValidButton(b) && S().mouseEdges[static_cast<size_t>(b)].up;
}
Vector2 Input::MousePosition() { return S().mousePos; }
int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
const Touch& Input::GetTouch(int i) { return S().touches.at(static_cast<size_t>(i)); }
const std::vector<Touch>& Input::Touches() { return S().touches; }
Vector3 Input::Acceleration() { return S().accel; }

// Uses its own, smaller dead zone, so a stick at 0.3 tilts (0.15 / 0.85, about 0.18) though it
// holds no action yet. At -0.575 the result is -0.5: the size is scaled first and the sign put
// back.
float Input::Tilt() {
  float x = S().padAxes[static_cast<size_t>(kLeftStickX)];
  float past = std::fabs(x) - kTiltDeadZone;
  if (past <= 0) return 0;
  return std::copysign(std::min(1.0f, past / (1.0f - kTiltDeadZone)), x);
}

float Input::GamepadAxis(int axis) {
  if (axis < 0 || axis >= kGamepadAxes) return 0;
  return S().padAxes[static_cast<size_t>(axis)];
}

bool Input::WindowFocused() { return S().focused; }
const std::string& Input::TextTyped() { return S().text; }
float Input::ScrollDelta() { return S().scroll; }

void Input::BeginFrame() {
  InputState& s = S();
  s.keyEdges.fill({});
  s.mouseEdges.fill({});
  s.actionEdges.fill({});
  s.text.clear();
  s.scroll = 0;
  // Ended touches live for one frame; the others become stationary until they move.
  std::vector<Touch> kept;
  for (Touch t : s.touches) {
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
    kept.push_back(t);
  }
  s.touches = std::move(kept);
  // Must come after the loop above: a finger still marked Began would have its end queued again,
  // while a Stationary one takes the Ended phase now.
  for (const Touch& end : s.endsNextFrame) AddTouch(end);
  s.endsNextFrame.clear();
}

void Input::SetAction(Action a, bool held, PressSource source) {
  int src = static_cast<int>(source);
  if (!ValidAction(a) || src < 0 || src >= kSources) return;
  S().pressedBy[A(a)][static_cast<size_t>(src)] = held;
  Announce();
}

void Input::SetScancode(int scancode, bool held) {
  if (scancode <= 0 || scancode >= kScancodes) return;
  S().scancodes[static_cast<size_t>(scancode)] = held;
  Announce();
}

void Input::SetGamepadButton(int button, bool held) {
  if (button < 0 || button >= kGamepadButtons) return;
  S().padButtons[static_cast<size_t>(button)] = held;
  Announce();
}

void Input::SetGamepadAxis(int axis, float value) {
  if (axis < 0 || axis >= kGamepadAxes) return;
  S().padAxes[static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
  Announce();
}

void Input::ReleaseGamepad() {
  S().padButtons.reset();
  S().padAxes.fill(0);
  Announce();
}

void Input::SetKey(Key k, bool held) {
  // A call that changes nothing is ignored, so a repeated key-down marks no new edge and adds no
  // extra '\b'; repeats go through RepeatBackspace.
  if (k == Key::None || k == Key::Count || S().held[K(k)] == held) return;
  S().held[K(k)] = held;
  S().keyEdges[K(k)].Mark(held);
  if (k == Key::Backspace && held) RepeatBackspace();
}

void Input::RepeatBackspace() { S().text += '\b'; }
void Input::SetMouseButton(int b, bool held) {
  if (!ValidButton(b) || S().mouse[static_cast<size_t>(b)] == held) return;
  S().mouse[static_cast<size_t>(b)] = held;
  S().mouseEdges[static_cast<size_t>(b)].Mark(held);
}
void Input::SetMousePosition(Vector2 p) { S().mousePos = p; }

// A touch that began this frame stays Began whatever else it does before the next frame, so a
// tap shorter than a frame is still seen to go down; its end follows a frame later.
void Input::AddTouch(const Touch& t) {
  for (Touch& existing : S().touches) {
    if (existing.fingerId != t.fingerId) continue;
    existing.deltaPosition = t.position - existing.position;
    existing.position = t.position;
    bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // After its first frame the touch simply takes the new phase. While it is still Began, a move
    // changes only the position and delta, and an end is put off to BeginFrame.
    if (existing.phase != TouchPhase::Began) {
      existing.phase = t.phase;
    } else if (ends) {
      S().endsNextFrame.push_back(t);
    }
    return;
  }
  S().touches.push_back(t);
}

void Input::SetAcceleration(Vector3 a) { S().accel = a; }
void Input::SetWindowFocus(bool focused) { S().focused = focused; }
void Input::AddText(const std::string& text) { S().text += text; }
void Input::AddScroll(float d) { S().scroll += d; }

void Input::ReleaseAll() {
  InputState& s = S();
  for (int k = 1; k < kKeys; ++k) SetKey(static_cast<Key>(k), false);
  for (int b = 0; b < kButtons; ++b) SetMouseButton(b, false);
  s.scancodes.reset();
  ReleaseGamepad();
  for (auto& by : s.pressedBy) {
    by[static_cast<size_t>(PressSource::Script)] = false;
    by[static_cast<size_t>(PressSource::Screen)] = false;
  }
  for (Touch& t : s.touches) t.phase = TouchPhase::Canceled;
  // Canceled touches are gone at the next BeginFrame, so an end left in this queue would find no
  // entry and be added as a new touch.
  s.endsNextFrame.clear();
  Announce();
}

void Input::Reset() {
  // The state is cleared first. UseBuiltIn then announces against the empty state, so watches of
  // actions that were held hear the release.
  S() = InputState{};
  InputBindings::UseBuiltIn();
}

// Matters even with no watches, as action edges are marked only here. An action bound to two keys
// gives one down edge: pressing the second key does not change its held state.
void Input::Announce() {
  Watchers& w = W();
  for (Action a : AllActions()) {
    bool held = GetAction(a);
    if (held == w.told[A(a)]) continue;
    // Recorded before the callbacks run: a callback that feeds input re-enters Announce, which
    // would otherwise report this change again.
    w.told[A(a)] = held;
    S().actionEdges[A(a)].Mark(held);
    // A callback may start or stop watches: call a snapshot, skipping any stopped meanwhile.
    std::vector<int> ids;
    for (const Watcher& watcher : w.list) {
      if (watcher.action == a) ids.push_back(watcher.id);
    }
    for (int id : ids) {
      auto it = std::find_if(w.list.begin(), w.list.end(), [id](const Watcher& x) { return x.id == id; });
      if (it == w.list.end()) continue;
      // Calls a copy, because the callback may stop its own watch or start others, which can
      // destroy or move the stored function while it runs.
      ActionWatch::OnChange call = it->onChange;
      call(held);
    }
  }
}

// Replaces any earlier watch. An invalid action or empty callback leaves it stopped, and an action
// already told as held is not reported until its state next changes.
void ActionWatch::Start(Action a, OnChange onChange) {
  Stop();
  if (!ValidAction(a) || !onChange) return;
  id_ = W().nextId++;
  W().list.push_back({id_, a, std::move(onChange)});
}

// Id 0 marks a stopped watch, so a second call does nothing.
void ActionWatch::Stop() {
  if (id_ == 0) return;
  auto& list = W().list;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Watcher& x) { return x.id == id_; }), list.end());
  id_ = 0;
}

// Changes match their exact frame, so a skipped frame loses its own. Hold(10, 20, a) presses at 10
// and releases at 20, which leaves the script holding the action for frames 10 to 19.
void ScriptedInput::Apply(int64_t frame) const {
  for (const Change& c : changes_) {
    if (c.frame == frame) Input::SetAction(c.action, c.held, PressSource::Script);
  }
}

}  // namespace zx
