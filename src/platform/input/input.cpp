#include "platform/input/input.h"

namespace zx {

namespace {

constexpr int kKeys = static_cast<int>(Key::Count);
constexpr int kButtons = 3;

struct InputState {
  std::array<bool, kKeys> held{}, prev{};
  std::array<bool, kButtons> mouse{}, mousePrev{};
  Vector2 mousePos;
  std::vector<Touch> touches;
  Vector3 accel;
  std::string text;
  float scroll = 0;
};

InputState& S() {
  static InputState s;
  return s;
}

size_t K(Key k) { return static_cast<size_t>(k); }
bool ValidButton(int b) { return b >= 0 && b < kButtons; }

}  // namespace

bool Input::GetKey(Key k) { return S().held[K(k)]; }
bool Input::GetKeyDown(Key k) { return S().held[K(k)] && !S().prev[K(k)]; }
bool Input::GetKeyUp(Key k) { return !S().held[K(k)] && S().prev[K(k)]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().mouse[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) {
  return ValidButton(b) && S().mouse[static_cast<size_t>(b)] && !S().mousePrev[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
  return ValidButton(b) && !S().mouse[static_cast<size_t>(b)] && S().mousePrev[static_cast<size_t>(b)];
}
Vector2 Input::MousePosition() { return S().mousePos; }
int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
const Touch& Input::GetTouch(int i) { return S().touches.at(static_cast<size_t>(i)); }
const std::vector<Touch>& Input::Touches() { return S().touches; }
Vector3 Input::Acceleration() { return S().accel; }
const std::string& Input::TextTyped() { return S().text; }
float Input::ScrollDelta() { return S().scroll; }

void Input::BeginFrame() {
  InputState& s = S();
  s.prev = s.held;
  s.mousePrev = s.mouse;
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
}

void Input::SetKey(Key k, bool held) {
  if (k == Key::None || k == Key::Count) return;
  S().held[K(k)] = held;
}
void Input::SetMouseButton(int b, bool held) {
  if (ValidButton(b)) S().mouse[static_cast<size_t>(b)] = held;
}
void Input::SetMousePosition(Vector2 p) { S().mousePos = p; }

void Input::AddTouch(const Touch& t) {
  for (Touch& existing : S().touches) {
    if (existing.fingerId == t.fingerId) {
      existing.deltaPosition = t.position - existing.position;
      existing.position = t.position;
      existing.phase = t.phase;
      return;
    }
  }
  S().touches.push_back(t);
}

void Input::SetAcceleration(Vector3 a) { S().accel = a; }
void Input::AddText(const std::string& text) { S().text += text; }
void Input::AddScroll(float d) { S().scroll += d; }

void Input::ReleaseAll() {
  S().held.fill(false);
  S().mouse.fill(false);
  for (Touch& t : S().touches) t.phase = TouchPhase::Canceled;
}

void Input::Reset() { S() = InputState{}; }

void ScriptedInput::Apply(int64_t frame) const {
  for (const Change& c : changes_) {
    if (c.frame == frame) Input::SetKey(c.key, c.held);
  }
}

}  // namespace zx
