/*
 * Copies stored preferences into fields and applies them to the renderer and the audio listener.
 * Init does this once and subscribes to scene loads, so that the shadow distance follows the
 * active scene. The tutorial setters update the store and the field together, and Update keeps a
 * running frame-rate average.
 */
#include "core/settings.h"

#include <string_view>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/audio/audio_system.h"
#include "platform/prefs/prefs.h"
#include "platform/render/quality.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace zx {

namespace {

// A toggle counts as on only when the stored value is 1.
bool Toggle(std::string_view key, bool fallback) {
  // A missing key gives the fallback, whereas a stored 0 or 2 gives false.
  return Prefs::HasKey(key) ? Prefs::GetInt(key) == 1 : fallback;
}

void ClearStartingTutorial() {
  if (GameData::data && GameData::data->mGameEngine) GameData::data->mGameEngine->startingTutorial = false;
}

}  // namespace

void Settings::Describe(TypeBuilder<Settings>& t) {
  t.Field("LowerFPSThreshold", &Settings::LowerFPSThreshold);
}

void Settings::Init() {
  LoadPreferences();
  if (Prefs::HasKey("ShadowsToggle")) {
    shadowsOn = Prefs::GetInt("ShadowsToggle") != 0;
  } else {
    shadowsOn = true;
    Prefs::SetInt("ShadowsToggle", 1);
  }
  SetShadowSettings();
  // The quality choice comes after the shadow preset, so a stored 0 to 2 replaces that preset, and
  // another value leaves it in place.
  SetShadowDistance();
  // The settings screen sets these up again wherever it is; the first scene has none.
  ApplyQualityLevel(Prefs::GetInt("QualityLevel", 1));
  ApplyMasterVolume(MasterVolumeOn());
  // The subscription is not removed here, so the callback holds a Ref and tests it in case this
  // component is gone by the time a scene loads.
  Ref<Settings> self = this;
  World::Current()->Scenes().sceneLoaded.push_back([self](const std::string&, int) {
    if (self) self->SetShadowDistance();
  });
}

void Settings::SetShadowSettings() {
  // The preset goes first, so that the distance set after it is the one that holds.
  if (shadowsOn) QualitySettings::SetLevel(kShadowsPreset);
  SetShadowDistance();
}

void Settings::SetShadowDistance() {
  if (!shadowsOn) {
    QualitySettings::SetShadowDistance(0);
    return;
  }
  bool menu = World::Current() && World::Current()->Scenes().ActiveIndex() == kMenuScene;
  QualitySettings::SetShadowDistance(menu ? kMenuShadowDistance : kLevelShadowDistance);
}

bool Settings::ApplyQualityLevel(int level) {
  switch (level) {
    case 0: QualitySettings::SetLevel(kLowPreset); return true;
    case 1: QualitySettings::SetLevel(kMediumPreset); return true;
    case 2: QualitySettings::SetLevel(kHighPreset); return true;
    default: return false;
  }
}

// Only exactly 1 counts as on; a stored 0.5 mutes the sound.
bool Settings::MasterVolumeOn() { return !Prefs::HasKey("Sound") || Prefs::GetFloat("Sound") == 1.0f; }

void Settings::ApplyMasterVolume(bool on) { AudioListener::SetVolume(on ? 1.0f : 0.0f); }

void Settings::LoadPreferences() {
  // While sensor control is disabled temporarily, a reload must not bring the stored choice back.
  if (!temporarilySensorControlDisabled) sensorControl = Toggle("SensorToggle", false);
  touchControl = Toggle("TouchToggle", true);
  reverseTouchControl = Toggle("ReverseTouchToggle", false);
  soundFX = Toggle("SoundFXToggle", true);
  music = Toggle("MusicToggle", true);
  neverShowRateItAgain = Toggle("NeverRateIt", false);
  showRateItAgain = Prefs::GetInt("ShowRateItSince", 0);
  showedAssistantIntro = Toggle("AssistantIntro", false);
  showedUpgradeTutorial = Toggle("UpgradeTutorial", false);
  useOldControls = Toggle("OldControlsToggle", false);
  arenaTutorialShown = Toggle("ArenaTutorial", false);
}

void Settings::SetUpgradeTutorialShown() {
  ClearStartingTutorial();
  Prefs::SetInt("UpgradeTutorial", 1);
  showedUpgradeTutorial = true;
}

void Settings::SetArenaTutorialShown() {
  ClearStartingTutorial();
  Prefs::SetInt("ArenaTutorial", 1);
  arenaTutorialShown = true;
}

// Both values are cleared together, since the average is weighted by the count; this also restarts
// sampling after the limit was reached.
void Settings::ResetAverageFPSCounting() {
  numberOfDataPoints = 0;
  currentAverageFps = 0;
}

void Settings::Update() {
  float dt = Time::DeltaTime();
  // Frames with almost no elapsed time are skipped to avoid dividing by zero. After 1000 samples
  // the average stays fixed until it is reset.
  if (dt <= 0.00001f || numberOfDataPoints >= kMaxFpsSamples) return;
  ++numberOfDataPoints;
  // An incremental mean that needs no sum: 60 fps and then 30 gives 60, then 60 + (30 - 60) / 2 =
  // 45.
  currentAverageFps += (1.0f / dt - currentAverageFps) / static_cast<float>(numberOfDataPoints);
}

}  // namespace zx
