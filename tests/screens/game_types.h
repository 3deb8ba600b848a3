#pragma once

#include "../vehicle/car_types.h"
#include "cameras/register.h"
#include "opponents/register.h"
#include "platform/ui/register.h"
#include "screens/register.h"

namespace zx::test {

// Everything the game's scenes use: the cars, the drive manager and the race helpers, the
// interface, the screens and the camera.
inline void RegisterSceneGameTypes() {
  RegisterCarTypes();
  RegisterOpponentTypes();
  RegisterUiTypes();
  RegisterScreenTypes();
  RegisterCameraTypes();
}

}  // namespace zx::test
