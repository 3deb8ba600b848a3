/*
 * Puts the hub's own components into the type registry; the managers' types are registered by
 * their own libraries.
 */
#include "core/register.h"

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/res.h"
#include "core/settings.h"

namespace zx {

void RegisterCoreTypes() {
  TypeRegistry::Register<GameData>();
  TypeRegistry::Register<GameEngine>();
  TypeRegistry::Register<Res>();
  TypeRegistry::Register<Settings>();
}

}  // namespace zx
