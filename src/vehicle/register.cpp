/*
 * Registers the wheel, drivetrain, car controllers, health, rider and driving-button behaviours in
 * a single call. Each type is passed as a template argument, which is why the headers that define
 * them are included above.
 */
#include "vehicle/register.h"

#include "platform/scene/type_info.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_controller_v2.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/car_parts.h"
#include "vehicle/driving_buttons.h"
#include "vehicle/drivetrain.h"
#include "vehicle/wheel.h"

namespace zx {

// A behaviour added to the car needs a line here and its header above; the effect components have
// their own function, RegisterCarEffectTypes.
void RegisterVehicleTypes() {
  TypeRegistry::Register<Wheel>();
  TypeRegistry::Register<Drivetrain>();
  TypeRegistry::Register<AerodynamicResistance>();
  TypeRegistry::Register<AntiRollBar>();
  TypeRegistry::Register<CarController>();
  TypeRegistry::Register<CarHealthHandler>();
  TypeRegistry::Register<CarControllerV2>();
  TypeRegistry::Register<CarBottomScript>();
  TypeRegistry::Register<Rider>();
  TypeRegistry::Register<UnFreezeDetector>();
  TypeRegistry::Register<ForwardButtonHandler>();
  TypeRegistry::Register<BackwardButtonHandler>();
  TypeRegistry::Register<FlipForwardButtonHandler>();
  TypeRegistry::Register<FlipBackwardButtonHandler>();
  TypeRegistry::Register<NitroButtonHandler>();
  TypeRegistry::Register<NitroFillButtonHandler>();
  TypeRegistry::Register<FlipHandler>();
}

}  // namespace zx
