#pragma once

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/storage/result.h"
#include "vehicle/car_controller_ghost.h"

namespace zx {

class World;
class GameObject;

// The setting "Race your best": a ghost of the player's best drive on every Arizona course
// (preference key "RaceYourBestToggle", 1 on; off when absent).
inline constexpr const char* kRaceYourBestKey = "RaceYourBestToggle";
bool RaceYourBestOn();
void SetRaceYourBest(bool on);

// How far further from the camera than the player's lane a ghost drives: beside the player's
// car on every road of the courses.
inline constexpr float kGhostLane = 1.6f;

// Puts a ghost on the course that replays `drive` (at least two points) from its first point,
// in the lane beside `playerLane`. It is tagged "ghostcar", is drawn see-through and touches
// nothing but the road: no car, coin, trigger or prop ever feels it.
Result<GameObject*> SpawnGhost(World& world, const Drive& drive, float playerLane);

// Makes every renderer of the car see-through and shadowless once its look is built.
class GhostLook : public Behaviour {
  ZX_COMPONENT(GhostLook, Behaviour)
 public:
  float alpha = 0.4f;

  static void Describe(TypeBuilder<GhostLook>& t);
  void Start() override;
};

}  // namespace zx
