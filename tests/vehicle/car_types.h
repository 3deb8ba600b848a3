#pragma once

#include "audio/register.h"
#include "content/register.h"
#include "core/register.h"
#include "garage/register.h"
#include "levels/register.h"
#include "platform/audio/register.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"
#include "platform/scene/register.h"
#include "playerdata/register.h"
#include "vehicle/effects/register.h"
#include "vehicle/register.h"
#include "world/register.h"

namespace zx::test {

// What the car prefabs are made of (the car, its effects and sound, its coin pick-up side, its
// part scripts) and the hub with its managers; a test program calling this links the game's
// libraries up to zx_world, and zx_garage.
inline void RegisterCarTypes() {
  RegisterSceneTypes();
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  RegisterAudioTypes();
  RegisterContentTypes();
  RegisterCoreTypes();
  RegisterLevelTypes();
  RegisterPlayerDataTypes();
  RegisterSoundPlayerTypes();
  RegisterVehicleTypes();
  RegisterCarEffectTypes();
  RegisterGarageTypes();
  RegisterWorldTypes();
}

}  // namespace zx::test
