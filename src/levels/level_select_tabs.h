#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Image;
class RectTransform;

// One theme tab of a strip whose tabs each open a canvas of their own: the selected tab widens,
// its neighbours line up against it, and its canvas opens beside the strip.
class AdjustLevelSelectElement : public Behaviour {
  ZX_COMPONENT(AdjustLevelSelectElement, Behaviour)
 public:
  LevelMenuItems myType = LevelMenuItems::Arizona;
  bool amISelected = false;
  float basicWidth = 80;
  Ref<GameObject> rightAttachment;
  Ref<GameObject> leftAttachment;
  Ref<GameObject> theHighlight;
  Ref<GameObject> theIcon;
  Ref<GameObject> theCanvasToOpen;
  Ref<GameObject> themeCanvas;
  float prevX = 0;

  // A selected tab is as wide as the main menu's selected tabs.
  static constexpr float kSelectedWidth = 100;

  static void Describe(TypeBuilder<AdjustLevelSelectElement>& t);
  void Start() override;
  void Update() override;

  void SelectThis();
  void DismissSelection();
  void OpenAttachedCanvas();
  // A neighbour on that side was selected: stand against it and pass it on.
  void AlignToRightSide();
  void AlignToLeftSide();

  const std::string& DismissViewName() const { return dismissView_; }
  const std::string& EnableViewName() const { return enableView_; }

 private:
  void SetWidth(float width);
  std::string dismissView_;
  std::string enableView_;
};

// The strip of such tabs.
class ThemeControlHandler : public Behaviour {
  ZX_COMPONENT(ThemeControlHandler, Behaviour)
 public:
  std::vector<Ref<GameObject>> controlButtons;
  std::vector<Ref<AdjustLevelSelectElement>> controlScripts;  // made at start

  static void Describe(TypeBuilder<ThemeControlHandler>& t);
  void Start() override;
  void SelectControl(int index);
};

// The highlight under the level select's chosen theme tab: it follows the tab and pulses while
// the level select with its tab strip is at rest in the middle of the screen.
class SelectedThemeButtonHighlight : public Behaviour {
  ZX_COMPONENT(SelectedThemeButtonHighlight, Behaviour)
 public:
  Ref<GameObject> theButtons;  // the tab strip
  Ref<Image> theImg;
  bool fadingUp = true;

  static constexpr float kLowAlpha = 0.5f;
  static constexpr float kAlphaStep = 0.02f;  // per frame
  static constexpr float kCentredWithin = 0.1f;  // canvas units

  static void Describe(TypeBuilder<SelectedThemeButtonHighlight>& t);
  void Start() override;
  void Update() override;

 private:
  bool StripCentred() const;
  void Pulse();
  void FollowTab();
};

}  // namespace zx
