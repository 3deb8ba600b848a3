#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Text;

// The race clock on the HUD, shown once the level has a driver.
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
  Routine InitSoon();
  void Init();
};

}  // namespace zx
