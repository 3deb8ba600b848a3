/*
 * Runs the menu scene's opening and the level title in the garage. Start finds the camera and the
 * tab strip and then goes through the same PlayPressed as the Play button, which either loads the
 * first level or opens the garage and, a moment later, selects a tab. Leaving the garage reverses
 * this: the camera goes back, the title canvas is shown and its widgets slide in again. Work on
 * other screens is mostly asked for by message name, so those strings must match what the
 * receivers register.
 */
#include "screens/main_menu.h"

#include "cameras/main_menu_camera.h"
#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "playerdata/local_data_manager.h"
#include "screens/main_menu_dialogs.h"
#include "screens/main_menu_tabs.h"
#include "screens/screen_text.h"
#include "screens/screen_util.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

constexpr const char* kLoadingScene = "LoadingScene";

// Tall cars need the camera further back; both PlayPressed and EaseOutForTallCars ask here.
bool TallCar() {
  CarType car = run::SelectedCar();
  return car == CarType::ECarChevyVan || car == CarType::ECarMonsterBus;
}

// A failed save is logged and the menu carries on.
void Save() {
  if (Status saved = LocalDataManager::Instance().Save(); !saved) log::Error(saved.error());
}

void ClickSound() {
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(0);
}

}  // namespace

// MainMenuHandler

void MainMenuHandler::Describe(TypeBuilder<MainMenuHandler>& t) {
  // The control canvas handler is not registered here because Start looks it up from ControlObj.
  t.Field("canvas", &MainMenuHandler::canvas)
      .Field("GarageCanvas", &MainMenuHandler::GarageCanvas)
      .Field("playButton", &MainMenuHandler::playButton)
      .Field("settingsButton", &MainMenuHandler::settingsButton)
      .Field("infoButton", &MainMenuHandler::infoButton)
      .Field("quitButton", &MainMenuHandler::quitButton)
      .Field("gameLogo", &MainMenuHandler::gameLogo)
      .Field("startAsMonsterBusGarage", &MainMenuHandler::startAsMonsterBusGarage)
      .Field("ControlObj", &MainMenuHandler::ControlObj)
      .Field("camMain", &MainMenuHandler::camMain)
      .Field("settingsCanvas", &MainMenuHandler::settingsCanvas)
      .Message("PlayPressed", &MainMenuHandler::PlayPressed)
      .Message("BackPressedFromGarage", &MainMenuHandler::BackPressedFromGarage)
      .Message("MoveButtons", &MainMenuHandler::MoveButtons)
      .Message("SettingsPressed", &MainMenuHandler::SettingsPressed);
}

// Records each widget's resting place before MoveButtons first shifts it. A widget that is unset
// or has no RectTransform is left out of the slides and simply stays where it is.
void MainMenuHandler::Awake() {
  // How far above its place each widget starts, and after how long it sets off.
  const std::pair<Ref<GameObject>*, std::pair<float, float>> slides[] = {
      {&playButton, {0.55f, 0.0f}}, {&settingsButton, {0.7f, 0.2f}}, {&infoButton, {0.8f, 0.4f}},
      {&quitButton, {0.9f, 0.5f}},  {&gameLogo, {0.3f, 0.0f}},
  };
  for (const auto& [widget, how] : slides) {
    const RectTransform* rt = *widget ? (*widget)->GetComponent<RectTransform>() : nullptr;
    if (rt) slides_.push_back({*widget, how.first, how.second, rt->AnchoredPosition()});
  }
}

// Relies on Awake having filled slides_; with an empty list nothing moves.
void MainMenuHandler::OnEnable() { MoveButtons(); }

void MainMenuHandler::Start() {
  startAsMonsterBusGarage = false;
  if (!camMain) {
    if (Camera* main = Camera::Main()) camMain = main->GetComponent<MainMenuCamera>();
  }
  GameEngine* engine = run::Engine();
  // The car on show is not for driving.
  if (engine) engine->disableCarControl = true;
  // The strip has to be found before PlayPressed, whose delayed SelectAreaSoon uses it.
  if (!ControlObj) ControlObj = gameObject().world().Find("ControlCanvas");
  if (!theControlCanvasHandler && ControlObj) theControlCanvasHandler = ControlObj->GetComponent<ControlCanvasHandler>();
  PlayPressed();
  // PlayPressed may have raised the flag for a tall car, and the camera has already been given it
  // by now.
  startAsMonsterBusGarage = false;
  if (engine) engine->mainMenuLaunchToGarage = false;
  StartRoutine(EaseOutForTallCars());
}

// The car is checked after the wait, so the one selected at that moment decides.
Routine MainMenuHandler::EaseOutForTallCars() {
  co_await WaitSeconds{kTallCarDelay};
  if (TallCar() && camMain) camMain->StartAsMonsterSoLerpBackABit();
}

// Has two ways out. On a first launch it picks Arizona's level 0 and leaves for the loading scene;
// otherwise it opens the garage, starts the camera move, hides the title canvas and schedules the
// tab selection.
void MainMenuHandler::PlayPressed() {
  GameEngine* engine = run::Engine();
  LevelDataManager* levels = run::Levels();
  if (engine && levels && engine->firstTimeLaunch) {
    levels->CurrentTheme = Theme::EArizona;
    levels->CurrentLevel = 0;
    // Asked for after the theme and level are set, so that the scene number can follow from them.
    engine->currentSceneToLoad = levels->GetSceneNumberToLoad();
    // Cleared so that a later call takes the garage path instead.
    engine->firstTimeLaunch = false;
    Save();
    gameObject().world().Scenes().LoadScene(kLoadingScene);
    return;
  }
  if (GameObject* garage = GarageCanvas.Get()) garage->SendMessage("OpenGarage");
  if (TallCar()) startAsMonsterBusGarage = true;
  if (MainMenuCamera* camera = camMain.Get()) camera->StartLerping(startAsMonsterBusGarage);
  screens::Show(canvas.Get(), false);
  StartRoutine(SelectAreaSoon());
}

// Waits kAreaDelay before touching the strip. The area's enum value doubles as the index into the
// strip's tab list, so the two orders must agree. Without an engine the garage is chosen.
Routine MainMenuHandler::SelectAreaSoon() {
  co_await WaitSeconds{kAreaDelay};
  GameEngine* engine = run::Engine();
  MenuItems area = engine ? engine->mainMenuLaunchTo : MenuItems::Garage;
  if (ControlCanvasHandler* strip = theControlCanvasHandler.Get()) strip->SelectControl(static_cast<int>(area));
}

void MainMenuHandler::BackPressedFromGarage() {
  ClickSound();
  if (GameObject* garage = GarageCanvas.Get()) garage->SendMessage("DismisGarage");
  if (MainMenuCamera* camera = camMain.Get()) camera->StartLerpingBack();
  screens::Show(canvas.Get(), true);
  MoveButtons();
}

// Puts each widget above its resting place and slides it down. On a canvas 1000 units high the
// Info button starts 800 units up, sets off after 0.4 s and lands 1.4 s after the call. Working
// from the stored rest, not the current position, keeps repeated calls from drifting, even in the
// middle of a slide.
void MainMenuHandler::MoveButtons() {
  float height = screens::CanvasUnitsOnScreen(gameObject()).y;
  for (const Slide& slide : slides_) {
    GameObject* widget = slide.widget.Get();
    RectTransform* rt = widget ? widget->GetComponent<RectTransform>() : nullptr;
    if (!rt) continue;
    rt->SetAnchoredPosition(slide.rest + Vector2{0, slide.above * height});
    Tween::MoveTo(widget, TweenArgs{}
                              .Position({slide.rest.x, slide.rest.y, widget->transform().localPosition.z})
                              .IsLocal()
                              .Time(kSlideSeconds)
                              .Delay(slide.delay)
                              .Ease(EaseType::EaseOutExpo));
  }
}

void MainMenuHandler::SettingsPressed() {
  ClickSound();
  GameObject* settings = settingsCanvas.Get();
  // A result of 0 from SendMessage is taken to mean that nothing handled the message.
  if (!settings || settings->SendMessage("OpenSettings") == 0) log::Error("MainMenuHandler: the scene gives no settings screen");
}

// GarageLevelTitle

void GarageLevelTitle::Describe(TypeBuilder<GarageLevelTitle>& t) { t.Field("levelText", &GarageLevelTitle::levelText); }

// Builds the title on each frame but writes to the label just when it differs from the last one
// shown, so a change of theme or level appears without anyone sending a notice.
void GarageLevelTitle::Update() {
  LevelDataManager* levels = run::Levels();
  if (!levelText) levelText = GetComponent<Text>();
  Text* text = levelText.Get();
  if (!levels || !text) return;
  std::string title = screens::LevelTitle(levels->CurrentTheme, levels->CurrentLevel, levels->GetLevelName());
  if (title == shownTitle_) return;
  shownTitle_ = title;
  text->text = title;
}

}  // namespace zx
