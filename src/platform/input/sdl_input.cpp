/*
 * Translates SDL events into calls on Input and keeps just two things of its own, the open
 * controller and the open accelerometer. Open attaches the devices, Handle takes one event at a
 * time, and Poll samples the sensor between events. Startup scan, hot-plug and replacement after
 * removal all go through OpenController, where a null controller_ marks the place as free. The
 * destructor closes both handles, so the object has to go before SDL shuts down.
 */
#include "platform/input/sdl_input.h"

#include <cstdlib>

#include "platform/input/input.h"

namespace zx {

namespace {

// Text fields read these two themselves; everything else goes through the bindings.
Key EditingKey(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    default: return Key::None;
  }
}

// SDL's codes are passed to Input unchanged, so its limits must cover SDL's ranges and both must
// agree on the number of the left stick's x axis.
static_assert(SDL_NUM_SCANCODES <= Input::kScancodes);
static_assert(SDL_CONTROLLER_BUTTON_MAX <= Input::kGamepadButtons);
static_assert(SDL_CONTROLLER_AXIS_MAX <= Input::kGamepadAxes);
static_assert(SDL_CONTROLLER_AXIS_LEFTX == Input::kLeftStickX);

// SDL axis values run from -32768 to 32767, so full deflection gives exactly 1 one way and a hair
// past -1 the other.
constexpr float kAxisRange = 32767.0f;

}  // namespace

SdlInput::~SdlInput() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (accel_) SDL_SensorClose(accel_);
}

void SdlInput::Open() {
  // Mappings go in before the scan, because SDL_IsGameController accepts only joysticks that have
  // one. An unset or empty variable adds none.
  if (const char* file = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"); file && *file) {
    SDL_GameControllerAddMappingsFromFile(file);
  }
  OpenFirstController();
  // The first accelerometer ends the search; if there is none, accel_ stays null and Poll does
  // nothing.
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      accel_ = SDL_SensorOpen(i);
      break;
    }
  }
}

void SdlInput::OpenFirstController() {
  // A failed open leaves controller_ null, so the loop goes on to the next device.
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
    if (SDL_IsGameController(i)) OpenController(i);
  }
}

void SdlInput::OpenController(int index) {
  // An added event can name a spare pad or the one already open; taking it would overwrite the
  // handle without closing it.
  if (controller_) return;
  controller_ = SDL_GameControllerOpen(index);
}

// The one gamepad in use went away: what it held is let go, and another one plugged in takes over.
void SdlInput::ControllerRemoved(SDL_JoystickID id) {
  // Removal events carry an instance id, while added events carry a device index. Comparing
  // instance ids keeps the active pad when a spare one is unplugged.
  if (!controller_ || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) != id) return;
  SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  Input::ReleaseGamepad();
  OpenFirstController();
}

bool SdlInput::Handle(const SDL_Event& e, int windowHeight) {
  // SDL measures y down from the top, Input gets it up from the bottom: in a window 600 high, 100
  // becomes 500.
  auto flipY = [windowHeight](float y) { return static_cast<float>(windowHeight) - y; };
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) {
        // Held Backspace goes on deleting, as in any text box; other keys ignore the repeat.
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) Input::RepeatBackspace();
        break;
      }
      Input::SetScancode(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
      Input::SetKey(EditingKey(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT: Input::AddText(e.text.text); break;
    case SDL_MOUSEMOTION:
      Input::SetMousePosition({static_cast<float>(e.motion.x), flipY(static_cast<float>(e.motion.y))});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also makes mouse events out of touches; fingers already arrive through AddTouch, so a
      // tap would otherwise press a mouse button too.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      Input::SetMousePosition({static_cast<float>(e.button.x), flipY(static_cast<float>(e.button.y))});
      // Left is 0, right is 1, and the middle and extra buttons all share 2.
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
      // Finger positions are fractions of the window measured from the top: at height 600, y 0.25
      // becomes 450.
      t.position = {e.tfinger.x * static_cast<float>(w), static_cast<float>(h) * (1.0f - e.tfinger.y)};
      t.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                         : (e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved);
      Input::AddTouch(t);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: ControllerRemoved(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Input::SetGamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      Input::SetGamepadAxis(e.caxis.axis, static_cast<float>(e.caxis.value) / kAxisRange);
      break;
    case SDL_WINDOWEVENT:
      // Key-up events go to whichever window has focus: without this a key let go elsewhere
      // would stay held here.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Input::ReleaseAll();
        Input::SetWindowFocus(false);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        Input::SetWindowFocus(true);
      }
      break;
    default: break;
  }
  return true;
}

void SdlInput::Poll() {
  if (!accel_) return;
  float data[3] = {0, 0, 0};
  // The sensor reports metres per second squared; dividing by standard gravity gives multiples of
  // g. A failed read leaves the last acceleration in place.
  if (SDL_SensorGetData(accel_, data, 3) == 0) {
    Input::SetAcceleration({data[0] / SDL_STANDARD_GRAVITY, data[1] / SDL_STANDARD_GRAVITY, data[2] / SDL_STANDARD_GRAVITY});
  }
}

}  // namespace zx
