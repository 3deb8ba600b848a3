#pragma once

#include "audio/register.h"
#include "cameras/register.h"
#include "content/register.h"
#include "core/register.h"
#include "levels/register.h"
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

// The component types of the game's libraries for test programs that build the game's prefabs
// and scenes; a program calling one of these links the libraries it registers.
namespace zx::test {

// What the car prefabs are made of (the car, its effects and sound, its coin pick-up side) and
// the hub with its managers.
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
  RegisterWorldTypes();
}

// Everything the game's scenes use: the cars, the interface, the screens and the camera.
inline void RegisterSceneGameTypes() {
  RegisterCarTypes();
  RegisterUiTypes();
  RegisterScreenTypes();
  RegisterCameraTypes();
}

}  // namespace zx::test
