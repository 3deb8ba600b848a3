/*
 * Drives a level's pause overlay, using the canvas's enabled flag as the paused state: IsPaused
 * reads it, and Pause flips it together with the HUD and the time scale. Update turns key presses
 * and focus loss into Pause calls, while the button actions arrive as the messages registered in
 * Describe. Resume, Restart, Continue and NextLevel share CloseOverlay, so game time runs again
 * before play or loading goes on; BackToMenu restores the time scale itself. The HUD to bring back
 * is held in gamecanvas, which Pause, Continue or TakeHud may fill in.
 */
#include "screens/pause_manager.h"

#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "platform/input/input.h"
#include "platform/runtime/application.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/ads.h"
#include "platform/services/app_info.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "screens/screen_util.h"
#include "screens/settings_script.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

constexpr const char* kLoadingScene = "LoadingScene";
constexpr int kNitroHintLevel = 9;
constexpr float kSlideFromRight = 0.5f;  // screen widths

void ClickSound() {
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(0);
}

bool CheckpointReached() { return GameData::data && GameData::data->checkpointReached; }

World& CurrentWorld() { return *World::Current(); }

// The back key and the pause key share the gamepad's Start button: one press is one toggle.
bool PauseKeyDown() { return Input::GetActionDown(Action::Back) || Input::GetActionDown(Action::Pause); }

// GameCanvasNew wins when a scene holds both HUD names.
GameObject* FindHud() {
  World& world = CurrentWorld();
  if (GameObject* hud = world.Find("GameCanvasNew")) return hud;
  return world.Find("GameCanvas");
}

}  // namespace

void PauseManager::Describe(TypeBuilder<PauseManager>& t) {
  t.Field("canvas", &PauseManager::canvas)
      .Field("gamecanvas", &PauseManager::gamecanvas)
      .Field("gameSettingsScript", &PauseManager::gameSettingsScript)
      .Field("continueButton", &PauseManager::continueButton)
      .Field("nitroPanel", &PauseManager::nitroPanel)
      .Field("buttonsToMove", &PauseManager::buttonsToMove)
      .Message("Pause", &PauseManager::Pause)
      .Message("Resume", &PauseManager::Resume)
      .Message("Restart", &PauseManager::Restart)
      .Message("Continue", &PauseManager::Continue)
      .Message("LaunchSettings", &PauseManager::LaunchSettings)
      .Message("NextLevel", &PauseManager::NextLevel)
      .Message("LaunchGarage", &PauseManager::LaunchGarage)
      .Message("LaunchLevelSelect", &PauseManager::LaunchLevelSelect)
      .Message("Quit", &PauseManager::Quit);
}

// Hidden from creation rather than from the first frame: a HUD that makes the overlay on its
// first pause opens it at once.
void PauseManager::Awake() {
  if (!canvas) canvas = GetComponent<Canvas>();
  if (canvas) canvas->SetEnabled(false);
  rests_.clear();
  for (const Ref<GameObject>& button : buttonsToMove) {
    // An empty slot still gets an entry, so that rests_[k] belongs to buttonsToMove[k]. The places
    // are read here, before any slide can have moved a button.
    rests_.push_back(button ? button->transform().localPosition : Vector3::Zero());
  }
}

void PauseManager::Start() {
  cpButton = continueButton ? continueButton->GetComponent<Button>() : nullptr;
  if (!gameSettingsScript) {
    if (GameObject* screen = screens::FindUnder(gameObject(), "SettingsCanvas")) {
      gameSettingsScript = screen->GetComponent<SettingsScript>();
    }
  }
  RefreshContinue();
  // Starts from the window's real state: a level that begins unfocused would otherwise count as a
  // focus loss on its first Update, because hadFocus_ defaults to true.
  hadFocus_ = Input::WindowFocused();
}

bool PauseManager::IsPaused() const { return canvas && canvas->Enabled(); }

bool PauseManager::SettingsOpen() const { return gameSettingsScript && gameSettingsScript->IsOpen(); }

// Keys and focus loss pause only a live run outside the arena that has not finished yet.
bool PauseManager::KeysMayPause() const {
  // Without an engine the keys are let through, and Pause still applies its own run::IsLive check.
  // The answer gates closing by key as well as opening.
  GameEngine* engine = run::Engine();
  if (!engine) return true;
  return !engine->IsItArenaLevel() && !engine->levelFinished && engine->failreason == FailReason::ENone;
}

void PauseManager::Update() {
  UpdateNitroPanel();
  bool focused = Input::WindowFocused();
  bool focusLost = hadFocus_ && !focused && !AppInfo::Headless();
  // Stored before the early returns below, so that one focus loss is reported in a single frame
  // only.
  hadFocus_ = focused;
  if (PauseKeyDown() && SettingsOpen()) {
    // Back closes the settings on top before it closes the pause.
    gameSettingsScript->DismisSettings();
    // Returning here keeps the same press from also reaching Pause, which would close the overlay
    // under the settings.
    return;
  }
  // A key toggles, but focus loss counts only while the overlay is closed; otherwise switching
  // windows during a pause would resume the game.
  bool wanted = PauseKeyDown() || (focusLost && !IsPaused());
  if (!wanted || !KeysMayPause()) return;
  Pause();
  // Pause may have returned early without touching the HUD, so it is shown again whenever the
  // overlay ended up closed.
  if (gamecanvas && !IsPaused()) ShowHud(true);
}

void PauseManager::UpdateNitroPanel() {
  if (!nitroPanel) return;
  LevelDataManager* levels = run::Levels();
  bool shown = GameData::data && GameData::data->shouldShowNitro && levels &&
               levels->GetLevelOpen(Theme::EApocalypse, kNitroHintLevel) && levels->CurrentTheme != Theme::ERacing;
  screens::Show(nitroPanel.Get(), shown);
}

void PauseManager::Pause() {
  AdService& ads = AdService::Current();
  if (ads.IsInterstitialReady()) ads.ShowInterstitial();
  if (!gamecanvas) gamecanvas = FindHud();
  if (!run::IsLive() || !canvas) return;
  // One flag drives three opposites: opening enables the canvas, hides the HUD and sets the time
  // scale to 0; closing reverses all three.
  bool open = !canvas->Enabled();
  canvas->SetEnabled(open);
  ShowHud(!open);
  Time::SetTimeScale(open ? 0.0f : 1.0f);
  if (open) SlideInButtons();
  RefreshContinue();
}

// Leaves the canvas and the time scale alone, so the caller must have opened the overlay and
// stopped time already.
void PauseManager::TakeHud(GameObject& hud) {
  gamecanvas = &hud;
  ShowHud(false);
  SlideInButtons();
  RefreshContinue();
}

void PauseManager::SlideInButtons() {
  // Half the canvas width: on a canvas 1920 units wide the buttons start 960 units to the right of
  // their rest places.
  float across = screens::CanvasUnitsOnScreen(gameObject()).x * kSlideFromRight;
  // The second bound guards against buttons added after Awake, which have no recorded rest place.
  // The stagger grows by index: the third button (k = 2) gets 2 * 0.05 = 0.1.
  for (size_t k = 0; k < buttonsToMove.size() && k < rests_.size(); ++k) {
    screens::SlideInTo(buttonsToMove[k].Get(), rests_[k], {across, 0, 0}, kSlideTime,
                       kSlideStagger * static_cast<float>(k));
  }
}

void PauseManager::RefreshContinue() {
  if (cpButton) cpButton->interactable = CheckpointReached();
}

void PauseManager::ShowHud(bool shown) { screens::Show(gamecanvas.Get(), shown); }

// Works whether or not the overlay is open, and sets the time scale back to 1 even without a
// canvas. It does not touch the HUD, so callers that return to play show it themselves.
void PauseManager::CloseOverlay() {
  if (canvas) canvas->SetEnabled(false);
  if (gameSettingsScript && gameSettingsScript->IsOpen()) gameSettingsScript->gameObject().SetActive(false);
  Time::SetTimeScale(1);
}

void PauseManager::Resume() {
  ClickSound();
  ShowHud(true);
  CloseOverlay();
  RefreshContinue();
}

void PauseManager::Restart() {
  ClickSound();
  ShowHud(true);
  CloseOverlay();
  if (GameEngine* engine = run::Engine()) engine->LevelRestartPressed();
  std::vector<GameObject*> huds = CurrentWorld().FindAllWithTag("gameui");
  if (!huds.empty()) huds.back()->SendMessage("StartRestartingUI");
  // Comes last, after the engine and the HUD have been told of the restart.
  CurrentWorld().Scenes().ReloadActive();
}

void PauseManager::Continue() {
  ClickSound();
  if (!gamecanvas) gamecanvas = CurrentWorld().Find("GameCanvas");
  GameEngine* engine = run::Engine();
  // The engine's own HUD takes precedence over gamecanvas, which is the fallback when there is no
  // engine or it holds none.
  GameObject* hud = engine && engine->GameCanvas ? engine->GameCanvas.Get() : gamecanvas.Get();
  screens::Show(hud, true);
  CloseOverlay();
  for (GameObject* car : CurrentWorld().FindAllWithTag("car")) car->SendMessage("startFromCheckPoint");
  if (engine) engine->raceStarted = true;
}

void PauseManager::LaunchSettings() {
  if (gameSettingsScript) gameSettingsScript->OpenSettings();
}

// The catalogue's next level, as the success screen's Next goes: the next scene of the build
// would show another level's layout under this level's name, goal time and stars.
void PauseManager::NextLevel() {
  ClickSound();
  CloseOverlay();
  if (LevelDataManager* levels = run::Levels()) levels->LoadNextLevel(nullptr);
}

void PauseManager::BackToMenu(MenuItems area) {
  ClickSound();
  // Done before the engine check, so time runs again even when there is no engine and no scene
  // gets loaded.
  Time::SetTimeScale(1);
  GameEngine* engine = run::Engine();
  if (!engine) return;
  int scene = CurrentWorld().Scenes().ActiveIndex();
  // Set for level select too; the area itself travels in mainMenuLaunchTo.
  engine->mainMenuLaunchToGarage = true;
  engine->mainMenuLaunchTo = area;
  engine->launchToLevelFromGarage = scene;
  if (area == MenuItems::Levels) engine->lastOpenedLevelSceneNumber = scene;
  // The scene loaded next is the loading scene; the menu's index, 1, is left in the engine as the
  // scene to load after it.
  engine->currentSceneToLoad = kMenuScene;
  CurrentWorld().Scenes().LoadScene(kLoadingScene);
}

void PauseManager::LaunchGarage() { BackToMenu(MenuItems::Garage); }
void PauseManager::LaunchLevelSelect() { BackToMenu(MenuItems::Levels); }
void PauseManager::Quit() { RequestQuit(); }

}  // namespace zx
