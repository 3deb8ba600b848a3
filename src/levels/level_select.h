#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Animator;
class Image;
class LevelDataManager;
class RectTransform;
class ScrollRect;
class Text;

// The level select screen: one tab per theme, a panel of level elements per theme (number,
// name, lock, stars), lock panels over the themes still closed, and the racing opponent row.
// It only reads what is open from the level catalogue; choosing an open level sets the
// catalogue's current level and loads it through the loading scene.
//
// A level element is an object under its theme panel (under the panel's scroll content when
// the panel scrolls) with a button holding the texts "Number" and "Name", the icon "Lock" and
// "Stars" (holding "Star1" to "Star3"). A lock panel holds the texts "StarCount" and
// "Sentence".
class LevelSelect : public Behaviour {
  ZX_COMPONENT(LevelSelect, Behaviour)
 public:
  // The live screen; null when none is.
  static LevelSelect* Instance;

  // Indexed by Theme.
  std::vector<Ref<GameObject>> themes;
  std::vector<Ref<GameObject>> buttons;
  // One per racing opponent; the first has no lock. Their common parent has an animator.
  std::vector<Ref<GameObject>> carButtons;
  // Made at start: the images of car buttons 2 to 7.
  std::vector<Ref<Image>> buttonImages;
  // Port, City, Golden Gate, Wasteland, Cop Chase.
  std::vector<Ref<GameObject>> lockedThemes;
  std::vector<Ref<GameObject>> buttonLocks;
  // Car buttons 2 to 7.
  std::vector<Ref<GameObject>> carButtonLocks;
  int32_t selectedTheme = 0;
  int32_t selectedOpponent = 0;
  std::string themeKey = "theme";
  std::string opponentKey = "opponent";
  // Car-button sprites, chosen or not.
  std::string selected;
  std::string normal;
  // Made at start: each theme panel's, then the car-button row's.
  std::vector<Ref<Animator>> levelAnimators;
  std::vector<Ref<RectTransform>> levelRectTransforms;

  // Copied into every theme panel until it holds one element per catalogue level; without it
  // a panel shows the elements it has.
  Ref<GameObject> levelElement;
  // The stars collected so far, when set.
  Ref<Text> totalStarsText;
  Color tabColor = Color::Hex(0x2ec4b6);
  Color selectedTabColor = Color::Hex(0xff9f1c);

  static constexpr const char* kAdsKey = "AdsMenu";
  static constexpr const char* kReviewedKey = "hasReviewed";
  static constexpr const char* kComingSoon = "Coming soon";
  static constexpr int kOpponentCount = 7;
  static constexpr float kSelectedTabScale = 1.2f;
  static constexpr float kLockedCarTint = 0.66f;

  static void Describe(TypeBuilder<LevelSelect>& t);
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void OpenTheme(int index);
  void OpenLevel(int index);
  void ChangeOpponent(int index);
  void Refresh() { OpenTheme(selectedTheme); }
  void ResetButtons();
  void PlayButtonSound(int sound);

  // The level elements of a theme panel, in level order.
  std::vector<GameObject*> LevelElements(int theme) const;
  // Scrolls the shown theme's list until `widget`, one of its parts, is wholly in view.
  void KeepInView(GameObject& widget);
  // Whether a level has a course this build can load; the others show "Coming soon".
  static bool IsPlayable(Theme theme, int32_t level);
  // The lock panel of a theme that can be closed (Port, City, Golden Gate, Wasteland, Cop
  // Chase), its stars needed and its sentence; -1 and null for Arizona and Racing.
  static int LockIndex(Theme theme);
  static int32_t StarsToOpen(Theme theme);
  static const char* LockSentence(Theme theme);

 private:
  struct ElementView {
    std::string name;
    int32_t stars = 0;
    bool open = false;
    bool showsStars = false;
    bool playable = false;
  };
  ElementView ViewOf(Theme theme, int32_t level) const;
  void FillLevelElements(int theme);
  void FillElement(GameObject& element, int32_t level, const ElementView& view);
  void AddMissingElements();
  void SlidePanels(int from, int to);
  void ShowLockPanels();
  void ScaleButtons();
  void ShowCarButtons(bool shown);
  // What OpenTheme leaves for the next frame.
  void SettlePanels();
  void ScrollToCurrentLevel();
  void ShowLocks();
  void PaceAds();
  LevelDataManager* Levels() const;
  ScrollRect* ScrollOf(int theme) const;

  int64_t settleAfterFrame_ = -1;
};

}  // namespace zx
