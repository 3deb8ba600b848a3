#pragma once

#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Button;
class Canvas;
class SettingsScript;

// The pause overlay of a level. Stops and restarts game time and offers resume, restart,
// continue from the checkpoint, settings, the next scene, the garage, level select and quit.
// The back and pause actions open and close it, and so does losing the window's focus (open
// only). It never opens once the run has failed or finished, nor by a key in arena levels.
class PauseManager : public Behaviour {
  ZX_COMPONENT(PauseManager, Behaviour)
 public:
  Ref<Canvas> canvas;  // enabled while paused
  Ref<GameObject> gamecanvas;
  Ref<SettingsScript> gameSettingsScript;
  Ref<GameObject> continueButton;
  Ref<Button> cpButton;
  Ref<GameObject> nitroPanel;
  std::vector<Ref<GameObject>> buttonsToMove;

  static constexpr float kSlideTime = 0.35f;
  static constexpr float kSlideStagger = 0.05f;
  static constexpr int kMenuScene = 1;

  static void Describe(TypeBuilder<PauseManager>& t);
  void Awake() override;
  void Start() override;
  void Update() override;

  // Opens the overlay, or closes it when open; refused once the run has failed.
  void Pause();
  void Resume();
  void Restart();
  void Continue();
  void LaunchSettings();
  void NextLevel();
  void LaunchGarage();
  void LaunchLevelSelect();
  void Quit();

  bool IsPaused() const;
  // The HUD's own pause button opened the overlay: keep the HUD to bring back and hide it.
  void TakeHud(GameObject& hud);

 private:
  bool KeysMayPause() const;
  bool SettingsOpen() const;
  void UpdateNitroPanel();
  void RefreshContinue();
  void SlideInButtons();
  void ShowHud(bool shown);
  void CloseOverlay();
  void BackToMenu(MenuItems area);
  bool hadFocus_ = true;
  std::vector<Vector3> rests_;  // where buttonsToMove come to rest
};

}  // namespace zx
