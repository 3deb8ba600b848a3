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

  // Loads the preferences, settles the shadow default (on, and stored, when absent) and sets the
  // renderer and the master volume up as stored. Every scene load applies the shadow distance
  // again, as a scene brings a distance of its own.
  void Init();
  // Shadows on: the shadows preset and the distance; off: no distance.
  void SetShadowSettings();
  // The distance for this scene while shadows are on: short in the menu, long in the levels.
  // With shadows off it stays 0.
  void SetShadowDistance();
  void SetShadows() { SetShadowDistance(); }
  void SetUpgradeTutorialShown();
  void SetArenaTutorialShown();
  bool IsUpgradeTutorialShown() const { return showedUpgradeTutorial; }
  void ResetAverageFPSCounting();

  // The settings screen's quality choice (0 low, 1 medium, 2 high) as a renderer preset; other
  // values change nothing. Returns whether a preset was set.
  static bool ApplyQualityLevel(int level);
  // The master volume is on only while "Sound" is 1 (or not stored yet).
  static bool MasterVolumeOn();
  static void ApplyMasterVolume(bool on);

  static constexpr int kShadowsPreset = 4;
  static constexpr int kLowPreset = 1;
  static constexpr int kMediumPreset = 3;
  static constexpr int kHighPreset = 5;
  static constexpr float kMenuShadowDistance = 30;
  static constexpr float kLevelShadowDistance = 100;
  static constexpr int kMenuScene = 1;

 private:
  static constexpr int kMaxFpsSamples = 1000;
  void LoadPreferences();
};

}  // namespace zx
