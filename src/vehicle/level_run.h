#pragma once

#include <optional>

#include "core/types.h"

namespace zx {

class GameEngine;
class PlayerDataManager;
class Settings;
class LevelDataManager;

// The car's view of the hub. Every accessor copes with a scene that runs without a hub (a
// test rig or a tool), where the run is always live and the player owns nothing.
namespace run {

GameEngine* Engine();
PlayerDataManager* Player();
Settings* GameSettings();
LevelDataManager* Levels();

bool IsLive();  // the fail reason is still ENone
FailReason Failreason();
void SetFailreason(FailReason reason);
bool RaceStarted();
float NitroLevel();
float TireValue();
// The tyre index in use: the lent tyres while a lent tyre part is active.
int TyreIndex();
bool HasBoxBreakingTyres();
float SuspensionValue();
float EngineValue();
CarType SelectedCar();
int ActiveSceneIndex();  // build index, -1 outside the build list
// The loading scene and the menu with the garage; every other scene is a level.
bool InMenuScene();
bool InArena();
bool InRacingLevel();
bool InDustLevel();
bool IsCurrentLevel(Theme theme, int level);
bool UseOldControls();
// The tyre previewed in the garage, when one is.
std::optional<float> GaragePreviewTireValue();
bool ReverseTouchControl();

}  // namespace run

// What the level's result screens do when the car finishes or fails. The screens register
// themselves; without screens the calls are dropped.
class LevelResultScreens {
 public:
  virtual ~LevelResultScreens() = default;
  virtual void ShowGameSucceeded() = 0;
  virtual void ToggleFailedCanvas() = 0;
  virtual bool FailedCanvasVisible() const = 0;
  virtual bool SucceededCanvasVisible() const = 0;
  // Whether the screen that is up has finished its entrance (stars, counters and slides at
  // rest); true while none is up.
  virtual bool Settled() const { return true; }

  static LevelResultScreens* current;
};

}  // namespace zx
