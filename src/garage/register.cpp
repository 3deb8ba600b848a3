#include "garage/register.h"

#include "garage/car_paint_handler.h"
#include "garage/car_part_scripts.h"
#include "garage/part_scripts.h"
#include "garage/suspension_appearance.h"
#include "garage/tire_appearance.h"
#include "platform/scene/type_info.h"

namespace zx {

void RegisterGarageTypes() {
  TypeRegistry::Register<SetEngineVisible>();
  TypeRegistry::Register<SetExhaustPipeVisible>();
  TypeRegistry::Register<SetWheelVisible>();
  TypeRegistry::Register<SetMonsterBottom>();
  TypeRegistry::Register<SetTireSettingBG>();
  TypeRegistry::Register<ChangeTireAppearance>();
  TypeRegistry::Register<ChangeSuspensionAppearance>();
  TypeRegistry::Register<CarPaintHandler>();
  TypeRegistry::Register<CarPartScripts>();
}

}  // namespace zx
