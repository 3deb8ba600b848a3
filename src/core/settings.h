#pragma once

#include <cstdint>

#include "platform/scene/component.h"

namespace zx {

// The player's control, sound and graphics choices and the shown-once flags, filled from the
// preference store when the hub starts. Every change is written to the store at once.
class Settings : public Behaviour {
  ZX_COMPONENT(Settings, Behaviour)
 public:
  bool shadowsOn = true;
  bool temporarilySensorControlDisabled = false;
  bool sensorControl = false;
  bool touchControl = true;
  bool reverseTouchControl = false;
  bool soundFX = true;
  bool music = true;
  bool neverShowRateItAgain = false;
  int32_t showRateItAgain = 0;
  bool showedAssistantIntro = false;
  bool showedUpgradeTutorial = false;
  bool useOldControls = false;
  bool arenaTutorialShown = true;
  int32_t numberOfDataPoints = 0;
  float currentAverageFps = 0;
  float LowerFPSThreshold = 49;

  static void Describe(TypeBuilder<Settings>& t);
  void Update() override;

  // Loads the preferences and settles the shadow default (on, and stored, when absent).
  void Init();
  void SetUpgradeTutorialShown();
  void SetArenaTutorialShown();
  bool IsUpgradeTutorialShown() const { return showedUpgradeTutorial; }
  void ResetAverageFPSCounting();

 private:
  static constexpr int kMaxFpsSamples = 1000;
  void LoadPreferences();
};

}  // namespace zx
