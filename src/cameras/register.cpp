/*
 * Makes the camera components and the menu's car stand known to the type registry; call it before
 * loading scenes that use them.
 */
#include "cameras/register.h"

#include "cameras/car_camera.h"
#include "cameras/main_menu_camera.h"
#include "platform/scene/type_info.h"

namespace zx {

void RegisterCameraTypes() {
  TypeRegistry::Register<CarCamera>();
  TypeRegistry::Register<CameraMovement>();
  TypeRegistry::Register<FollowCamera>();
  TypeRegistry::Register<MainMenuCamera>();
  TypeRegistry::Register<MenuCarStand>();
}

}  // namespace zx
