#include "platform/input/sdl_input.h"

#include <cstdlib>

#include "platform/input/input.h"

namespace zx {

namespace {

Key FromScancode(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_X: return Key::X;
    case SDL_SCANCODE_Z: return Key::Z;
    case SDL_SCANCODE_Q: return Key::Q;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_F12: return Key::F12;
    case SDL_SCANCODE_P: return Key::P;
    case SDL_SCANCODE_R: return Key::R;
    case SDL_SCANCODE_N: return Key::N;
    case SDL_SCANCODE_M: return Key::M;
    default: return Key::None;
  }
}

// Gamepad: d-pad as arrows, A gas (Right), B brake (Left), X and Y the flips (Z, X),
// right shoulder nitro (Left Shift), back button as Escape.
Key FromButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
    case SDL_CONTROLLER_BUTTON_A: return Key::Right;
    case SDL_CONTROLLER_BUTTON_B: return Key::Left;
    case SDL_CONTROLLER_BUTTON_X: return Key::Z;
    case SDL_CONTROLLER_BUTTON_Y: return Key::X;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::LeftShift;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::Space;
    case SDL_CONTROLLER_BUTTON_BACK: return Key::Escape;
    case SDL_CONTROLLER_BUTTON_START: return Key::Escape;
    default: return Key::None;
  }
}

constexpr int kStickDeadZone = 12000;

}  // namespace

SdlInput::~SdlInput() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (accel_) SDL_SensorClose(accel_);
}

void SdlInput::Open() {
  if (const char* file = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"); file && *file) {
    SDL_GameControllerAddMappingsFromFile(file);
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) {
      OpenController(i);
      break;
    }
  }
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      accel_ = SDL_SensorOpen(i);
      break;
    }
  }
}

void SdlInput::OpenController(int index) {
  if (controller_) return;
  controller_ = SDL_GameControllerOpen(index);
}

void SdlInput::SetGamepadAxis(SDL_GameControllerAxis axis, int value) {
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    Input::SetKey(Key::Left, value < -kStickDeadZone);
    Input::SetKey(Key::Right, value > kStickDeadZone);
  } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    Input::SetKey(Key::Right, value > kStickDeadZone);
  } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
    Input::SetKey(Key::Left, value > kStickDeadZone);
  }
}

bool SdlInput::Handle(const SDL_Event& e, int windowHeight) {
  auto flipY = [windowHeight](float y) { return static_cast<float>(windowHeight) - y; };
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!e.key.repeat) Input::SetKey(FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT: Input::AddText(e.text.text); break;
    case SDL_MOUSEMOTION:
      Input::SetMousePosition({static_cast<float>(e.motion.x), flipY(static_cast<float>(e.motion.y))});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      Input::SetMousePosition({static_cast<float>(e.button.x), flipY(static_cast<float>(e.button.y))});
      Input::SetMouseButton(e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2),
                            e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: Input::AddScroll(static_cast<float>(e.wheel.y)); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int w = 0, h = 0;
      if (SDL_Window* win = SDL_GetMouseFocus()) SDL_GetWindowSize(win, &w, &h);
      if (h == 0) h = windowHeight;
      Touch t;
      t.fingerId = static_cast<int>(e.tfinger.fingerId);
      t.position = {e.tfinger.x * static_cast<float>(w), static_cast<float>(h) * (1.0f - e.tfinger.y)};
      t.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                         : (e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved);
      Input::AddTouch(t);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        Input::ReleaseAll();
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Input::SetKey(FromButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      SetGamepadAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::ReleaseAll();
      break;
    default: break;
  }
  return true;
}

void SdlInput::Poll() {
  if (!accel_) return;
  float data[3] = {0, 0, 0};
  if (SDL_SensorGetData(accel_, data, 3) == 0) {
    Input::SetAcceleration({data[0] / SDL_STANDARD_GRAVITY, data[1] / SDL_STANDARD_GRAVITY, data[2] / SDL_STANDARD_GRAVITY});
  }
}

}  // namespace zx
