/*
 * Drives the menu's tab strip and the full-width panels behind it. Keys, taps, swipes and the
 * menu's start all end in SelectThis on one tab, which widens that tab, packs its neighbours
 * against it, slides its panel to x 0 and moves the highlight. Neighbours are linked left and
 * right, and calls travel outward along those links. Afterwards the selected tab alone handles
 * swipes and, on each frame, places the other panels one screen width apart around its own.
 * Positions are in canvas units, while pointer positions are in screen pixels.
 */
#include "screens/main_menu_tabs.h"

#include <cmath>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "screens/main_menu_dialogs.h"
#include "screens/screen_util.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// Far more tabs than a strip holds: a miswired ring of neighbours ends the walk.
constexpr int kMaxTabs = 16;
// Shared by tabs, panels, icons and highlight, so that they move in step when their durations
// match.
constexpr EaseType kSlideEase = EaseType::EaseOutQuad;
constexpr float kIconDrop = 0.02f;  // of the screen height

// Clamping makes a late frame land exactly on the target. From 100 to 200, halfway in time gives
// 175 with this ease, and a t of 1.2 gives 200.
float Step(float from, float to, float t) { return from + (to - from) * Ease(kSlideEase, mathf::Clamp01(t)); }

}  // namespace

// ControlCanvasHandler

void ControlCanvasHandler::Describe(TypeBuilder<ControlCanvasHandler>& t) {
  t.Field("controlButtons", &ControlCanvasHandler::controlButtons)
      .Field("exitCanvas", &ControlCanvasHandler::exitCanvas)
      .Message("SelectControl", &ControlCanvasHandler::SelectControl)
      .Message("SetTrue", &ControlCanvasHandler::SetTrue)
      .Message("SetFalse", &ControlCanvasHandler::SetFalse)
      .Message("PlayButtonSound", &ControlCanvasHandler::PlayButtonSound);
}

// A tab that is missing still gets an empty entry, because the position in this list is the menu
// item's number.
void ControlCanvasHandler::Awake() {
  controlScripts.clear();
  for (const Ref<GameObject>& tab : controlButtons) {
    controlScripts.emplace_back(tab ? tab->GetComponent<AdjustElementPlace>() : nullptr);
  }
  if (!exitCanvas) exitCanvas = gameObject().world().Find("ExitCanvas");
  if (GameObject* exit = exitCanvas.Get()) exitScript = exit->GetComponent<ExitScript>();
}

// Numbers outside the strip and empty entries are ignored.
void ControlCanvasHandler::SelectControl(int menuItem) {
  if (menuItem < 0 || menuItem >= static_cast<int>(controlScripts.size())) return;
  if (AdjustElementPlace* tab = controlScripts[static_cast<size_t>(menuItem)].Get()) tab->SelectThis(false);
}

void ControlCanvasHandler::SetTrue(GameObject* obj) { screens::Show(obj, true); }
void ControlCanvasHandler::SetFalse(GameObject* obj) { screens::Show(obj, false); }

void ControlCanvasHandler::PlayButtonSound(int sound) {
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(sound);
}

// Returns the first selected tab in strip order, or null before one has been chosen.
AdjustElementPlace* ControlCanvasHandler::Selected() const {
  for (const Ref<AdjustElementPlace>& tab : controlScripts) {
    if (tab && tab->amISelected) return tab.Get();
  }
  return nullptr;
}

void ControlCanvasHandler::Update() {
  AdjustElementPlace* selected = Selected();
  if (!selected) return;
  // Not while a dialog lies over the strip.
  if (auto* button = selected->GetComponent<Selectable>(); button && !FocusNavigation::CanReach(*button)) return;
  // Moves one tab per frame at most; with both directions pressed, right wins. At the ends of the
  // strip the missing neighbour stops the move.
  if (FocusNavigation::Unused(Action::Right) && selected->rightCanvas) {
    selected->rightCanvas->SelectThis(false);
  } else if (FocusNavigation::Unused(Action::Left) && selected->leftCanvas) {
    selected->leftCanvas->SelectThis(false);
  }
}

// AdjustElementPlace

void AdjustElementPlace::Describe(TypeBuilder<AdjustElementPlace>& t) {
  t.Field("rightAttachment", &AdjustElementPlace::rightAttachment)
      .Field("leftAttachment", &AdjustElementPlace::leftAttachment)
      .Field("basicWidth", &AdjustElementPlace::basicWidth)
      .Field("selectedWidth", &AdjustElementPlace::selectedWidth)
      .Field("myType", &AdjustElementPlace::myType)
      .Field("theHighlight", &AdjustElementPlace::theHighlight)
      .Field("theIcon", &AdjustElementPlace::theIcon)
      .Field("theCanvasToOpen", &AdjustElementPlace::theCanvasToOpen)
      .Field("tutorialArrow", &AdjustElementPlace::tutorialArrow)
      .Field("tutorialScript", &AdjustElementPlace::tutorialScript)
      .Field("verticalScrollAreaParent", &AdjustElementPlace::verticalScrollAreaParent)
      .Field("levelThemeObject", &AdjustElementPlace::levelThemeObject)
      .Field("wide", &AdjustElementPlace::wide)
      .Field("narrow", &AdjustElementPlace::narrow)
      .Field("baseImage", &AdjustElementPlace::baseImage)
      .Field("TimeToMove", &AdjustElementPlace::TimeToMove)
      .Message("SelectThis", &AdjustElementPlace::SelectThis)
      .Message("AlignToRightSide", &AdjustElementPlace::AlignToRightSide)
      .Message("AlignToLeftSide", &AdjustElementPlace::AlignToLeftSide)
      .Message("MoveTheAttachedCanvasBy", &AdjustElementPlace::MoveTheAttachedCanvasBy);
}

// Resolves the links that the scene leaves as plain objects. This is done in Awake so that
// neighbours are known before a selection walks along them.
void AdjustElementPlace::Awake() {
  if (!rectTransform) rectTransform = GetComponent<RectTransform>();
  if (!rightCanvas && rightAttachment) rightCanvas = rightAttachment->GetComponent<AdjustElementPlace>();
  if (!leftCanvas && leftAttachment) leftCanvas = leftAttachment->GetComponent<AdjustElementPlace>();
  if (!theIconScript && theIcon) theIconScript = theIcon->GetComponent<AdjustMenuIcon>();
  if (!cch) cch = gameObject().GetComponentInParent<ControlCanvasHandler>();
}

// Remembers where the tab stands as its selected position, sets it to the basic width and parks
// its panel. Until EndInstantMoves runs, moves jump to their end, so the first layout is not seen
// sliding in.
void AdjustElementPlace::Start() {
  if (!baseImage) baseImage = GetComponent<Image>();
  moveInstantly = true;
  StartRoutine(EndInstantMoves());
  if (RectTransform* rt = rectTransform.Get()) {
    originalPos = rt->AnchoredPosition();
    rt->sizeDelta.x = basicWidth;
  }
  // The tab's from and to pairs hold the position in x and the width in y.
  tabTo_ = {originalPos.x, basicWidth};
  screens::Show(theCanvasToOpen.Get(), true);
  // The garage panel starts in view and the others wait one screen width to the right.
  SetPanelX(myType == MenuItems::Garage ? 0 : ScreenWidthInUnits());
  // Without a separate parent the panel itself is searched. The lists found here are the ones a
  // sideways swipe switches off.
  GameObject* lists = verticalScrollAreaParent ? verticalScrollAreaParent.Get() : theCanvasToOpen.Get();
  verticalScrollRects.clear();
  if (lists) {
    for (ScrollRect* list : lists->GetComponentsInChildren<ScrollRect>(true)) verticalScrollRects.emplace_back(list);
  }
}

Routine AdjustElementPlace::EndInstantMoves() {
  co_await WaitSeconds{kInstantSeconds};
  moveInstantly = false;
}

// Measured on the panel's own canvas when there is one, since the panels are what gets placed with
// it.
float AdjustElementPlace::ScreenWidthInUnits() const {
  const GameObject* ref = theCanvasToOpen ? theCanvasToOpen.Get() : &gameObject();
  return screens::CanvasUnitsOnScreen(*ref).x;
}

// A missing panel reads as 0, the position of a panel in view.
float AdjustElementPlace::PanelX() const {
  const GameObject* panel = theCanvasToOpen.Get();
  const RectTransform* rt = panel ? panel->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->AnchoredPosition().x : 0.0f;
}

void AdjustElementPlace::SetPanelX(float x) {
  GameObject* panel = theCanvasToOpen.Get();
  RectTransform* rt = panel ? panel->GetComponent<RectTransform>() : nullptr;
  if (rt) rt->SetAnchoredPosition({x, rt->AnchoredPosition().y});
}

// Worked out from the target rather than the current place, so neighbours can line up at once with
// where a moving tab will end. With x 300, width 200 and pivot 0.5 the edges are 200 and 400.
float AdjustElementPlace::LeftEdge() const {
  float pivot = rectTransform ? rectTransform->pivot.x : 0.5f;
  return tabTo_.x - pivot * tabTo_.y;
}

float AdjustElementPlace::RightEdge() const { return LeftEdge() + tabTo_.y; }

// Starts from wherever the tab is now, so a slide that is interrupted turns without a jump. The
// target is stored even without a RectTransform, because neighbours read it.
void AdjustElementPlace::SlideTab(float x, float width) {
  RectTransform* rt = rectTransform.Get();
  tabTo_ = {x, width};
  tabFrom_ = rt ? Vector2{rt->AnchoredPosition().x, rt->sizeDelta.x} : tabTo_;
  tabTime_ = 0;
  // Requiring a positive TimeToMove also keeps AdvanceTab from dividing by zero.
  tabMoving_ = !moveInstantly && TimeToMove > 0;
  if (!tabMoving_ && rt) {
    rt->SetAnchoredPosition({x, rt->AnchoredPosition().y});
    rt->sizeDelta.x = width;
  }
}

void AdjustElementPlace::AdvanceTab() {
  RectTransform* rt = rectTransform.Get();
  if (!tabMoving_ || !rt) return;
  // Unscaled time lets the strip move while game time is slowed or stopped.
  tabTime_ += Time::UnscaledDeltaTime();
  float t = tabTime_ / TimeToMove;
  rt->SetAnchoredPosition({Step(tabFrom_.x, tabTo_.x, t), rt->AnchoredPosition().y});
  rt->sizeDelta.x = Step(tabFrom_.y, tabTo_.y, t);
  if (t >= 1) tabMoving_ = false;
}

void AdjustElementPlace::SlidePanel(float from, float to) {
  panelFrom_ = from;
  panelTo_ = to;
  panelTime_ = 0;
  panelMoving_ = !moveInstantly && TimeToMove > 0;
  // Places the panel at its starting point straight away, so no frame shows it where it was
  // before.
  SetPanelX(panelMoving_ ? from : to);
}

void AdjustElementPlace::AdvancePanel() {
  if (!panelMoving_) return;
  panelTime_ += Time::UnscaledDeltaTime();
  float t = panelTime_ / TimeToMove;
  SetPanelX(Step(panelFrom_, panelTo_, t));
  if (t >= 1) panelMoving_ = false;
}

// Stops a running slide first; otherwise AdvancePanel would overwrite the drag on the same frame.
void AdjustElementPlace::MoveTheAttachedCanvasBy(float xAmount) {
  panelMoving_ = false;
  SetPanelX(PanelX() + xAmount);
}

// Lays the other panels out around this one. With a width of 1000 and this panel at -200, those to
// the right go to 800, 1800 and so on, and those to the left to -1200, -2200. Each walk ends at
// the last neighbour, on coming back to this tab, or after kMaxTabs steps.
void AdjustElementPlace::LineUpNeighbours() {
  float w = ScreenWidthInUnits();
  float x = PanelX() + w;
  int n = 0;
  for (AdjustElementPlace* r = rightCanvas.Get(); r && r != this && n < kMaxTabs; r = r->rightCanvas.Get(), ++n) {
    r->SetPanelX(x);
    x += w;
  }
  x = PanelX() - w;
  n = 0;
  for (AdjustElementPlace* l = leftCanvas.Get(); l && l != this && n < kMaxTabs; l = l->leftCanvas.Get(), ++n) {
    l->SetPanelX(x);
    x -= w;
  }
}

// Makes this the selected tab. The call is ignored during the starting tutorial and when the tab
// is already selected, so callers that depend on it must check amISelected afterwards. Pass true
// to let the panel continue from where a swipe left it, false to bring it in from the side.
void AdjustElementPlace::SelectThis(bool fromCurrentPosition) {
  GameEngine* engine = run::Engine();
  if ((engine && engine->startingTutorial) || amISelected) return;
  // Opening the levels area is what the arrow asks for, so the arrow goes away and the tutorial is
  // told to skip.
  if (myType == MenuItems::Levels && tutorialArrow && tutorialArrow->ActiveSelf()) {
    tutorialArrow->SetActive(false);
    if (GameObject* tutorial = tutorialScript.Get()) tutorial->SendMessage("Skip");
  }
  // The area comes in from the side the player moved toward.
  bool fromRight = true;
  // The highlight still stands at the previous tab here, so this has to be read before
  // ChangePosition is sent. Without a highlight the panel comes from the right.
  if (const RectTransform* h = theHighlight ? theHighlight->GetComponent<RectTransform>() : nullptr; h && rectTransform) {
    fromRight = h->AnchoredPosition().x < rectTransform->AnchoredPosition().x;
  }
  amISelected = true;
  // Must come before the neighbours are aligned, as they read this tab's new edges.
  SlideTab(originalPos.x, selectedWidth);
  // These two calls also deselect the other tabs along the links, which leaves this one as the
  // strip's selection by the time the highlight asks for it.
  if (AdjustElementPlace* r = rightCanvas.Get()) r->AlignToLeftSide();
  if (AdjustElementPlace* l = leftCanvas.Get()) l->AlignToRightSide();
  float w = ScreenWidthInUnits();
  screens::Show(theCanvasToOpen.Get(), true);
  SlidePanel(fromCurrentPosition ? PanelX() : fromRight ? w : -w, 0);
  if (GameObject* highlight = theHighlight.Get()) highlight->SendMessage("ChangePosition");
  if (AdjustMenuIcon* icon = theIconScript.Get()) {
    // The drop is a share of the canvas height, so it looks the same on different screen sizes.
    float drop = kIconDrop * screens::CanvasUnitsOnScreen(gameObject()).y;
    icon->Emphasise(kSelectedIconScale, drop, moveInstantly ? 0 : TimeToMove);
  }
  if (GameObject* themes = levelThemeObject.Get()) themes->SetActive(myType == MenuItems::Levels);
  if (engine) engine->activeMainMenuItem = static_cast<int32_t>(myType);
}

// Reached for each tab along the links when another is selected, so the paint reset is limited to
// the tab that really was selected.
void AdjustElementPlace::Deselect() {
  if (amISelected) {
    // A paint job tried on in the garage goes back when the player leaves the area.
    for (GameObject* paint : gameObject().world().FindAllWithTag("paintsetting")) paint->SendMessage("HideShopItem");
  }
  amISelected = false;
  // From now on the newly selected tab places this panel, and an old slide must not compete with
  // it.
  panelMoving_ = false;
  // Selection can change in the middle of a drag; without this the scroll lists would stay
  // switched off.
  if (ButtonDown) EndGesture();
  if (AdjustMenuIcon* icon = theIconScript.Get()) icon->Restore(moveInstantly ? 0 : TimeToMove);
}

// For tabs left of the selection: puts this tab's right edge on its right neighbour's left edge.
// With that edge at 400, a basic width of 100 and pivot 0.5, x becomes 350. The tab's own target
// is set before the call moves on, because the next one to the left reads it.
void AdjustElementPlace::AlignToRightSide() {
  Deselect();
  if (const AdjustElementPlace* r = rightCanvas.Get()) {
    float pivot = rectTransform ? rectTransform->pivot.x : 0.5f;
    SlideTab(r->LeftEdge() - (1 - pivot) * basicWidth, basicWidth);
  }
  if (AdjustElementPlace* l = leftCanvas.Get()) l->AlignToRightSide();
}

// The mirror image for tabs right of the selection: with the left neighbour's right edge at 400,
// the same width and pivot give x 450.
void AdjustElementPlace::AlignToLeftSide() {
  Deselect();
  if (const AdjustElementPlace* l = leftCanvas.Get()) {
    float pivot = rectTransform ? rectTransform->pivot.x : 0.5f;
    SlideTab(l->RightEdge() + pivot * basicWidth, basicWidth);
  }
  if (AdjustElementPlace* r = rightCanvas.Get()) r->AlignToLeftSide();
}

// Turns touch or mouse into one form. The first touch takes priority, and the mouse is read just
// when nothing touches the screen. A cancelled touch counts as a release, so a gesture cannot be
// left open by it.
AdjustElementPlace::Pointer AdjustElementPlace::ReadPointer() {
  Pointer p;
  if (Input::TouchCount() > 0) {
    const Touch& t = Input::GetTouch(0);
    p.position = t.position;
    p.down = t.phase == TouchPhase::Began;
    p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    p.held = !p.up;
    return p;
  }
  p.position = Input::MousePosition();
  p.down = Input::GetMouseButtonDown(0);
  p.held = Input::GetMouseButton(0);
  p.up = Input::GetMouseButtonUp(0);
  return p;
}

bool AdjustElementPlace::SwipesBlocked() const {
  const GameEngine* engine = run::Engine();
  if (engine && (engine->showingUpgradeTutorial || engine->showingArenaTutorial)) return true;
  return GameData::data && GameData::data->doNotMoveTheMainCanvas;
}

// Keeps lists from scrolling up and down while the panel is being dragged sideways.
void AdjustElementPlace::LockScrollLists(bool locked) {
  for (const Ref<ScrollRect>& list : verticalScrollRects) {
    if (ScrollRect* s = list.Get()) s->SetEnabled(!locked);
  }
}

// Leaves the panel where it is; callers follow with Settle when it has to come to rest.
void AdjustElementPlace::EndGesture() {
  ButtonDown = false;
  LockScrollLists(false);
}

// Follows one press from start to release. The first clear movement decides its direction, and
// that choice holds until the next press: sideways drags the panel, up or down leaves the gesture
// to the scroll lists.
void AdjustElementPlace::Swipe() {
  Pointer p = ReadPointer();
  float top = kSwipeTop * Canvas::ScreenSize().y;
  // A press that starts at or above the kSwipeTop share of the screen height is not a swipe.
  if (p.down && !ButtonDown && p.position.y < top) {
    ButtonDown = true;
    // Setting the previous position to the press makes the first difference zero, so the panel
    // does not jump.
    startXPos = prevXPos = p.position.x;
    startYPos = prevYPos = p.position.y;
    hasDraggedHorizontallyFirst = hasDraggedVerticallyFirst = false;
    prevMoveX = 0;
  }
  if (!ButtonDown) return;
  float dx = p.position.x - prevXPos, dy = p.position.y - prevYPos;
  prevXPos = p.position.x;
  prevYPos = p.position.y;
  bool below = p.position.y < top;
  // A step of 5 across and 2 up counts as sideways; equal steps count as vertical. Once sideways,
  // the drag goes on even above the top limit.
  if (hasDraggedHorizontallyFirst || (below && !hasDraggedVerticallyFirst && std::abs(dx) > std::abs(dy))) {
    hasDraggedHorizontallyFirst = true;
    LockScrollLists(true);
    Vector2 travel{p.position.x - startXPos, p.position.y - startYPos};
    // The lists are locked at once, but the panel waits until the pointer is more than kDragStart
    // pixels from the press, so a shaky tap does not move it.
    if (travel.Magnitude() > kDragStart && dx != 0) {
      // Converts pixels to canvas units: on a screen 2000 pixels and 1000 units wide, a 40 pixel
      // move shifts the panel by 20. The lower bound of 1 avoids dividing by zero.
      float unitsPerPixel = ScreenWidthInUnits() / std::max(1.0f, Canvas::ScreenSize().x);
      MoveTheAttachedCanvasBy(dx * unitsPerPixel);
      // The last sideways step is kept because Settle uses its sign to tell a flick onward from a
      // pull back.
      prevMoveX = dx;
    }
  } else if (below && dy != 0) {
    hasDraggedVerticallyFirst = true;
  }
  if (!p.up) return;
  // Wherever the pointer is let go, a panel that was pulled aside settles.
  EndGesture();
  Settle();
}

// Chooses where a released panel goes. With a width of 1000, a panel at -600 hands over to the
// right neighbour. At -150 it does so just if the last step was to the left; after a step to the
// right it slides back. The left neighbour works the same way with the signs turned.
void AdjustElementPlace::Settle() {
  float w = ScreenWidthInUnits(), x = PanelX();
  AdjustElementPlace* next = nullptr;
  if (x < -0.5f * w || (x < -0.1f * w && prevMoveX < 0)) {
    next = rightCanvas.Get();
  } else if (x > 0.5f * w || (x > 0.1f * w && prevMoveX > 0)) {
    next = leftCanvas.Get();
  }
  if (next) next->SelectThis(true);
  // SelectThis can refuse, and there may be no neighbour on that side; in both cases this panel
  // returns to 0.
  if (!next || !next->amISelected) SlidePanel(x, 0);
}

void AdjustElementPlace::Update() {
  if (Image* image = baseImage.Get()) {
    const std::string& sprite = amISelected ? wide : narrow;
    if (!sprite.empty()) image->sprite = sprite;
  }
  // Comes before the selection check because tabs that lost the selection are still sliding to
  // their narrow place.
  AdvanceTab();
  if (!amISelected) return;
  if (!SwipesBlocked()) {
    Swipe();
  } else if (ButtonDown) {
    // When a tutorial or the game data blocks swipes in the middle of a drag, the drag ends as if
    // let go, so the panel does not hang halfway.
    EndGesture();
    Settle();
  }
  // A swipe may have handed the selection on.
  if (!amISelected) return;
  AdvancePanel();
  // Runs after the panel has moved, so the neighbours follow its position from this same frame.
  LineUpNeighbours();
}

// AdjustMenuIcon

void AdjustMenuIcon::Describe(TypeBuilder<AdjustMenuIcon>& t) { t.Field("theParent", &AdjustMenuIcon::theParent); }

// Records the resting scale and position before a selection can change them; Emphasise and Restore
// both work from these.
void AdjustMenuIcon::Awake() {
  if (!rectTransform) rectTransform = GetComponent<RectTransform>();
  if (!theParent && transform().Parent()) theParent = &transform().Parent()->gameObject();
  if (!theElementScript && theParent) theElementScript = theParent->GetComponent<AdjustElementPlace>();
  startScale = transform().localScale;
  if (RectTransform* rt = rectTransform.Get()) restPosition_ = rt->AnchoredPosition();
}

// Measured from the resting values, so repeated calls do not add up. With a scale of 1.2 and a
// drop of 10 the icon ends at 1.2 times its first size, 10 units below its rest.
void AdjustMenuIcon::Emphasise(float scale, float drop, float seconds) {
  MoveTo(startScale * scale, restPosition_ - Vector2{0, drop}, seconds);
}

void AdjustMenuIcon::Restore(float seconds) { MoveTo(startScale, restPosition_, seconds); }

void AdjustMenuIcon::MoveTo(Vector3 scale, Vector2 position, float seconds) {
  if (seconds <= 0) {
    // A tween still running would go on moving the icon away from the values set here.
    Tween::Stop(&gameObject());
    transform().localScale = scale;
    if (RectTransform* rt = rectTransform.Get()) rt->SetAnchoredPosition(position);
    return;
  }
  // Both tweens copy these settings, so size and place finish together. Ignoring the time scale
  // matches the tabs' use of unscaled time.
  TweenArgs args = TweenArgs{}.Time(seconds).Ease(kSlideEase).IgnoreTimeScale();
  Tween::ScaleTo(&gameObject(), TweenArgs(args).Scale(scale));
  Tween::MoveTo(&gameObject(), TweenArgs(args).Position({position.x, position.y, transform().localPosition.z}).IsLocal());
}

// MenuTabHighlight

void MenuTabHighlight::Describe(TypeBuilder<MenuTabHighlight>& t) {
  t.Field("strip", &MenuTabHighlight::strip)
      .Field("TimeToMove", &MenuTabHighlight::TimeToMove)
      .Message("ChangePosition", &MenuTabHighlight::ChangePosition);
}

void MenuTabHighlight::Awake() {
  if (!strip) strip = gameObject().GetComponentInParent<ControlCanvasHandler>();
}

// Aims at the selected tab's target position and width, not its current ones, since that tab has
// just begun to slide. SelectThis therefore sends this after it has set its own target.
void MenuTabHighlight::ChangePosition() {
  const AdjustElementPlace* tab = strip ? strip->Selected() : nullptr;
  auto* rt = GetComponent<RectTransform>();
  if (!tab || !rt) return;
  from_ = {rt->AnchoredPosition().x, rt->sizeDelta.x};
  to_ = {tab->TargetX(), tab->TargetWidth()};
  time_ = 0;
  // Jumps together with the tab during the first moments of the scene, or when there is no
  // duration to divide by.
  moving_ = !tab->moveInstantly && TimeToMove > 0;
  if (moving_) return;
  rt->SetAnchoredPosition({to_.x, rt->AnchoredPosition().y});
  rt->sizeDelta.x = to_.y;
}

// Carries out the slide that ChangePosition set up and rests once the time is used up.
void MenuTabHighlight::Update() {
  auto* rt = GetComponent<RectTransform>();
  if (!moving_ || !rt) return;
  time_ += Time::UnscaledDeltaTime();
  float t = time_ / TimeToMove;
  rt->SetAnchoredPosition({Step(from_.x, to_.x, t), rt->AnchoredPosition().y});
  rt->sizeDelta.x = Step(from_.y, to_.y, t);
  if (t >= 1) moving_ = false;
}

}  // namespace zx
