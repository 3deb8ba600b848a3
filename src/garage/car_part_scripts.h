#pragma once

#include "platform/scene/component.h"

namespace zx {

// Makes a car model show the player's parts: puts the part scripts on the models that the car's
// CarModel (on the same object) builds, so the engine, exhaust pipe, wheels, tyres, frame and
// suspensions follow what is fitted, lent or previewed. Goes after the CarModel in a prefab.
//   {"type": "CarPartScripts"}
class CarPartScripts : public Component {
  ZX_COMPONENT(CarPartScripts, Component)
 public:
  static void Describe(TypeBuilder<CarPartScripts>& t);
  void Awake() override;
};

}  // namespace zx
