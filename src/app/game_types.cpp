/*
 * Calls the registration function of each engine and game module in turn, so that one call makes
 * all their component types known. main does this before it creates the session and starts the
 * game. A module's new component belongs in that module's own function; only a new module needs a
 * line, and an include, here.
 */
#include "app/game_types.h"

#include "app/demo.h"
#include "audio/register.h"
#include "cameras/register.h"
#include "content/register.h"
#include "core/register.h"
#include "garage/register.h"
#include "levels/register.h"
#include "opponents/register.h"
#include "platform/audio/register.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"
#include "platform/scene/register.h"
#include "platform/ui/register.h"
#include "playerdata/register.h"
#include "screens/register.h"
#include "vehicle/effects/register.h"
#include "vehicle/register.h"
#include "world/register.h"

namespace zx {

void RegisterGameTypes() {
  RegisterSceneTypes();
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  RegisterContentTypes();
  app::RegisterAppTypes();
  RegisterCoreTypes();
  RegisterPlayerDataTypes();
  RegisterLevelTypes();
  RegisterSoundPlayerTypes();
  RegisterVehicleTypes();
  RegisterOpponentTypes();
  RegisterCarEffectTypes();
  RegisterGarageTypes();
  RegisterScreenTypes();
  RegisterUiTypes();
  RegisterAudioTypes();
  RegisterWorldTypes();
  RegisterCameraTypes();
}

}  // namespace zx
