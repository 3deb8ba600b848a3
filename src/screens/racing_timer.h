#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Text;

// The race clock on the HUD, shown once the level has a driver. It keeps looking until one
// drives: on a level that tours the course first the HUD is hidden until the car is placed.
class RacingTimer : public Behaviour {
  ZX_COMPONENT(RacingTimer, Behaviour)
 public:
  Ref<GameObject> raceOpponent;
  Ref<GameObject> theDriver;
  Ref<Text> timerText;
  float theTime = 0;

  static void Describe(TypeBuilder<RacingTimer>& t);
  void Start() override;
  void Update() override;

  // "12.50s".
  static std::string Format(float seconds);

 private:
  void Init();
  bool inLevel_ = false;
  uint64_t searchedAt_ = ~uint64_t{0};  // the world's hierarchy revision at the last look for a driver
};

}  // namespace zx
