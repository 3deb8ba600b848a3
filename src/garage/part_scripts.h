#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

// Each of these sits on one model of a car part and keeps it shown exactly while it is the
// model wanted, checking on a timer of its own from Start until it is destroyed.

// One of the ten engines, every 0.5 s: shown while it is the engine fitted (or lent for the run,
// or previewed in the garage); never on a recorded opponent in an arena or racing level. The one
// shown spawns the upgrade effect after an engine purchase.
class SetEngineVisible : public Behaviour {
  ZX_COMPONENT(SetEngineVisible, Behaviour)
 public:
  int LevelOfEngine = 0;
  Ref<GameObject> theChild;
  bool useGhostOpponentImprovements = false;

  static void Describe(TypeBuilder<SetEngineVisible>& t);
  void Start() override;
  void Refresh();

 private:
  Routine Check();
};

// One of the ten exhaust pipes, every 0.5 s, by the same rules as the engine, except that a
// recorded opponent shows its pipe like any car: the flag is set as on the engine, nothing more.
class SetExhaustPipeVisible : public Behaviour {
  ZX_COMPONENT(SetExhaustPipeVisible, Behaviour)
 public:
  int LevelOfExhaustPipe = 0;
  Ref<GameObject> theChild;
  bool useGhostOpponentImprovements = false;

  static void Describe(TypeBuilder<SetExhaustPipeVisible>& t);
  void Start() override;
  void Refresh();

 private:
  Routine Check();
};

// One of the three wheel sizes (0 small, 1 mid, 2 large), every 1 s, by the tyre value, or by
// the tyre part previewed in the garage.
class SetWheelVisible : public Behaviour {
  ZX_COMPONENT(SetWheelVisible, Behaviour)
 public:
  int LevelOfWheel = 0;
  Ref<GameObject> theChild;

  static void Describe(TypeBuilder<SetWheelVisible>& t);
  void Start() override;
  void Refresh();

 private:
  Routine Check();
};

// The frame under the body, every 0.1 s: bottom 0 on mid tyres, bottom 1 on monster tyres, by
// the fitted tyres only (a preview does not change it).
class SetMonsterBottom : public Behaviour {
  ZX_COMPONENT(SetMonsterBottom, Behaviour)
 public:
  int LevelOfBottom = 0;
  Ref<GameObject> theChild;
  float tiresSetting = 0;

  static void Describe(TypeBuilder<SetMonsterBottom>& t);
  void Start() override;
  void Refresh();

 private:
  Routine Check();
};

// The tyre background, every 0.5 s: shown for every car but the second and the bus.
class SetTireSettingBG : public Behaviour {
  ZX_COMPONENT(SetTireSettingBG, Behaviour)
 public:
  Ref<GameObject> theChild;

  static void Describe(TypeBuilder<SetTireSettingBG>& t);
  void Start() override;
  void Refresh();

 private:
  Routine Check();
};

}  // namespace zx
