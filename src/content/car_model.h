#pragma once

#include <string>

#include "platform/scene/component.h"

namespace zx::content {

// Builds a car's visible parts as child objects: "Body", "WheelFL", "WheelFR", "WheelRL",
// "WheelRR", "Engine", "Exhaust" and one "Spring" per wheel, each with a MeshRenderer.
// Change the fields and call Rebuild() to swap parts at run time (the garage does this).
//   {"type": "CarModel", "body": "muscle", "paint": 0, "wheelSize": 0, "tyre": "plain",
//    "engine": 0, "exhaust": 0, "suspension": 0, "static": false}
class CarModel : public Component {
  ZX_COMPONENT(CarModel, Component)
 public:
  std::string body = "muscle";  // muscle, pony, sports, coupe, bus, police, opponent
  int paint = 0;                // paint job index; -1 keeps the body's own colour
  int wheelSize = -1;           // 0 small, 1 mid, 2 monster; -1 the body's usual size
  std::string tyre = "plain";   // plain, saw, spikes, chains
  int engine = 0;               // 0..9
  int exhaust = 0;              // 0..9
  int suspension = 0;           // 0..2
  bool showEngine = true;       // the engine stands out of the hood
  bool isStatic = false;        // parked for good: the parts join the static batches

  static void Describe(zx::TypeBuilder<CarModel>& t);
  void Awake() override;
  void Rebuild();
  // Material slot of the body that carries the paint job.
  static constexpr int kPaintSlot = 4;
};

}  // namespace zx::content
