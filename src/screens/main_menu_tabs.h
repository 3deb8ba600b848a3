#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class AdjustElementPlace;
class AdjustMenuIcon;
class ExitScript;
class Image;
class RectTransform;
class ScrollRect;

// The menu's tab strip. Each tab (AdjustElementPlace) owns a full-screen area panel; the
// panels lie side by side one screen width apart, and the selected one is on screen. Left and
// right on the keyboard or gamepad switch areas when navigation has no widget to go to.
class ControlCanvasHandler : public Behaviour {
  ZX_COMPONENT(ControlCanvasHandler, Behaviour)
 public:
  std::vector<Ref<GameObject>> controlButtons;  // the tabs, in MenuItems order
  std::vector<Ref<AdjustElementPlace>> controlScripts;
  Ref<GameObject> exitCanvas;
  Ref<ExitScript> exitScript;

  static void Describe(TypeBuilder<ControlCanvasHandler>& t);
  void Awake() override;
  void Update() override;

  // Selects the tab of that area; nothing for an area without a tab.
  void SelectControl(int menuItem);
  void SetTrue(GameObject* obj);
  void SetFalse(GameObject* obj);
  void PlayButtonSound(int sound);
  AdjustElementPlace* Selected() const;
};

// One tab of the strip and its area panel. A tap selects it; a sideways swipe on the selected
// area drags the panels and, past a threshold, selects the neighbour it was pulled toward.
class AdjustElementPlace : public Behaviour {
  ZX_COMPONENT(AdjustElementPlace, Behaviour)
 public:
  Ref<GameObject> rightAttachment;
  Ref<GameObject> leftAttachment;
  Ref<AdjustElementPlace> rightCanvas;
  Ref<AdjustElementPlace> leftCanvas;
  bool amISelected = false;
  float basicWidth = 60;
  float selectedWidth = 100;
  Ref<RectTransform> rectTransform;
  Vector2 originalPos;
  MenuItems myType = MenuItems::Garage;
  Ref<GameObject> theHighlight;
  Ref<GameObject> theIcon;
  Ref<AdjustMenuIcon> theIconScript;
  Ref<GameObject> theCanvasToOpen;
  Ref<GameObject> tutorialArrow;
  Ref<GameObject> tutorialScript;
  Ref<GameObject> verticalScrollAreaParent;
  std::vector<Ref<ScrollRect>> verticalScrollRects;
  bool ButtonDown = false;
  float prevMoveX = 0;
  float prevXPos = 0;
  float prevYPos = 0;
  float startXPos = 0;
  float startYPos = 0;
  bool hasDraggedVerticallyFirst = false;
  bool hasDraggedHorizontallyFirst = false;
  Ref<GameObject> levelThemeObject;
  // Moves land at once instead of sliding; set for the first seconds after the menu opens.
  bool moveInstantly = true;
  std::string wide;
  std::string narrow;
  Ref<Image> baseImage;
  float TimeToMove = 0.2f;
  Ref<ControlCanvasHandler> cch;

  static constexpr float kInstantSeconds = 2;
  // Presses in the top 12 % of the screen (the tab strip) never swipe.
  static constexpr float kSwipeTop = 0.88f;
  // A mouse or finger must move this far (pixels) before the panels follow it.
  static constexpr float kDragStart = 50;
  static constexpr float kSelectedIconScale = 1.3f;

  static void Describe(TypeBuilder<AdjustElementPlace>& t);
  void Awake() override;
  void Start() override;
  void Update() override;

  void SelectThis(bool fromCurrentPosition);
  // A neighbour was selected: line up beside it and pass the word on.
  void AlignToRightSide();
  void AlignToLeftSide();
  void MoveTheAttachedCanvasBy(float xAmount);

  // The area panel's offset from the screen, in canvas units.
  float PanelX() const;
  // The tab's place and width once its slide is over.
  float TargetX() const { return tabTo_.x; }
  float TargetWidth() const { return tabTo_.y; }

 private:
  struct Pointer {
    bool down = false, held = false, up = false;
    Vector2 position;
  };
  static Pointer ReadPointer();
  bool SwipesBlocked() const;
  void Swipe();
  void EndGesture();
  void Settle();
  void LockScrollLists(bool locked);
  void Deselect();
  void SlideTab(float x, float width);
  void SlidePanel(float from, float to);
  void SetPanelX(float x);
  void AdvanceTab();
  void AdvancePanel();
  void LineUpNeighbours();
  float ScreenWidthInUnits() const;
  float LeftEdge() const;
  float RightEdge() const;
  Routine EndInstantMoves();

  // Tab slide: (x, width) from and to.
  Vector2 tabFrom_, tabTo_;
  float tabTime_ = 0;
  bool tabMoving_ = false;
  float panelFrom_ = 0, panelTo_ = 0, panelTime_ = 0;
  bool panelMoving_ = false;
};

// A tab's icon: grows and drops a little while its tab is selected.
class AdjustMenuIcon : public Behaviour {
  ZX_COMPONENT(AdjustMenuIcon, Behaviour)
 public:
  Ref<GameObject> theParent;
  Ref<AdjustElementPlace> theElementScript;
  Ref<RectTransform> rectTransform;
  Vector3 startScale{1, 1, 1};

  static void Describe(TypeBuilder<AdjustMenuIcon>& t);
  void Awake() override;

  // `drop` canvas units below its place, `scale` times its size, over `seconds` (0: at once).
  void Emphasise(float scale, float drop, float seconds);
  void Restore(float seconds);

 private:
  void MoveTo(Vector3 scale, Vector2 position, float seconds);
  Vector2 restPosition_;
};

// The bar behind the selected tab; slides under it when told ChangePosition.
class MenuTabHighlight : public Behaviour {
  ZX_COMPONENT(MenuTabHighlight, Behaviour)
 public:
  Ref<ControlCanvasHandler> strip;
  float TimeToMove = 0.2f;

  static void Describe(TypeBuilder<MenuTabHighlight>& t);
  void Awake() override;
  void Update() override;
  void ChangePosition();

 private:
  Vector2 from_, to_;  // (x, width)
  float time_ = 0;
  bool moving_ = false;
};

}  // namespace zx
