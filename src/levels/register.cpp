/*
 * Makes the level components known to the type registry, then supplies the level select's pictures
 * and installs the level link. A new component of this group needs its own line in
 * RegisterLevelTypes.
 */
#include "levels/register.h"

#include "levels/hub_link.h"
#include "levels/level_data_manager.h"
#include "levels/level_select.h"
#include "levels/level_select_camera.h"
#include "levels/level_select_map.h"
#include "levels/level_select_panels.h"
#include "levels/level_select_sprites.h"
#include "levels/level_select_tabs.h"

namespace zx {

void RegisterLevelTypes() {
  TypeRegistry::Register<LevelDataManager>();
  TypeRegistry::Register<LevelSelect>();
  TypeRegistry::Register<LevelButtonScript>();
  TypeRegistry::Register<LevelConnectionImage>();
  TypeRegistry::Register<LevelPointerMovement>();
  TypeRegistry::Register<CameraLevelSelectScript>();
  TypeRegistry::Register<AdjustLevelSelectElement>();
  TypeRegistry::Register<ThemeControlHandler>();
  TypeRegistry::Register<SelectedThemeButtonHighlight>();
  TypeRegistry::Register<SelectLevelUIHandler>();
  // Draws only on the first call; later registrations in the same run return at once.
  PutLevelSelectSprites();
  InstallLevelLink();
}

}  // namespace zx
