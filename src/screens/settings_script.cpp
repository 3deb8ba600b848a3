/*
 * Connects the toggles and buttons of two settings screens to the preference store and, where
 * there is one, the live settings record. Start finds the toggles by name and loads them from the
 * store; from then on a handler reads its toggle's new state and passes it to a shared helper that
 * writes both places. Both screens use the same keys, so a choice made in one is what the other
 * loads. The helpers accept missing toggles and a missing record, which lets a scene leave some of
 * them out.
 */
#include "screens/settings_script.h"

#include <string_view>

#include "core/game_engine.h"
#include "core/settings.h"
#include "opponents/ghost_race.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "screens/screen_util.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// The toggle names serve twice, as the scene object's name and as the preference key. Changing one
// loses both the lookup and the player's stored choice. QualityLevel and Sound are preference keys
// only.
constexpr const char* kSensor = "SensorToggle";
constexpr const char* kOldControls = "OldControlsToggle";
constexpr const char* kTouch = "TouchToggle";
constexpr const char* kReverseTouch = "ReverseTouchToggle";
constexpr const char* kSoundFX = "SoundFXToggle";
constexpr const char* kMusic = "MusicToggle";
constexpr const char* kShadows = "ShadowsToggle";
constexpr const char* kQuality = "QualityLevel";
constexpr const char* kSound = "Sound";
constexpr float kSlideFromBelow = 0.3f;  // screen heights

// Can be null, so callers test it; the preference is written either way.
Settings* Record() { return run::GameSettings(); }

void ClickSound() {
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(0);
}

// Gives null when the object is absent or carries no Toggle. FindUnder also looks outside `root`,
// so an active object of the same name elsewhere can be picked up.
Toggle* FindToggle(GameObject& root, const char* key) {
  GameObject* obj = screens::FindUnder(root, key);
  return obj ? obj->GetComponent<Toggle>() : nullptr;
}

void Store(const char* key, bool on) { Prefs::SetInt(key, on ? 1 : 0); }

// Only a stored 1 counts as on; the fallback is for a key that does not exist, not for a stored 0.
bool StoredOn(const char* key, bool fallback) { return Prefs::HasKey(key) ? Prefs::GetInt(key) == 1 : fallback; }

// Shows what is stored; a key not stored yet takes the toggle's own state. The shadows follow the
// settings record's default instead, on and stored, so every device starts with shadows.
void LoadToggle(Toggle* toggle, const char* key) {
  if (!toggle) return;
  if (Prefs::HasKey(key)) {
    toggle->isOn = Prefs::GetInt(key) == 1;
    return;
  }
  if (std::string_view(key) == kShadows) toggle->isOn = true;
  // Writing the default back means the next load finds the key and no longer depends on the
  // toggle's state in the scene. It comes after the shadows line so that their default is stored
  // as on.
  Store(key, toggle->isOn);
}

// Tilt and touch steering exclude each other: the one switched decides, the other follows.
void SetSteering(bool tilt, Toggle* sensor, Toggle* touch) {
  // The two keys are written as opposites in one go. Switching touch on arrives here as tilt =
  // false and stores SensorToggle 0 and TouchToggle 1; toggles and record then follow the same
  // value.
  Store(kSensor, tilt);
  Store(kTouch, !tilt);
  if (sensor) sensor->isOn = tilt;
  if (touch) touch->isOn = !tilt;
  if (Settings* s = Record()) {
    s->sensorControl = tilt;
    s->touchControl = !tilt;
  }
}

void SwitchShadows(bool on) {
  Store(kShadows, on);
  if (Settings* s = Record()) {
    // The flag goes in before SetShadowSettings, so that call finds the new value in the record.
    s->shadowsOn = on;
    s->SetShadowSettings();
  }
}

// `field` is a pointer to a member of Settings, so one body serves each plain on/off option.
// Options that need more than a copied flag, such as steering and shadows, have their own helper.
template <typename Field>
void StoreAndCopy(const Ref<Toggle>& toggle, const char* key, Field field) {
  if (!toggle) return;
  Store(key, toggle->isOn);
  if (Settings* s = Record()) s->*field = toggle->isOn;
}

}  // namespace

void SettingsScript::Describe(TypeBuilder<SettingsScript>& t) {
  // The strings repeat the member names, odd spellings included. The toggles are not registered as
  // fields because Start looks them up by object name.
  t.Field("exitCanvas", &SettingsScript::exitCanvas)
      .Field("logOffButton", &SettingsScript::logOffButton)
      .Field("logOffPopUp", &SettingsScript::logOffPopUp)
      .Field("logOffPopUpTopic", &SettingsScript::logOffPopUpTopic)
      .Field("logOffPopUpText", &SettingsScript::logOffPopUpText)
      .Field("lowGrChk", &SettingsScript::lowGrChk)
      .Field("medGrChk", &SettingsScript::medGrChk)
      .Field("highGrChk", &SettingsScript::highGrChk)
      .Field("volOnBtn", &SettingsScript::volOnBtn)
      .Field("volOffBnt", &SettingsScript::volOffBnt)
      .Field("text", &SettingsScript::text)
      .Field("panel", &SettingsScript::panel)
      .Message("OpenSettings", &SettingsScript::OpenSettings)
      .Message("DismisSettings", &SettingsScript::DismisSettings)
      .Message("HandleSensorToggle", &SettingsScript::HandleSensorToggle)
      .Message("HandleOldControlToggle", &SettingsScript::HandleOldControlToggle)
      .Message("HandleTouchToggle", &SettingsScript::HandleTouchToggle)
      .Message("HandleTouchReverseToggle", &SettingsScript::HandleTouchReverseToggle)
      .Message("HandleSoundFXToggle", &SettingsScript::HandleSoundFXToggle)
      .Message("HandleMusicToggle", &SettingsScript::HandleMusicToggle)
      .Message("HandleShadowsToggle", &SettingsScript::HandleShadowsToggle)
      .Message("HandleRaceYourBestToggle", &SettingsScript::HandleRaceYourBestToggle)
      .Message("SetMobileGraphics", &SettingsScript::SetMobileGraphics)
      .Message("VolumeControlToggle", &SettingsScript::VolumeControlToggle)
      .Message("DismissLogOffPopUp", &SettingsScript::DismissLogOffPopUp)
      .Message("refreshCarObject", &SettingsScript::refreshCarObject);
}

void SettingsScript::Awake() {
  // With nothing stored the level is 1, which puts the mark on medGrChk.
  int level = Prefs::GetInt(kQuality, 1);
  if (Settings::ApplyQualityLevel(level)) ShowQualityMark(level);
  // Gives the key a value before the volume is read below and before VolumeControlToggle compares
  // it with 1.
  if (!Prefs::HasKey(kSound)) Prefs::SetFloat(kSound, 1.0f);
  bool on = Settings::MasterVolumeOn();
  Settings::ApplyMasterVolume(on);
  ShowVolume(on);
  // Taken before SlideIn first moves the panel. Reading it at each opening could catch the panel
  // halfway through a slide and shift its resting place.
  if (panel) panelRest_ = panel->transform().localPosition;
}

void SettingsScript::Start() {
  // The order matters: LoadToggles skips null references, so loading first would leave the toggles
  // showing their scene state.
  FindToggles();
  LoadToggles();
  refreshCarObject();
  // A canvas assigned in the scene wins; the search by name is only for an empty reference.
  if (!exitCanvas) exitCanvas = gameObject().world().Find("ExitCanvas");
  exitHandler = exitCanvas ? exitCanvas->GetComponent<Behaviour>() : nullptr;
  // Set once the toggles are found and loaded. An OpenSettings call before this point skips its
  // own reload and relies on the one above.
  started_ = true;
  // Set up, it waits hidden for OpenSettings, in the menu as in a level.
  if (!opened_) gameObject().SetActive(false);
}

void SettingsScript::FindToggles() {
  GameObject& root = gameObject();
  sensorToggle = FindToggle(root, kSensor);
  oldFullscreenControlToggle = FindToggle(root, kOldControls);
  touchToggle = FindToggle(root, kTouch);
  touchReverseToggle = FindToggle(root, kReverseTouch);
  soundFXToggle = FindToggle(root, kSoundFX);
  musicToggle = FindToggle(root, kMusic);
  shadowsToggle = FindToggle(root, kShadows);
  // This key comes from the ghost race code, which also does the storing in
  // HandleRaceYourBestToggle.
  raceYourBestToggle = FindToggle(root, kRaceYourBestKey);
}

void SettingsScript::LoadToggles() {
  LoadToggle(sensorToggle.Get(), kSensor);
  LoadToggle(oldFullscreenControlToggle.Get(), kOldControls);
  LoadToggle(touchToggle.Get(), kTouch);
  LoadToggle(touchReverseToggle.Get(), kReverseTouch);
  LoadToggle(soundFXToggle.Get(), kSoundFX);
  LoadToggle(musicToggle.Get(), kMusic);
  LoadToggle(shadowsToggle.Get(), kShadows);
  LoadToggle(raceYourBestToggle.Get(), kRaceYourBestKey);
}

void SettingsScript::refreshCarObject() {
  std::vector<GameObject*> cars = gameObject().world().FindAllWithTag("car");
  // With several tagged cars the last one listed is taken; with none the reference is cleared.
  carObject = cars.empty() ? nullptr : cars.back();
}

void SettingsScript::OpenSettings() {
  // Set before the object is activated, because Start hides the screen again when it finds this
  // flag false.
  opened_ = true;
  gameObject().SetActive(true);
  // Shown again after a while: the store may have changed under the toggles meanwhile.
  if (started_) LoadToggles();
  GameEngine* engine = run::Engine();
  // Only the main menu puts the screen on the back stack; in a level it opens without an entry.
  if (engine && engine->IsItMainMenu()) engine->backStack.push_back(&gameObject());
  SlideIn();
}

void SettingsScript::SlideIn() {
  GameObject* slid = panel.Get();
  if (!slid) return;
  Vector2 units = screens::CanvasUnitsOnScreen(gameObject());
  // Starts below the resting place by a share of the screen height: on a canvas 1080 units high
  // the panel begins 324 units down and rises to panelRest_.
  screens::SlideInTo(slid, panelRest_, {0, -units.y * kSlideFromBelow, 0}, kSlideTime);
}

void SettingsScript::DismisSettings() {
  ClickSound();
  opened_ = false;
  gameObject().SetActive(false);
}

// Both parts are needed: before Start has run the object can be active without having been opened,
// and after opening it can be deactivated by something other than DismisSettings.
bool SettingsScript::IsOpen() const { return opened_ && gameObject().ActiveSelf(); }

void SettingsScript::HandleSensorToggle() {
  // The tilt toggle's state is the steering choice itself, while the touch handler passes its
  // state inverted.
  if (sensorToggle) SetSteering(sensorToggle->isOn, sensorToggle.Get(), touchToggle.Get());
}

// While the car has switched tilt off for an arena level, touch steering is not the player's
// to change; the toggle goes back to what is stored.
void SettingsScript::HandleTouchToggle() {
  if (!touchToggle) return;
  Settings* s = Record();
  if (s && s->temporarilySensorControlDisabled) {
    // Undoes the press on the toggle alone; neither the store nor the record is touched. The
    // record's value stands in when the key has not been stored.
    touchToggle->isOn = StoredOn(kTouch, s->touchControl);
    return;
  }
  // SetSteering expects tilt, so touch on becomes false and touch off switches tilt on. One of the
  // two is thus in use after either toggle is pressed.
  SetSteering(!touchToggle->isOn, sensorToggle.Get(), touchToggle.Get());
}

void SettingsScript::HandleOldControlToggle() {
  StoreAndCopy(oldFullscreenControlToggle, kOldControls, &Settings::useOldControls);
}

void SettingsScript::HandleTouchReverseToggle() {
  StoreAndCopy(touchReverseToggle, kReverseTouch, &Settings::reverseTouchControl);
}

void SettingsScript::HandleSoundFXToggle() { StoreAndCopy(soundFXToggle, kSoundFX, &Settings::soundFX); }
void SettingsScript::HandleMusicToggle() { StoreAndCopy(musicToggle, kMusic, &Settings::music); }

void SettingsScript::HandleShadowsToggle() {
  // Goes through SwitchShadows instead of StoreAndCopy because the change must also be applied,
  // not just recorded.
  if (shadowsToggle) SwitchShadows(shadowsToggle->isOn);
}

void SettingsScript::HandleRaceYourBestToggle() {
  if (raceYourBestToggle) SetRaceYourBest(raceYourBestToggle->isOn);
}

void SettingsScript::SetMobileGraphics(int index) {
  // The mark moves only when the level was applied, so it keeps pointing at the quality in effect.
  if (Settings::ApplyQualityLevel(index)) ShowQualityMark(index);
  Prefs::SetInt(kQuality, index);
  ClickSound();
}

// Levels 0, 1 and 2 map to the low, medium and high marks. Another number hides all three.
void SettingsScript::ShowQualityMark(int level) {
  screens::Show(lowGrChk.Get(), level == 0);
  screens::Show(medGrChk.Get(), level == 1);
  screens::Show(highGrChk.Get(), level == 2);
}

void SettingsScript::VolumeControlToggle() {
  // The new state is the opposite of the stored one. Exactly 1 means on, so a stored 1 gives false
  // and is saved as 0, and the next press brings it back to 1.
  bool on = Prefs::GetFloat(kSound) != 1.0f;
  Settings::ApplyMasterVolume(on);
  ShowVolume(on);
  Prefs::SetFloat(kSound, on ? 1.0f : 0.0f);
  ClickSound();
}

void SettingsScript::ShowVolume(bool on) {
  // The two objects are switched as a pair, so one is shown and the other hidden; volOnBtn is the
  // one seen while sound is on.
  screens::Show(volOnBtn.Get(), on);
  screens::Show(volOffBnt.Get(), !on);
}

void SettingsScript::ShowLogOffPopUp(const std::string& topic, const std::string& message) {
  // Without a pop-up the call ends here, before the back stack could receive an empty entry.
  if (!logOffPopUp) return;
  // The texts are filled in before the pop-up is shown, so it does not appear with an earlier
  // message.
  if (logOffPopUpTopic) logOffPopUpTopic->text = topic;
  if (logOffPopUpText) logOffPopUpText->text = message;
  logOffPopUp->SetActive(true);
  if (GameEngine* engine = run::Engine()) engine->backStack.push_back(logOffPopUp);
}

void SettingsScript::DismissLogOffPopUp() {
  ClickSound();
  screens::Show(logOffPopUp.Get(), false);
}

void SettingsOldScript::Describe(TypeBuilder<SettingsOldScript>& t) {
  // Only the canvas is a registered field; the toggles are found in Start.
  t.Field("canvas", &SettingsOldScript::canvas)
      .Message("OpenSettings", &SettingsOldScript::OpenSettings)
      .Message("DismisSettings", &SettingsOldScript::DismisSettings)
      .Message("HandleSensorToggle", &SettingsOldScript::HandleSensorToggle)
      .Message("HandleTouchToggle", &SettingsOldScript::HandleTouchToggle)
      .Message("HandleTouchReverseToggle", &SettingsOldScript::HandleTouchReverseToggle)
      .Message("HandleSoundFXToggle", &SettingsOldScript::HandleSoundFXToggle)
      .Message("HandleMusicToggle", &SettingsOldScript::HandleMusicToggle)
      .Message("HandleShadowsToggle", &SettingsOldScript::HandleShadowsToggle);
}

void SettingsOldScript::Start() {
  GameObject& root = gameObject();
  // Lookup and loading use the same helpers and keys as SettingsScript, including the shadows
  // default. Here the toggles are loaded once, at start, and opening the overlay does not read the
  // store again.
  sensorToggle = FindToggle(root, kSensor);
  touchToggle = FindToggle(root, kTouch);
  touchReverseToggle = FindToggle(root, kReverseTouch);
  soundFXToggle = FindToggle(root, kSoundFX);
  musicToggle = FindToggle(root, kMusic);
  shadowsToggle = FindToggle(root, kShadows);
  LoadToggle(sensorToggle.Get(), kSensor);
  LoadToggle(touchToggle.Get(), kTouch);
  LoadToggle(touchReverseToggle.Get(), kReverseTouch);
  LoadToggle(soundFXToggle.Get(), kSoundFX);
  LoadToggle(musicToggle.Get(), kMusic);
  LoadToggle(shadowsToggle.Get(), kShadows);
}

void SettingsOldScript::OpenSettings() {
  if (canvas) canvas->SetEnabled(true);
  // Only the canvas is switched, so the object itself stays active while the overlay is closed.
  Time::SetTimeScale(0);
}

void SettingsOldScript::DismisSettings() {
  if (canvas) canvas->SetEnabled(false);
  // Time resumes at normal speed, whatever the scale was before opening.
  Time::SetTimeScale(1);
}

void SettingsOldScript::HandleSensorToggle() {
  if (sensorToggle) SetSteering(sensorToggle->isOn, sensorToggle.Get(), touchToggle.Get());
}

void SettingsOldScript::HandleTouchToggle() {
  // Inverted for the same reason as in SettingsScript: the helper takes tilt, not touch.
  if (touchToggle) SetSteering(!touchToggle->isOn, sensorToggle.Get(), touchToggle.Get());
}

void SettingsOldScript::HandleTouchReverseToggle() {
  StoreAndCopy(touchReverseToggle, kReverseTouch, &Settings::reverseTouchControl);
}

void SettingsOldScript::HandleSoundFXToggle() { StoreAndCopy(soundFXToggle, kSoundFX, &Settings::soundFX); }
void SettingsOldScript::HandleMusicToggle() { StoreAndCopy(musicToggle, kMusic, &Settings::music); }

void SettingsOldScript::HandleShadowsToggle() {
  if (shadowsToggle) SwitchShadows(shadowsToggle->isOn);
}

}  // namespace zx
