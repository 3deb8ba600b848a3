#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Animator;
class Canvas;
class Image;
class Slider;
class StartObjectivesFade;
class Text;

// The HUD of a level: keeps the right driving buttons on screen for the settings and the kind
// of level, shows the nitro count, pauses the game and covers the screen while a restart loads.
class GameCanvasManager : public Behaviour {
  ZX_COMPONENT(GameCanvasManager, Behaviour)
 public:
  Ref<GameObject> nitroButton;
  Ref<GameObject> nitroSliderObject;
  Ref<Slider> nitroSlider;
  Ref<GameObject> adPanel;
  Ref<Animator> adPanelAnimator;
  Ref<Image> adPanelPartImage;
  std::vector<std::string> adPanelSprites;
  Ref<Text> adPanelText;
  Ref<GameObject> skipButton;
  Ref<GameObject> forwardButton;
  Ref<GameObject> backwardButton;
  Ref<GameObject> flipforwardButton;
  Ref<GameObject> flipbackwardButton;
  Ref<GameObject> pauseButton;
  Ref<GameObject> restartingUI;
  std::string pauseCanvas;  // prefab of the pause overlay
  Ref<Text> nitroCountText;
  Ref<GameObject> threeStarTargetInfo;
  Ref<StartObjectivesFade> threeStarTargetInfoScript;
  std::vector<Ref<GameObject>> buttonsToMoveFromUp;
  std::vector<Ref<GameObject>> buttonsToMoveFromDown;
  std::vector<Ref<GameObject>> buttonsToMoveFromRight;
  bool hasMovedTheButtons = false;
  Ref<Canvas> pauseUI;
  bool hideTriggered = false;

  static void Describe(TypeBuilder<GameCanvasManager>& t);
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  void StartRestartingUI();
  void Pause();
  void WatchAd();
  void SkipCameraDrive();
  void MoveAllTheButtons();
  void SetGameUIButtonsAndElementsActive(bool controls, bool info);

  // Wider than 16:9 the nitro button moves in from the screen corner.
  static constexpr float kWideAspect = 1.7777778f;

 private:
  void FindButtons();
  bool FlipsHiddenByTilt() const;
  void HideAdPanelOnceRacing();
  void UpdateNitro();
  bool FindPauseUI();
  Routine ReopenPauseAfterASecond();
};

}  // namespace zx
