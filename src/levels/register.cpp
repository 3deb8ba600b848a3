#include "levels/register.h"

#include "levels/level_data_manager.h"

namespace zx {

void RegisterLevelTypes() { TypeRegistry::Register<LevelDataManager>(); }

}  // namespace zx
