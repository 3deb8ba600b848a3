#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class ControlCanvasHandler;
class MainMenuCamera;
class Text;

// The menu scene's start: a first-time player goes straight into the first level; everyone
// else lands in the garage with the tab strip on the area the last screen asked for. The title
// screen (logo, Play, Settings, Info, Quit) comes back when the player leaves the garage.
class MainMenuHandler : public Behaviour {
  ZX_COMPONENT(MainMenuHandler, Behaviour)
 public:
  Ref<GameObject> canvas;        // the title screen
  Ref<GameObject> GarageCanvas;  // the garage with the menu's areas
  Ref<GameObject> playButton;
  Ref<GameObject> settingsButton;
  Ref<GameObject> infoButton;
  Ref<GameObject> quitButton;
  Ref<GameObject> gameLogo;
  bool startAsMonsterBusGarage = false;
  Ref<GameObject> ControlObj;
  Ref<ControlCanvasHandler> theControlCanvasHandler;
  Ref<MainMenuCamera> camMain;
  // The settings screen the Settings buttons open.
  Ref<GameObject> settingsCanvas;

  static constexpr float kAreaDelay = 0.1f;
  static constexpr float kTallCarDelay = 0.5f;
  static constexpr float kSlideSeconds = 1;

  static void Describe(TypeBuilder<MainMenuHandler>& t);
  void Awake() override;
  void OnEnable() override;
  void Start() override;

  void PlayPressed();
  void BackPressedFromGarage();
  // The title screen's widgets drop in from above.
  void MoveButtons();
  void SettingsPressed();

 private:
  Routine SelectAreaSoon();
  Routine EaseOutForTallCars();
  struct Slide {
    Ref<GameObject> widget;
    float above;  // of the screen height
    float delay;
    Vector2 rest;
  };
  std::vector<Slide> slides_;
};

// The title of the level the garage's Play starts.
class GarageLevelTitle : public Behaviour {
  ZX_COMPONENT(GarageLevelTitle, Behaviour)
 public:
  Ref<Text> levelText;  // on this object when unset

  static void Describe(TypeBuilder<GarageLevelTitle>& t);
  void Update() override;

 private:
  std::string shownTitle_;
};

}  // namespace zx
