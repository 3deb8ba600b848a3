#include "levels/register.h"

#include "levels/hub_link.h"
#include "levels/level_data_manager.h"

namespace zx {

void RegisterLevelTypes() {
  TypeRegistry::Register<LevelDataManager>();
  InstallLevelLink();
}

}  // namespace zx
