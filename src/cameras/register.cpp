#include "cameras/register.h"

#include "cameras/car_camera.h"
#include "platform/scene/type_info.h"

namespace zx {

void RegisterCameraTypes() {
  TypeRegistry::Register<CarCamera>();
  TypeRegistry::Register<CameraMovement>();
  TypeRegistry::Register<FollowCamera>();
}

}  // namespace zx
