#include "core/settings.h"

#include <string_view>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/prefs/prefs.h"
#include "platform/time/time.h"

namespace zx {

namespace {

// A toggle counts as on only when the stored value is 1.
bool Toggle(std::string_view key, bool fallback) {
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
}

void Settings::LoadPreferences() {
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

void Settings::ResetAverageFPSCounting() {
  numberOfDataPoints = 0;
  currentAverageFps = 0;
}

void Settings::Update() {
  float dt = Time::DeltaTime();
  if (dt <= 0.00001f || numberOfDataPoints >= kMaxFpsSamples) return;
  ++numberOfDataPoints;
  currentAverageFps += (1.0f / dt - currentAverageFps) / static_cast<float>(numberOfDataPoints);
}

}  // namespace zx
