/*
 * Keeps the state of the current run and acts on it each frame: in levels Update advances the race
 * clock, and in the main menu it handles the back key and launches tutorials. StartTheRace or
 * StartArenaRace sets the clock going, recordWinnerTime stops it and stores the time, and
 * SetLevelFinished turns time and coins into stars, notes and saved progress. The time must be
 * recorded before the level is finished, because the stars are worked out from it. Links to
 * levels, player and sound are fetched at each use and may be null.
 */
#include "core/game_engine.h"

#include "core/game_data.h"
#include "core/manager_links.h"
#include "core/settings.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"

namespace zx {

namespace {

GameData* Hub() { return GameData::data; }
const PlayerLink* Player() { return PlayerLink::ForHub(); }
const LevelLink* Levels() { return LevelLink::ForHub(); }
const SoundLink* Sound() { return SoundLink::ForHub(); }
// Null while no hub is alive, so callers must check it.
Settings* Prefs() { return Hub() ? Hub()->mSettings : nullptr; }

int ActiveIndex() { return World::Current()->Scenes().ActiveIndex(); }

GameObject* FindObject(const char* name) { return World::Current()->Find(name); }

// The pause overlay stays active and shows through its canvas.
bool PauseShown(const GameObject& paused) {
  const Canvas* canvas = paused.GetComponent<Canvas>();
  // A pause object without a canvas counts as shown whenever it is active.
  return paused.ActiveSelf() && (!canvas || canvas->Enabled());
}

void ShowPause(GameObject& paused) {
  paused.SetActive(true);
  if (Canvas* canvas = paused.GetComponent<Canvas>()) canvas->SetEnabled(true);
}

}  // namespace

void GameEngine::Describe(TypeBuilder<GameEngine>& t) {
  t.Field("waitUntilArenaTutorial", &GameEngine::waitUntilArenaTutorial)
      .Field("waitUntilUpgradeTutorial", &GameEngine::waitUntilUpgradeTutorial);
}

void GameEngine::Init() {
  singleRunCoins = 0;
  levelFinished = false;
  disableCarControl = false;
  pressingNitroButton = false;
  mainMenuLaunchToGarage = false;
  launchToLevelFromGarage = -1;
  mainMenuLaunchTo = MenuItems::Garage;
  backStack.clear();
  // May find nothing this early; HandleBackKey looks again when it needs the canvas.
  exitCanvas = FindObject("ExitCanvas");
}

float GameEngine::GoalTime() const { return Levels() ? Levels()->GoalTime() : 0.0f; }

void GameEngine::ResetSingleRunStats() {
  singleRunCoins = 0;
  levelFinished = false;
}

void GameEngine::ResetButtons() {
  pressingNitroButton = false;
  ClearMovementButtons();
}

void GameEngine::ClearMovementButtons() {
  pressingForwardButton = false;
  pressingBackwardButton = false;
  pressingFlipforwardButton = false;
  pressingFlipbackwardButton = false;
}

void GameEngine::resetRacingTimers() {
  secondsSinceRaceStart = 0;
  raceWinnerTime = 0;
}

void GameEngine::FindRaceCanvases() {
  GameObject* paused = FindObject("PausedCanvas");
  // Some scenes may name the overlay "PausedCanvas 1", so that is tried second.
  pausedCanvas = paused ? paused : FindObject("PausedCanvas 1");
  gameCanvas = FindObject("GameCanvas");
}

void GameEngine::StartTheRace() {
  // Arena levels start through StartArenaRace instead. Neither method zeroes the clock;
  // resetRacingTimers and LevelRestartPressed do that.
  if (IsItArenaLevel()) return;
  FindRaceCanvases();
  singleRunCoins = 0;
  levelFinished = false;
  raceStarted = true;
}

void GameEngine::StartArenaRace() {
  singleRunCoins = 0;
  levelFinished = false;
  raceStarted = true;
  if (!IsItArenaLevel()) FindRaceCanvases();
}

void GameEngine::recordWinnerTime() {
  // Copies the time before the race flag drops; from then on AdvanceRaceClock leaves the clock
  // alone.
  raceWinnerTime = secondsSinceRaceStart;
  raceStarted = false;
  if (Sound()) Sound()->ResumeMusic();
}

int32_t GameEngine::AmountOfStars() const {
  // Finishing is worth one star, and time and coins one each. Meeting a target exactly counts: 40
  // seconds against a goal of 40 with one coin too few gives two stars.
  int32_t stars = 1;
  if (raceWinnerTime <= GoalTime()) ++stars;
  if (singleRunCoins >= singleRunCoinsAmountToCollect) ++stars;
  return stars;
}

int32_t GameEngine::CalculateNotesBonus() const {
  // Notes are paid only for three stars: one in the Arizona and city themes, two in the others.
  if (AmountOfStars() != 3 || !Levels()) return 0;
  Theme theme = Levels()->CurrentTheme();
  return theme == Theme::EArizona || theme == Theme::ECity ? 1 : 2;
}

void GameEngine::SetLevelFinished() {
  const LevelLink* levels = Levels();
  const PlayerLink* player = Player();
  if (!levels || !player) return;
  // A repeated call skips the rewards, so notes can't be paid twice for one run, but still opens
  // earned levels and saves.
  if (!levelFinished) {
    pressingNitroButton = false;
    shouldYouGiveNotesBonus = false;
    SetTemporaryValuesBackToNormal();
    levelFinished = true;
    raceStarted = false;
    int32_t stars = AmountOfStars();
    // Only a better result than the stored one counts. Going from two stars to three pays the
    // notes bonus; getting three again doesn't.
    if (stars > levels->CurrentLevelStars()) {
      levels->SetCurrentLevelStars(stars);
      shouldYouGiveNotesBonus = stars == 3;
    }
    if (shouldYouGiveNotesBonus) player->Notes() += CalculateNotesBonus();
    ClearMovementButtons();
  }
  levels->OpenEarnedLevels();
  player->Save();
}

void GameEngine::AddNitroBonus() {
  const PlayerLink* player = Player();
  if (!player) return;
  // A reference into the player's data, so the changes below take effect there directly.
  float& nitro = player->NitroLevel();
  nitroBonusAdded = true;
  nitroAmountBeforeBonus = nitro;
  nitro += 1;
}

void GameEngine::TakeBackNitroBonus() {
  const PlayerLink* player = Player();
  if (!player) return;
  float& nitro = player->NitroLevel();
  // Restores the old amount only if some of the bonus is left: 0.4 became 1.4, and 0.9 now goes
  // back to 0.4, but 0.3 stays 0.3 so that a restart doesn't refund nitro.
  if (nitroBonusAdded && nitroAmountBeforeBonus < nitro) nitro = nitroAmountBeforeBonus;
  nitroBonusAdded = false;
  if (nitro < 0) nitro = 0;
}

// Undoes the nitro bonus and zeroes the clock, which then waits for the next start. The coins of
// the run are cleared by that start, not here.
void GameEngine::LevelRestartPressed() {
  failreason = FailReason::ENone;
  TakeBackNitroBonus();
  pressingNitroButton = false;
  raceStarted = false;
  secondsSinceRaceStart = 0;
  raceWinnerTime = 0;
  ClearMovementButtons();
  if (Sound()) Sound()->StopMusic();
}

void GameEngine::SetTemporaryValuesBackToNormal() {
  if (Player()) Player()->UseTemporaryPart() = false;
}

void GameEngine::PlayButtonSound(int sound) {
  if (Sound()) Sound()->PlaySound(sound);
}

// Scene 0 is the loading screen, 1 the main menu and all later ones levels, so the scene order
// must keep to this.
bool GameEngine::IsItLoadingScreen() const { return ActiveIndex() == 0; }
bool GameEngine::IsItMainMenu() const { return ActiveIndex() == 1; }
bool GameEngine::IsItGameLevel() const { return ActiveIndex() > 1; }

bool GameEngine::IsItArenaLevel() const {
  return World::Current()->Scenes().ActiveName().find("ArenaLevel") != std::string::npos;
}

bool GameEngine::IsItRacingLevel() const {
  const LevelLink* levels = Levels();
  if (!levels) return false;
  if (levels->CurrentTheme() == Theme::ERacing) return true;
  // The apocalypse theme mixes level types, so its racing levels are listed by number; the racing
  // theme needs no list.
  if (levels->CurrentTheme() != Theme::EApocalypse) return false;
  switch (levels->CurrentLevel()) {
    case 1: case 2: case 5: case 6: case 7: case 9: return true;
    default: return false;
  }
}

void GameEngine::Update() {
  if (IsItGameLevel()) AdvanceRaceClock();
  if (IsItMainMenu()) MainMenuDuties();
}

void GameEngine::AdvanceRaceClock() {
  // A failure stops the clock, except in arena levels, where it keeps running.
  if (!raceStarted || (failreason != FailReason::ENone && !IsItArenaLevel())) return;
  secondsSinceRaceStart += Time::DeltaTime();
  GameObject* root = gameCanvas.Get();
  GameObject* paused = pausedCanvas.Get();
  // If either canvas is missing, or one of the two is showing, there is nothing to restore.
  if (!root || !paused || root->ActiveSelf() || PauseShown(*paused)) return;
  // Neither is showing: bring back the one that fits the time scale.
  if (Time::TimeScale() != 0) {
    root->SetActive(true);
  } else {
    ShowPause(*paused);
  }
}

void GameEngine::MainMenuDuties() {
  SetTemporaryValuesBackToNormal();
  // Raises a shorter physics step to 0.02 s, or 50 steps a second; a longer one is left as it is.
  if (Time::FixedDeltaTime() < 0.02f) Time::Mutable().fixedDeltaTime = 0.02f;
  // The back key is ignored while a tutorial is showing.
  if (Input::BackPressed() && !showingUpgradeTutorial && !showingArenaTutorial) HandleBackKey();
  ArenaTutorialDuty();
  UpgradeTutorialDuty();
}

void GameEngine::HandleBackKey() {
  PlayButtonSound(0);
  if (!exitCanvas) exitCanvas = FindObject("ExitCanvas");
  // Works from the newest panel down, dropping entries that are gone or already hidden until it
  // can close one, so each press closes a single panel. When none is left, the exit canvas is
  // toggled instead.
  while (!backStack.empty()) {
    GameObject* panel = backStack.back().Get();
    backStack.pop_back();
    if (!panel || !panel->ActiveInHierarchy()) continue;
    // The messages go out before the panel is hidden, and the skin panel is told to close its item
    // first.
    if (panel->name == "SkinSettingPanel") panel->SendMessage("CloseShopItem");
    panel->SendMessage("ToggleShop", -1);
    panel->SetActive(false);
    return;
  }
  if (GameObject* exit = exitCanvas.Get()) exit->SendMessage("ToggleCanvas");
}

void GameEngine::ArenaTutorialDuty() {
  Settings* settings = Prefs();
  const PlayerLink* player = Player();
  const LevelLink* levels = Levels();
  if (!settings || !player || !levels || settings->arenaTutorialShown || !levels->IsArenaUnlocked()) return;
  // A player who already has trophies doesn't need the introduction, so it is marked as shown
  // without running.
  if (player->Trophies() != 0) {
    settings->SetArenaTutorialShown();
    return;
  }
  if (!tutorialCanvas) tutorialCanvas = FindObject("TutorialCanvas");
  if (!controlCanvas) controlCanvas = FindObject("ControlCanvas");
  // The arena tutorial starts in the online area, the upgrade tutorial in the garage.
  if (!tutorialCanvas || !controlCanvas || activeMainMenuItem != static_cast<int32_t>(MenuItems::Online)) return;
  startingTutorial = true;
  // Counts down only in the online area and isn't reset on leaving, so time from earlier visits
  // adds up.
  waitUntilArenaTutorial -= Time::DeltaTime();
  if (waitUntilArenaTutorial >= 0) return;
  // Makes sure the player enters the tutorial with at least one note.
  if (player->Notes() <= 0) player->Notes() = 1;
  tutorialCanvas->SendMessage("StartTutorial", 1);
  // Marked straight after the start, or the next frame would start it again.
  settings->SetArenaTutorialShown();
}

void GameEngine::UpgradeTutorialDuty() {
  Settings* settings = Prefs();
  const PlayerLink* player = Player();
  if (!settings || !player || settings->showedUpgradeTutorial) return;
  bool firstEngineOnly = player->UpgradeStatus(0, 0) == 0 && player->UpgradeStatus(0, 1) == -2;
  // Checked in every menu frame, before the garage test: any other upgrade state, or 60 coins or
  // fewer, marks the tutorial as shown without running it. With 61 coins it can still start.
  if (!firstEngineOnly || player->Coins() <= 60) {
    settings->SetUpgradeTutorialShown();
    return;
  }
  if (!tutorialCanvas) tutorialCanvas = FindObject("TutorialCanvas");
  if (!controlCanvas) controlCanvas = FindObject("ControlCanvas");
  if (!tutorialCanvas || !controlCanvas || activeMainMenuItem != static_cast<int32_t>(MenuItems::Garage)) return;
  startingTutorial = true;
  // The same kind of countdown as for the arena tutorial, but running only while the garage is
  // open.
  waitUntilUpgradeTutorial -= Time::DeltaTime();
  if (waitUntilUpgradeTutorial >= 0) return;
  tutorialCanvas->SendMessage("StartTutorial", 0);
  settings->SetUpgradeTutorialShown();
}

}  // namespace zx
