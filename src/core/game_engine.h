#pragma once

#include <cstdint>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

// The state of the current level run and of the routing between menu and levels. A component
// of the hub, so it lives for the whole run.
class GameEngine : public Behaviour {
  ZX_COMPONENT(GameEngine, Behaviour)
 public:
  // Run result.
  int32_t singleRunCoins = 0;
  int32_t singleRunCoinsAmountToCollect = 0;
  bool levelFinished = false;
  bool raceStarted = false;
  float secondsSinceRaceStart = 0;
  float raceWinnerTime = 0;
  FailReason failreason = FailReason::ENone;
  bool shouldYouGiveNotesBonus = false;
  int32_t opponentCar = 0;

  // Held buttons.
  bool disableCarControl = false;
  bool pressingNitroButton = false;
  bool pressingForwardButton = false;
  bool pressingBackwardButton = false;
  bool pressingFlipforwardButton = false;
  bool pressingFlipbackwardButton = false;

  // A nitro pickup of this level, taken back unless nitro was bought since.
  bool nitroBonusAdded = false;
  float nitroAmountBeforeBonus = 0;

  // Scene routing.
  int32_t currentSceneToLoad = 0;
  bool mainMenuLaunchToGarage = false;
  MenuItems mainMenuLaunchTo = MenuItems::Garage;
  int32_t launchToLevelFromGarage = -1;
  int32_t lastOpenedLevelSceneNumber = 0;
  int32_t currentThemeToOpen = 0;
  // Another screen asks level select to move on to the next theme tab.
  bool nextTheme = false;
  // A test drive from the garage: its result is not scored.
  bool isTestDriveGame = false;
  bool firstTimeLaunch = false;
  int32_t activeMainMenuItem = 0;
  int32_t skinWhenLaunched = 0;

  // Main-menu panels, most recent last.
  std::vector<Ref<GameObject>> backStack;
  Ref<GameObject> exitCanvas;
  Ref<GameObject> GameCanvas;
  Ref<GameObject> gameCanvas;
  Ref<GameObject> pausedCanvas;
  Ref<GameObject> controlCanvas;
  Ref<GameObject> tutorialCanvas;
  bool showingUpgradeTutorial = false;
  bool showingArenaTutorial = false;
  float waitUntilArenaTutorial = 0.5f;
  float waitUntilUpgradeTutorial = 0.5f;
  bool startingTutorial = false;

  static void Describe(TypeBuilder<GameEngine>& t);
  void Update() override;

  void Init();
  float GoalTime() const;
  void ResetSingleRunStats();
  void ResetButtons();
  void resetRacingTimers();
  void StartTheRace();
  void StartArenaRace();
  void recordWinnerTime();
  void SetLevelFinished();
  int32_t AmountOfStars() const;
  int32_t CalculateNotesBonus() const;
  void LevelRestartPressed();
  void SetTemporaryValuesBackToNormal();
  void PlayButtonSound(int sound);
  // A nitro pickup in the level: one more charge, taken back at restart unless kept.
  void AddNitroBonus();
  // Takes back an unkept nitro pickup; a negative nitro level becomes 0.
  void TakeBackNitroBonus();

  bool IsItLoadingScreen() const;
  bool IsItMainMenu() const;
  bool IsItGameLevel() const;
  bool IsItArenaLevel() const;
  bool IsItRacingLevel() const;
  bool IsItOnlineRacingLevel() const { return false; }

 private:
  void FindRaceCanvases();
  void AdvanceRaceClock();
  void MainMenuDuties();
  void HandleBackKey();
  void ArenaTutorialDuty();
  void UpgradeTutorialDuty();
  void ClearMovementButtons();
};

}  // namespace zx
