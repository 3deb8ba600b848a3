/*
 * Drives the in-level HUD: buttons, nitro count, ad panel and the switch to the pause overlay.
 * Start finds the driving buttons by name and wires their press and release. Update then
 * recomputes visibility from the run's state, so showing or hiding a driving button elsewhere
 * lasts only until the next frame, unless restartingUI is active and stops Update early. OnEnable
 * slides the HUD elements in, and Pause re-arms that slide for the next time the HUD is enabled.
 */
#include "screens/game_canvas_manager.h"

#include <cmath>

#include "core/game_engine.h"
#include "core/settings.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/services/ads.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "screens/hud_labels.h"
#include "screens/pause_manager.h"
#include "screens/screen_util.h"
#include "vehicle/driving_buttons.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

constexpr float kSlideTime = 0.45f;
// Compared with secondsSinceRaceStart in HideAdPanelOnceRacing; at exactly 1.0 the panel still
// stays.
constexpr float kAdPanelAfterStart = 1.0f;

// Without settings this counts as off, so the flip buttons stay available.
bool TiltSteering() {
  Settings* settings = run::GameSettings();
  return settings && settings->sensorControl;
}

// The position an element has at the call is where its slide ends, so call this while the elements
// are at rest. The slide ignores the time scale and still plays when game time is stopped. Empty
// references are skipped.
void SlideInFrom(const std::vector<Ref<GameObject>>& elements, Vector3 offset) {
  for (const Ref<GameObject>& element : elements) {
    GameObject* obj = element.Get();
    if (!obj) continue;
    Tween::MoveFrom(obj, TweenArgs{}
                             .Position(obj->transform().localPosition + offset)
                             .IsLocal()
                             .Time(kSlideTime)
                             .Ease(EaseType::EaseOutExpo)
                             .IgnoreTimeScale());
  }
}

// A held on-screen button tells its handler on the same object when it goes down and up.
template <typename Handler>
bool WireHold(GameObject& obj, Button& button) {
  // Returning false means nothing was attached, which lets the caller try another handler type.
  auto* handler = obj.GetComponent<Handler>();
  if (!handler) return false;
  // The listeners capture a Ref and test it on each event instead of keeping the raw pointer, so
  // an event is dropped once the handler is gone.
  Ref<Handler> h = handler;
  button.onPress.AddListener([h] { if (h) h->ButtonPressedOrReleased(true); });
  button.onRelease.AddListener([h] { if (h) h->ButtonPressedOrReleased(false); });
  return true;
}

// DrivingButton is tried first and NitroButtonHandler only if it is absent, so an object that
// carries both reacts through DrivingButton alone.
void WireDrivingButton(GameObject* obj) {
  Button* button = obj ? obj->GetComponent<Button>() : nullptr;
  if (!button) return;
  if (!WireHold<DrivingButton>(*obj, *button)) WireHold<NitroButtonHandler>(*obj, *button);
}

void ShowEach(const std::vector<Ref<GameObject>>& elements, bool shown) {
  for (const Ref<GameObject>& element : elements) screens::Show(element.Get(), shown);
}

}  // namespace

// skipButton and the four driving buttons are not registered as fields; FindButtons fills them by
// object name at Start.
void GameCanvasManager::Describe(TypeBuilder<GameCanvasManager>& t) {
  t.Field("nitroButton", &GameCanvasManager::nitroButton)
      .Field("nitroSliderObject", &GameCanvasManager::nitroSliderObject)
      .Field("nitroSlider", &GameCanvasManager::nitroSlider)
      .Field("adPanel", &GameCanvasManager::adPanel)
      .Field("adPanelAnimator", &GameCanvasManager::adPanelAnimator)
      .Field("adPanelPartImage", &GameCanvasManager::adPanelPartImage)
      .Field("adPanelSprites", &GameCanvasManager::adPanelSprites)
      .Field("adPanelText", &GameCanvasManager::adPanelText)
      .Field("pauseButton", &GameCanvasManager::pauseButton)
      .Field("restartingUI", &GameCanvasManager::restartingUI)
      .Field("pauseCanvas", &GameCanvasManager::pauseCanvas)
      .Field("nitroCountText", &GameCanvasManager::nitroCountText)
      .Field("threeStarTargetInfo", &GameCanvasManager::threeStarTargetInfo)
      .Field("threeStarTargetInfoScript", &GameCanvasManager::threeStarTargetInfoScript)
      .Field("buttonsToMoveFromUp", &GameCanvasManager::buttonsToMoveFromUp)
      .Field("buttonsToMoveFromDown", &GameCanvasManager::buttonsToMoveFromDown)
      .Field("buttonsToMoveFromRight", &GameCanvasManager::buttonsToMoveFromRight)
      .Message("StartRestartingUI", &GameCanvasManager::StartRestartingUI)
      .Message("Pause", &GameCanvasManager::Pause)
      .Message("WatchAd", &GameCanvasManager::WatchAd)
      .Message("SkipCameraDrive", &GameCanvasManager::SkipCameraDrive);
}

// The SKIP button over the course's fly-through: the camera flying it hands over to the car.
void GameCanvasManager::SkipCameraDrive() {
  if (GameObject* camera = gameObject().world().FindWithTag("MainCamera")) camera->SendMessage("SkipCameraDrive");
}

void GameCanvasManager::Awake() {
  Vector2 screen = Canvas::ScreenSize();
  // The height test guards the division. A 1920x1080 screen equals kWideAspect and keeps the
  // placed position, while 2340x1080 (about 2.17) moves the nitro button.
  if (screen.y <= 0 || screen.x / screen.y <= kWideAspect || !nitroButton) return;
  if (auto* rect = nitroButton->GetComponent<RectTransform>()) rect->SetAnchoredPosition({-24, 27});
}

void GameCanvasManager::Start() {
  screens::AddToCounter("AdsMu");
  GameEngine* engine = run::Engine();
  if (engine && engine->IsItArenaLevel()) screens::Show(pauseButton.Get(), false);
  nitroSlider = nullptr;
  // Must run before the wiring loop, which reads the references it fills; nitroButton alone in
  // that loop comes from a registered field.
  FindButtons();
  for (GameObject* obj : {forwardButton.Get(), backwardButton.Get(), flipforwardButton.Get(), flipbackwardButton.Get(),
                          nitroButton.Get()}) {
    WireDrivingButton(obj);
  }
  if (FlipsHiddenByTilt()) {
    screens::Show(flipforwardButton.Get(), false);
    screens::Show(flipbackwardButton.Get(), false);
  }
}

void GameCanvasManager::FindButtons() {
  GameObject& root = gameObject();
  skipButton = screens::FindUnder(root, "SkipButton");
  forwardButton = screens::FindUnder(root, "ForwardButton");
  backwardButton = screens::FindUnder(root, "BackwardButton");
  flipforwardButton = screens::FindUnder(root, "FlipForwardButton");
  flipbackwardButton = screens::FindUnder(root, "FlipBackwardButton");
}

// The flag starts false and Pause clears it, so the slide plays on the first enable and on the
// first one after a pause; other enables leave the elements where they are.
void GameCanvasManager::OnEnable() {
  if (!hasMovedTheButtons) MoveAllTheButtons();
}

// Arena levels keep their flip buttons even when tilt steering is on.
bool GameCanvasManager::FlipsHiddenByTilt() const { return TiltSteering() && !run::InArena(); }

void GameCanvasManager::Update() {
  // Stays ahead of the early return below, so the ad panel can still go away while a restart is
  // showing.
  HideAdPanelOnceRacing();
  // Without this return the calls below would bring back the driving buttons that
  // StartRestartingUI has just hidden.
  if (restartingUI && restartingUI->ActiveSelf()) return;
  if (FlipsHiddenByTilt()) {
    screens::Show(flipforwardButton.Get(), false);
    screens::Show(flipbackwardButton.Get(), false);
  }
  UpdateNitro();
  // A visible skip button means the fly-through is still running, so both the controls and the
  // info elements are hidden.
  if (skipButton && skipButton->ActiveInHierarchy()) {
    SetGameUIButtonsAndElementsActive(false, false);
  } else {
    // The old controls remove only the on-screen driving buttons; the info elements stay.
    SetGameUIButtonsAndElementsActive(!run::UseOldControls(), true);
  }
  GameEngine* engine = run::Engine();
  // Driving off dismisses the objectives before their time is up. Holding the button repeats the
  // call each frame, which DismissObjectives ignores after the first.
  if (engine && engine->pressingForwardButton && threeStarTargetInfo && threeStarTargetInfo->ActiveSelf() &&
      threeStarTargetInfoScript) {
    threeStarTargetInfoScript->DismissObjectives();
  }
}

void GameCanvasManager::HideAdPanelOnceRacing() {
  GameEngine* engine = run::Engine();
  if (!engine || !engine->raceStarted || engine->secondsSinceRaceStart <= kAdPanelAfterStart) return;
  if (!adPanel || !adPanel->ActiveSelf() || hideTriggered) return;
  // Latched because an animated panel can stay active while it hides. Without the flag, each frame
  // would set the trigger again and force the time scale back to 1, undoing a pause.
  hideTriggered = true;
  if (adPanelAnimator) {
    adPanelAnimator->SetTrigger("hide");
  } else {
    adPanel->SetActive(false);
  }
  Time::SetTimeScale(1);
}

void GameCanvasManager::UpdateNitro() {
  GameEngine* engine = run::Engine();
  float nitro = run::NitroLevel();
  if (run::InArena() || run::InRacingLevel()) {
    screens::Show(nitroButton.Get(), false);
  } else if (nitro <= 0) {
    screens::Show(nitroButton.Get(), false);
    // Clears the held state along with the button, so nitro does not stay pressed after the button
    // has disappeared.
    if (engine) engine->pressingNitroButton = false;
  } else {
    screens::Show(nitroButton.Get(), true);
  }
  // Rounded down while the button's visibility uses the raw level: 2.7 shows 2, and 0.4 shows 0
  // with the button still on screen.
  if (nitroCountText) nitroCountText->text = std::to_string(static_cast<int>(std::floor(nitro)));
}

// `info` governs the elements that slide in from the right and from above; those that slide in
// from below are not touched here.
void GameCanvasManager::SetGameUIButtonsAndElementsActive(bool controls, bool info) {
  screens::Show(forwardButton.Get(), controls);
  screens::Show(backwardButton.Get(), controls);
  bool flips = controls && !FlipsHiddenByTilt();
  screens::Show(flipforwardButton.Get(), flips);
  screens::Show(flipbackwardButton.Get(), flips);
  ShowEach(buttonsToMoveFromRight, info);
  ShowEach(buttonsToMoveFromUp, info);
  // Comes last so that it wins if the pause button is in one of the lists just shown.
  if (run::InArena()) screens::Show(pauseButton.Get(), false);
}

void GameCanvasManager::StartRestartingUI() {
  screens::Show(restartingUI.Get(), true);
  screens::Show(forwardButton.Get(), false);
  screens::Show(backwardButton.Get(), false);
  screens::Show(flipforwardButton.Get(), false);
  screens::Show(flipbackwardButton.Get(), false);
  screens::Show(pauseButton.Get(), false);
}

// Looks for an overlay already in the level, then falls back to creating the pauseCanvas prefab,
// and keeps the result for later calls. False when neither gives an object, or when that object
// has no Canvas.
bool GameCanvasManager::FindPauseUI() {
  if (pauseUI) return true;
  GameObject* overlay = gameObject().world().Find("PausedCanvas");
  if (!overlay && !pauseCanvas.empty()) {
    auto made = InstantiatePrefab(gameObject().world(), pauseCanvas);
    if (made.ok()) overlay = made.value();
  }
  pauseUI = overlay ? overlay->GetComponent<Canvas>() : nullptr;
  return static_cast<bool>(pauseUI);
}

// Without a pause overlay in the level the button itself toggles game time.
void GameCanvasManager::Pause() {
  // Re-arms the slide, so the elements move in again when the HUD is next enabled.
  hasMovedTheButtons = false;
  GameEngine* engine = run::Engine();
  if (engine) engine->PlayButtonSound(0);
  if (!FindPauseUI()) {
    // Any running speed becomes 0, and 0 becomes 1; a slowed speed such as 0.5 is not restored.
    Time::SetTimeScale(Time::TimeScale() == 0 ? 1.0f : 0.0f);
    return;
  }
  pauseUI->SetEnabled(true);
  Time::SetTimeScale(0);
  if (engine) engine->GameCanvas = &gameObject();
  // The overlay's manager brings the HUD back when the game goes on; the reopening below waits
  // on the HUD, which is hidden by then, so it only ever runs for an overlay without one.
  if (auto* manager = pauseUI->GetComponent<PauseManager>()) {
    manager->TakeHud(gameObject());
    return;
  }
  StartRoutine(ReopenPauseAfterASecond());
}

Routine GameCanvasManager::ReopenPauseAfterASecond() {
  co_await WaitSeconds{1};
  // Tested again because the overlay may have been destroyed during the wait.
  if (pauseUI) pauseUI->SetEnabled(true);
}

void GameCanvasManager::WatchAd() {
  screens::Show(adPanel.Get(), false);
  // Pausing does not depend on the ad: when no rewarded video is ready, the player still ends up
  // at the pause step.
  Pause();
  AdService& ads = AdService::Current();
  if (ads.IsRewardedVideoReady()) ads.ShowRewardedVideo("UpgradeReward", {});
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(0);
}

// Offsets are fractions of the visible canvas size, so the slide scales with the screen. With
// 1920x1080 units, elements start 960 to the right, 378 above or 378 below their places.
void GameCanvasManager::MoveAllTheButtons() {
  hasMovedTheButtons = true;
  Vector2 units = screens::CanvasUnitsOnScreen(gameObject());
  SlideInFrom(buttonsToMoveFromRight, {units.x * 0.5f, 0, 0});
  SlideInFrom(buttonsToMoveFromUp, {0, units.y * 0.35f, 0});
  SlideInFrom(buttonsToMoveFromDown, {0, -units.y * 0.35f, 0});
}

}  // namespace zx
