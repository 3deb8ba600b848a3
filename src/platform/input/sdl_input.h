#pragma once

#include <SDL.h>

namespace zx {

// Turns SDL events into the input state: keyboard, mouse, touch, one gamepad at a time (SDL's
// own mapping data, plus the file named by SDL_GAMECONTROLLERCONFIG_FILE) and the accelerometer.
// Keys and gamepad controls are kept as they are; the bindings turn them into actions.
class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void Open();
  // Returns false when the event asks the game to quit.
  bool Handle(const SDL_Event& e, int windowHeight);
  // Samples continuous devices (sensor) once a frame.
  void Poll();

 private:
  void OpenFirstController();
  void OpenController(int index);
  void ControllerRemoved(SDL_JoystickID id);
  SDL_GameController* controller_ = nullptr;
  SDL_Sensor* accel_ = nullptr;
};

}  // namespace zx
