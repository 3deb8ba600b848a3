/*
 * Answers the car code's questions about the current run by reading the game hub afresh on each
 * call, so two calls in one step may differ if the hub changed between them. The pointer getters
 * turn a missing hub into null, and the value getters turn a null part into a fixed default.
 * SetFailreason is the only writer here, and IsLive reads the same field, so setting a reason
 * stops whatever waits on IsLive, such as the wheels.
 */
#include "vehicle/level_run.h"

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/settings.h"
#include "levels/level_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"

namespace zx {

LevelResultScreens* LevelResultScreens::current = nullptr;

namespace run {

GameEngine* Engine() { return GameData::data ? GameData::data->mGameEngine : nullptr; }
PlayerDataManager* Player() { return GameData::data ? GameData::data->mPlayerDataManager : nullptr; }
Settings* GameSettings() { return GameData::data ? GameData::data->mSettings : nullptr; }
LevelDataManager* Levels() { return GameData::data ? GameData::data->mLevelDataManager : nullptr; }

FailReason Failreason() {
  GameEngine* e = Engine();
  return e ? e->failreason : FailReason::ENone;
}

bool IsLive() { return Failreason() == FailReason::ENone; }

void SetFailreason(FailReason reason) {
  if (GameEngine* e = Engine()) e->failreason = reason;
}

bool RaceStarted() {
  GameEngine* e = Engine();
  return e && e->raceStarted;
}

float NitroLevel() {
  PlayerDataManager* p = Player();
  return p ? p->nitroLevel : 0.0f;
}

float TireValue() {
  PlayerDataManager* p = Player();
  return p ? p->GetTireValue() : 0.1f;
}

int TyreIndex() {
  PlayerDataManager* p = Player();
  if (!p) return 0;
  bool lent = p->useTemporaryPart && p->temporaryPartType == 2;
  return lent ? p->temporaryPart : p->selectedTires;
}

// Asks TyreIndex, not the selected tyres, so lent tyres count here for as long as they are active.
bool HasBoxBreakingTyres() {
  int tyres = TyreIndex();
  return tyres == 5 || tyres == 6 || tyres == 9;
}

float SuspensionValue() {
  PlayerDataManager* p = Player();
  return p ? p->GetSuspensionValue() : 0.16f;
}

float EngineValue() {
  PlayerDataManager* p = Player();
  return p ? p->GetEngineValue() : 0.16f;
}

CarType SelectedCar() {
  PlayerDataManager* p = Player();
  return p ? static_cast<CarType>(p->selectedCar) : CarType::ECarCharger;
}

int ActiveSceneIndex() {
  World* w = World::Current();
  return w ? w->Scenes().ActiveIndex() : -1;
}

// Without a current world the index is -1, so this is false.
bool InMenuScene() {
  int index = ActiveSceneIndex();
  return index == 0 || index == 1;
}

bool InArena() {
  GameEngine* e = Engine();
  return e && e->IsItArenaLevel();
}

bool InRacingLevel() {
  GameEngine* e = Engine();
  return e && e->IsItRacingLevel();
}

bool InDustLevel() {
  LevelDataManager* l = Levels();
  return l && l->IsItDustLevel();
}

bool IsCurrentLevel(Theme theme, int level) {
  LevelDataManager* l = Levels();
  return l && l->CurrentTheme == theme && l->CurrentLevel == level;
}

// Gives a value only in scene 1 and only when the previewed index is not negative. The index
// counts from 0, so it is raised by one before the division: index 4 of 10 tyres gives 5 / 10 =
// 0.5. Wheel::setWheelParameters uses the result in place of TireValue.
std::optional<float> GaragePreviewTireValue() {
  if (ActiveSceneIndex() != 1 || !GameData::data || !GameData::data->garageLevels) return std::nullopt;
  int32_t previewed = (*GameData::data->garageLevels)[2];
  if (previewed < 0) return std::nullopt;
  PlayerDataManager* p = Player();
  float tyres = p ? static_cast<float>(p->numberOfTires) : 10.0f;
  return static_cast<float>(previewed + 1) / tyres;
}

bool UseOldControls() {
  Settings* s = GameSettings();
  return s && s->useOldControls;
}

bool ReverseTouchControl() {
  Settings* s = GameSettings();
  return s && s->reverseTouchControl;
}

}  // namespace run
}  // namespace zx
