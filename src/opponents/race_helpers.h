#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Image;
class Text;

// The HUD's opponent indicator: how many whole metres the opponent (a race opponent, else a
// ghost) trails the player, shown while it is more than 2 m behind.
class OpponentTracker : public Behaviour {
  ZX_COMPONENT(OpponentTracker, Behaviour)
 public:
  Ref<GameObject> raceOpponent;
  Ref<GameObject> theDriver;
  Ref<Image> arrowImg;
  Ref<Text> distanceText;
  int32_t distance = 0;

  static void Describe(TypeBuilder<OpponentTracker>& t);
  void Start() override;
  void LateUpdate() override;

 private:
  Routine FindCarsSoon();
  void Show(bool shown);
};

// A trigger at a crossing: whichever of the car and the train gets there first wins; a train
// that wins fails the run.
class CheckWinnerScript : public Behaviour {
  ZX_COMPONENT(CheckWinnerScript, Behaviour)
 public:
  bool carWon = false;
  bool trainWon = false;

  static void Describe(TypeBuilder<CheckWinnerScript>& t);
  void OnTriggerEnter(Collider& other) override;
};

// Starts the online level: the last scene of the build, through the loading scene.
class OnlineRacingHandler : public Behaviour {
  ZX_COMPONENT(OnlineRacingHandler, Behaviour)
 public:
  static void Describe(TypeBuilder<OnlineRacingHandler>& t);
  // Only level 0 exists.
  void LaunchOnlineLevel(int32_t OnlineLevelNumber);
  void LaunchFirstOnlineLevel() { LaunchOnlineLevel(0); }
};

// The lock hint of the online entry, gone once Arizona level 9 is open.
class OnlineLockedHandler : public Behaviour {
  ZX_COMPONENT(OnlineLockedHandler, Behaviour)
 public:
  Ref<GameObject> helperChild;

  static void Describe(TypeBuilder<OnlineLockedHandler>& t);
  void Start() override;
};

// The debug panel of recordings: its replay button looks for the replay marker.
class nauhoitus : public Behaviour {
  ZX_COMPONENT(nauhoitus, Behaviour)
 public:
  static void Describe(TypeBuilder<nauhoitus>& t);
  void ReplayPressed();
};

}  // namespace zx
