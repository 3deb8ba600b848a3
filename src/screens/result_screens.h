#pragma once

#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Button;
class Canvas;
class Text;

// The success overlay of a level: scores the run, pays the flip bonus, may offer the reward
// video and the rating prompt, and leads on (next level, restart, garage, level select).
class GameSucceededScript : public Behaviour {
  ZX_COMPONENT(GameSucceededScript, Behaviour)
 public:
  Ref<Text> starInfoText;
  Ref<GameObject> greenbackBonus;
  Ref<GameObject> specialOfferBtn;
  Ref<GameObject> mOfflineUI;
  Ref<GameObject> mOnlineUI;
  Ref<GameObject> mArenaUI;
  Ref<GameObject> nextLevelButton;
  Ref<GameObject> starInfo;
  Ref<Text> flipBonusText;
  Ref<Canvas> canvas;
  Ref<GameObject> mainGameCanvas;
  Ref<GameObject> mArenaButton;
  Ref<GameObject> rewardPopup;
  Ref<GameObject> rewardPopupMessage;
  Ref<GameObject> rewardedVideoOfferDialog;
  Ref<Component> rewardedScript;
  bool amIonlineGame = false;
  bool amIArenaGame = false;
  bool amIRacingGame = false;
  bool shouldShowRewardedOffer = false;
  float waitedForRewardDialog = 0;
  bool shouldStartRewardedDialogCountdown = false;
  Ref<GameObject> rewardedVideoText;
  std::vector<Ref<GameObject>> buttonsToMove;

  // The level reward video pays these notes with its coins; the banner says so.
  static constexpr int kLevelRewardNotes = 5;
  static constexpr int kNextLevelInertScene = 113;
  static constexpr float kOfferDelay = 1.5f;

  static void Describe(TypeBuilder<GameSucceededScript>& t);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ShowGameSucceeded();
  bool IsGameSucceeded() const;
  // Hidden, or shown and done animating its entrance.
  bool Settled() const;
  void DisableGameSucceeded();
  void CalculateAndSaveGoalRewards();
  void NextLevel();
  void Restart();
  void LaunchGarage();
  void LaunchLevelSelect();
  void ShowStarInfo();
  void PlayButtonSound(int sound);
  void MoveButtons() {}

 private:
  void ReportLevelUp();
  void PayFlipBonus();
  void DecideRewardOffer();
  void HideHud();
  void ShowNotesBonus();
  void ShowRateIt();
  void RunOfferStep();
  void ShowRewardBanner();
  void BackToMenu(MenuItems area);
};

// The failure overlay: reports the failure and offers restart, continue from the checkpoint,
// skipping the level for a video, the garage, level select and quit.
class GameFailedScript : public Behaviour {
  ZX_COMPONENT(GameFailedScript, Behaviour)
 public:
  Ref<Canvas> canvas;
  Ref<GameObject> assistantCanvas;
  Ref<Component> assistantScript;
  Ref<Button> continueButton;
  Ref<GameObject> skipLevelButton;
  Ref<GameObject> nitro;
  Ref<GameObject> mainGameCanvas;
  std::vector<Ref<GameObject>> buttonsToMove;
  // Says why the run ended.
  Ref<Text> reasonText;

  static void Describe(TypeBuilder<GameFailedScript>& t);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ToggleFailedCanvas();
  bool IsVisible() const;
  // Hidden, or shown and done animating its entrance.
  bool Settled() const;
  void Restart();
  void Continue();
  void SkipLevelByAd();
  void LaunchNextLevel();
  void LaunchLevels();
  void LaunchGarage();
  void Quit();
  void PlayButtonSound(int sound);

 private:
  void ReportFailure();
  void LeaveFor(MenuItems area);
};

}  // namespace zx
