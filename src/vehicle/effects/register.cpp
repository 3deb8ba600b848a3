/*
 * Hands five effect component types to TypeRegistry, one call each, so a new effect type needs its
 * own line here.
 */
#include "vehicle/effects/register.h"

#include "vehicle/effects/car_effects.h"

namespace zx {

void RegisterCarEffectTypes() {
  TypeRegistry::Register<WheelSmokeEmitterScript>();
  TypeRegistry::Register<ExhaustFlameControl>();
  TypeRegistry::Register<ExhaustSmokeEmitterScript>();
  TypeRegistry::Register<AnimateAxle>();
  TypeRegistry::Register<PoliceFlash>();
}

}  // namespace zx
