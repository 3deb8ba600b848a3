#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Canvas;
class Text;
class Toggle;

// The settings screen of the menu and of the pause overlay: control, sound and shadow toggles,
// the graphics quality and the master volume, each written to the preference store and the
// settings record the moment it changes. It hides itself once set up and shows on OpenSettings.
class SettingsScript : public Behaviour {
  ZX_COMPONENT(SettingsScript, Behaviour)
 public:
  // Found at start by the object names "SensorToggle", "OldControlsToggle", "TouchToggle",
  // "ReverseTouchToggle", "SoundFXToggle", "MusicToggle", "ShadowsToggle" and
  // "RaceYourBestToggle" (their keys).
  Ref<Toggle> sensorToggle;
  Ref<Toggle> oldFullscreenControlToggle;
  Ref<Toggle> touchToggle;
  Ref<Toggle> touchReverseToggle;
  Ref<Toggle> soundFXToggle;
  Ref<Toggle> musicToggle;
  Ref<Toggle> shadowsToggle;
  Ref<Toggle> raceYourBestToggle;
  Ref<GameObject> carObject;
  Ref<GameObject> exitCanvas;
  Ref<Component> exitHandler;
  Ref<GameObject> logOffButton;
  Ref<GameObject> logOffPopUp;
  Ref<Text> logOffPopUpTopic;
  Ref<Text> logOffPopUpText;
  Ref<GameObject> lowGrChk;
  Ref<GameObject> medGrChk;
  Ref<GameObject> highGrChk;
  Ref<GameObject> volOnBtn;
  Ref<GameObject> volOffBnt;
  Ref<Text> text;
  // Slides in when the screen opens.
  Ref<GameObject> panel;

  static constexpr float kSlideTime = 0.3f;

  static void Describe(TypeBuilder<SettingsScript>& t);
  void Awake() override;
  void Start() override;

  void OpenSettings();
  void DismisSettings();
  bool IsOpen() const;
  void HandleSensorToggle();
  void HandleOldControlToggle();
  void HandleTouchToggle();
  void HandleTouchReverseToggle();
  void HandleSoundFXToggle();
  void HandleMusicToggle();
  void HandleShadowsToggle();
  // A ghost of the player's best drive on every Arizona course; off by default.
  void HandleRaceYourBestToggle();
  void SetMobileGraphics(int index);
  void VolumeControlToggle();
  void ShowLogOffPopUp(const std::string& topic, const std::string& message);
  void DismissLogOffPopUp();
  void refreshCarObject();

 private:
  void FindToggles();
  void LoadToggles();
  void ShowQualityMark(int level);
  void ShowVolume(bool on);
  void SlideIn();
  bool opened_ = false;
  bool started_ = false;
  Vector3 panelRest_;
};

// The older settings overlay: the same toggles but the old-controls one, and no arena guard on
// the touch toggle. Game time stands still while it is open.
class SettingsOldScript : public Behaviour {
  ZX_COMPONENT(SettingsOldScript, Behaviour)
 public:
  Ref<Canvas> canvas;
  Ref<Toggle> sensorToggle;
  Ref<Toggle> touchToggle;
  Ref<Toggle> touchReverseToggle;
  Ref<Toggle> soundFXToggle;
  Ref<Toggle> musicToggle;
  Ref<Toggle> shadowsToggle;

  static void Describe(TypeBuilder<SettingsOldScript>& t);
  void Start() override;

  void OpenSettings();
  void DismisSettings();
  void HandleSensorToggle();
  void HandleTouchToggle();
  void HandleTouchReverseToggle();
  void HandleSoundFXToggle();
  void HandleMusicToggle();
  void HandleShadowsToggle();
};

}  // namespace zx
