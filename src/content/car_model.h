#pragma once

#include <array>
#include <string>

#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace zx::content {

// Builds a car's look as child objects: the body, and every model its parts can take, so that
// the part scripts can show the one the player has fitted. The names are what those scripts
// look for:
//   Body                               the body (MeshRenderer; slot 4 carries the paint)
//   Body/Engines/Engine0..9/Model      the ten engines on the hood
//   Body/Exhausts/Exhaust0..9/Model    the ten exhaust pipes under the rear bumper
//   Body/Bottoms/Bottom0..1/Model      the frames that show under the body on bigger tyres
//   Body/Springs/Spring<wheel>/Suspension0..2   the three suspension models by each wheel
//   <wheel>/Model                      the visible wheel, which the car's Wheel moves and spins
//   <wheel>/Model/Rim0..2/Model        the three wheel sizes
//   <wheel>/Model/Tyre                 BasicTire with small_tire_saw_blade and small_tire_spike,
//                                      MidTire with midsized_wheel_spikes (tagged tireSpikes) and
//                                      midsized_wheel_heavy_spikes, MonsterTire/Tread with
//                                      monster_spikes (tagged tireSpikes)
// with <wheel> each of WheelFL, WheelFR, WheelRL, WheelRR. The fields choose which models show;
// on a car whose parts follow the player, the part scripts choose after the first build.
//   {"type": "CarModel", "body": "muscle", "paint": 0, "wheelSize": 0, "wheelRadius": 0.34,
//    "tyre": "plain", "engine": 0, "exhaust": 0, "suspension": 0, "bottom": -1,
//    "fitChassis": true, "static": false}
class CarModel : public Component {
  ZX_COMPONENT(CarModel, Component)
 public:
  std::string body = "muscle";  // muscle, pony, sports, coupe, bus, police, opponent
  int paint = 0;                // paint job index; -1 keeps the body's own colour
  int wheelSize = -1;           // 0 small, 1 mid, 2 monster; -1 the body's usual size
  float wheelRadius = -1;       // outer radius of the tyres; -1 that of the wheel size
  // plain, saw, spikes, mid, chains, studs, heavy_studs, monster, monster_chains, monster_spikes:
  // from a plain road tyre to a chained monster tyre with spikes.
  std::string tyre = "plain";
  int engine = 0;               // 0..9
  int exhaust = 0;              // 0..9
  int suspension = 0;           // 0..2
  int bottom = -1;              // the frame under the body: -1 none, 0 rails, 1 heavy
  bool showEngine = true;       // the engine stands out of the hood
  // Places the Body and wheel objects where this body wants them. A car prefab whose colliders
  // and wheels are tuned where they are turns this off; the race camera fits the race car.
  bool fitChassis = true;
  bool isStatic = false;        // parked for good: the parts join the static batches

  static void Describe(zx::TypeBuilder<CarModel>& t);
  void Awake() override;
  // Builds what is missing and shows the models the fields choose. Change the fields and call
  // it again to swap parts at run time.
  void Rebuild();
  // Moves the Body and the four wheel objects to where this body puts its body and wheels.
  void FitChassis();

  // Material slot of the body that carries the paint job.
  static constexpr int kPaintSlot = 4;
  static constexpr std::array<const char*, 4> kWheels{"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
};

// The materials the part scripts switch between.
struct CarPartMaterials {
  Material tyreRubber, tyreChains;
  // Spring colours: red, yellow, blue, black chrome.
  std::array<Material, 4> springs;
  // Suspension frames: small light, small dark, mid light, mid dark, heavy light, heavy dark.
  std::array<Material, 6> frames;
};
const CarPartMaterials& PartMaterials();

}  // namespace zx::content
