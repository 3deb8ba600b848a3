/*
 * Adds the player data, save store and old-save merge components to the type registry, then
 * installs the player link.
 */
#include "playerdata/register.h"

#include "playerdata/hub_link.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/local_data_manager_old.h"
#include "playerdata/player_data_manager.h"

namespace zx {

void RegisterPlayerDataTypes() {
  TypeRegistry::Register<PlayerDataManager>();
  TypeRegistry::Register<LocalDataManager>();
  TypeRegistry::Register<LocalDataManagerOLD>();
  InstallPlayerLink();
}

}  // namespace zx
