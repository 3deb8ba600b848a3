/*
 * Runs a strip of theme tabs and the highlight that marks the chosen one. Selecting a tab widens
 * it, then sends a message outwards through the left and right attachments; each tab reached gives
 * up its own selection, closes its canvas and lines up against the neighbour nearer the selected
 * tab. The strip handler turns an index into such a selection. The highlight works separately,
 * reading the chosen theme from LevelSelect every frame. Positions that cross between parents go
 * through screen pixels and are scaled back to the parent's units.
 */
#include "levels/level_select_tabs.h"

#include <cmath>

#include "levels/level_select.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace zx {

namespace {

void Show(GameObject* obj, bool shown) {
  if (obj && obj->ActiveSelf() != shown) obj->SetActive(shown);
}

RectTransform* RectOf(const Ref<GameObject>& obj) { return obj ? obj->GetComponent<RectTransform>() : nullptr; }

float PivotScreenX(const RectTransform& rt) { return rt.ToScreen().Apply({0, 0}).x; }

// Screen pixels per unit of the space the rectangle's anchored position is in.
float ParentScale(const RectTransform& rt) {
  const RectTransform* parent = rt.ParentRect();
  float k = parent ? parent->ToScreen().UniformScale() : 1.0f;
  // ParentScale is used as a divisor, so a collapsed parent with scale 0 counts as 1.
  return k > 0 ? k : 1.0f;
}

void MovePivotToScreenX(RectTransform& rt, float x) {
  Vector2 p = rt.AnchoredPosition();
  // The distance is measured in pixels but applied in parent units: at a parent scale of 2, a
  // pivot 100 pixels short moves by 50.
  p.x += (x - PivotScreenX(rt)) / ParentScale(rt);
  rt.SetAnchoredPosition(p);
}

float ScreenWidthInParentUnits(const RectTransform& rt) { return Canvas::ScreenSize().x / ParentScale(rt); }

}  // namespace

void AdjustLevelSelectElement::Describe(TypeBuilder<AdjustLevelSelectElement>& t) {
  t.Field("myType", &AdjustLevelSelectElement::myType)
      .Field("amISelected", &AdjustLevelSelectElement::amISelected)
      .Field("basicWidth", &AdjustLevelSelectElement::basicWidth)
      .Field("rightAttachment", &AdjustLevelSelectElement::rightAttachment)
      .Field("leftAttachment", &AdjustLevelSelectElement::leftAttachment)
      .Field("theHighlight", &AdjustLevelSelectElement::theHighlight)
      .Field("theIcon", &AdjustLevelSelectElement::theIcon)
      .Field("theCanvasToOpen", &AdjustLevelSelectElement::theCanvasToOpen)
      .Field("themeCanvas", &AdjustLevelSelectElement::themeCanvas)
      .Message("SelectThis", &AdjustLevelSelectElement::SelectThis)
      .Message("AlignToRightSide", &AdjustLevelSelectElement::AlignToRightSide)
      .Message("AlignToLeftSide", &AdjustLevelSelectElement::AlignToLeftSide);
}

void AdjustLevelSelectElement::Start() {
  std::string type(EnumName(myType));
  dismissView_ = "dismissview" + type;
  enableView_ = "enableview" + type;
  basicWidth = 80;
  Show(theCanvasToOpen.Get(), false);
}

void AdjustLevelSelectElement::SetWidth(float width) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  rt->SetSize({width, rt->Size().y});
}

void AdjustLevelSelectElement::SelectThis() {
  // Selecting the selected tab again neither realigns the strip nor reopens the canvas.
  if (amISelected) return;
  amISelected = true;
  // The new width must be set before the neighbours are told, because they place themselves
  // against this tab's edges. The tab on the right aligns to its left side, and the other way
  // round.
  SetWidth(kSelectedWidth);
  if (GameObject* right = rightAttachment.Get()) right->SendMessage("AlignToLeftSide");
  if (GameObject* left = leftAttachment.Get()) left->SendMessage("AlignToRightSide");
  OpenAttachedCanvas();
  if (GameObject* highlight = theHighlight.Get()) highlight->SendMessage("ChangePosition");
}

void AdjustLevelSelectElement::DismissSelection() {
  amISelected = false;
  Show(theCanvasToOpen.Get(), false);
  SetWidth(basicWidth);
}

void AdjustLevelSelectElement::OpenAttachedCanvas() {
  GameObject* canvas = theCanvasToOpen.Get();
  if (!canvas) return;
  Show(canvas, true);
  auto* rt = canvas->GetComponent<RectTransform>();
  RectTransform* parent = rt ? rt->ParentRect() : nullptr;
  if (!parent) return;
  // The target lies half a screen left of the parent's centre. With the parent centred on a 1920
  // pixel screen that is 960 - 960 = 0, so the canvas pivot lands on the screen's left edge.
  MovePivotToScreenX(*rt, parent->ScreenRect().Center().x - 0.5f * Canvas::ScreenSize().x);
}

void AdjustLevelSelectElement::AlignToRightSide() {
  // Comes first because it restores the basic width, which the placement below uses.
  DismissSelection();
  RectTransform* own = GetComponent<RectTransform>();
  RectTransform* right = RectOf(rightAttachment);
  if (own && right) {
    Vector2 p = own->AnchoredPosition();
    // Comparing anchored positions directly works only while neighbouring tabs share a parent and
    // the same anchors.
    float rightEdge = right->AnchoredPosition().x - right->pivot.x * right->Size().x;
    p.x = rightEdge - (1 - own->pivot.x) * own->Size().x;
    own->SetAnchoredPosition(p);
  }
  // Passed on only after this tab has its final place, since the next one measures from it. The
  // walk ends at the tab without a left attachment.
  if (GameObject* left = leftAttachment.Get()) left->SendMessage("AlignToRightSide");
}

void AdjustLevelSelectElement::AlignToLeftSide() {
  DismissSelection();
  RectTransform* own = GetComponent<RectTransform>();
  RectTransform* left = RectOf(leftAttachment);
  if (own && left) {
    Vector2 p = own->AnchoredPosition();
    // With centred pivots, a selected tab at 0 and 100 wide has its right edge at 50. An 80 wide
    // neighbour then goes to 50 + 40 = 90, and the next one to 130 + 40 = 170.
    float leftEdge = left->AnchoredPosition().x + (1 - left->pivot.x) * left->Size().x;
    p.x = leftEdge + own->pivot.x * own->Size().x;
    own->SetAnchoredPosition(p);
  }
  if (GameObject* right = rightAttachment.Get()) right->SendMessage("AlignToLeftSide");
}

void AdjustLevelSelectElement::Update() {
  RectTransform* rt = RectOf(theCanvasToOpen);
  if (!rt) return;
  float x = rt->AnchoredPosition().x;
  float w = ScreenWidthInParentUnits(*rt);
  auto at = [](float a, float b) { return std::abs(a - b) < 0.5f; };
  // The canvas counts as at rest when it is within half a unit of the middle or of one screen
  // width to either side.
  bool arrived = at(x, 0) || at(x, -w) || at(x, w);
  bool wasThere = at(prevX, 0) || at(prevX, -w) || at(prevX, w);
  // Fires once per arrival: with w at 800, a move from 700 to 799.8 sends the message, and the
  // next frame is already "there". A jump from one resting place to another within a single frame
  // sends nothing.
  if (amISelected && arrived && !wasThere) {
    if (GameObject* highlight = theHighlight.Get()) highlight->SendMessage("ChangePosition");
  }
  // Tracked for unselected tabs too, so selecting one whose canvas already rests is not taken for
  // an arrival.
  prevX = x;
}

void ThemeControlHandler::Describe(TypeBuilder<ThemeControlHandler>& t) {
  t.Field("controlButtons", &ThemeControlHandler::controlButtons)
      .Message("SelectControl", &ThemeControlHandler::SelectControl);
}

void ThemeControlHandler::Start() {
  controlScripts.clear();
  for (const Ref<GameObject>& button : controlButtons) {
    // A button that is empty or has no tab script still gets an entry, which keeps the indices of
    // both lists equal.
    controlScripts.emplace_back(button ? button->GetComponent<AdjustLevelSelectElement>() : nullptr);
  }
}

void ThemeControlHandler::SelectControl(int index) {
  // Before Start the script list is empty, so any index is ignored.
  if (index < 0 || index >= static_cast<int>(controlScripts.size())) return;
  if (AdjustLevelSelectElement* tab = controlScripts[static_cast<size_t>(index)].Get()) tab->SelectThis();
}

void SelectedThemeButtonHighlight::Describe(TypeBuilder<SelectedThemeButtonHighlight>& t) {
  t.Field("theButtons", &SelectedThemeButtonHighlight::theButtons)
      .Field("theImg", &SelectedThemeButtonHighlight::theImg)
      .Field("fadingUp", &SelectedThemeButtonHighlight::fadingUp);
}

void SelectedThemeButtonHighlight::Start() {
  if (!theImg) theImg = GetComponent<Image>();
  if (Image* img = theImg.Get()) img->color.a = kLowAlpha;
}

bool SelectedThemeButtonHighlight::StripCentred() const {
  RectTransform* strip = RectOf(theButtons);
  if (!strip) return false;
  // The screen the strip belongs to is at rest, not sliding in or swiped aside.
  const RectTransform* screen = LevelSelect::Instance ? LevelSelect::Instance->GetComponent<RectTransform>() : strip;
  // The strip itself is measured when there is no LevelSelect or it has no rectangle.
  if (!screen) screen = strip;
  float offset = screen->ScreenRect().Center().x - 0.5f * Canvas::ScreenSize().x;
  // The tolerance is in canvas units and the offset in pixels, so it is scaled up: 0.1 at scale 2
  // allows 0.2 pixels.
  return std::abs(offset) <= kCentredWithin * screen->ToScreen().UniformScale();
}

void SelectedThemeButtonHighlight::Pulse() {
  Image* img = theImg.Get();
  if (!img) return;
  float& a = img->color.a;
  if (fadingUp) {
    // Steps count frames, not time: 0.5 to 1 in steps of 0.02 takes about 25 frames. Clamping at
    // both ends stops rounding errors from building up.
    a += kAlphaStep;
    if (a >= 1) {
      a = 1;
      fadingUp = false;
    }
  } else {
    a -= kAlphaStep;
    if (a <= kLowAlpha) {
      a = kLowAlpha;
      fadingUp = true;
    }
  }
}

void SelectedThemeButtonHighlight::FollowTab() {
  const LevelSelect* select = LevelSelect::Instance;
  auto* own = GetComponent<RectTransform>();
  if (!select || !own) return;
  int chosen = select->selectedTheme;
  // With no valid choice the highlight stays where it was.
  if (chosen < 0 || chosen >= static_cast<int>(select->buttons.size())) return;
  if (RectTransform* tab = RectOf(select->buttons[static_cast<size_t>(chosen)])) {
    MovePivotToScreenX(*own, tab->ScreenRect().Center().x);
  }
}

void SelectedThemeButtonHighlight::Update() {
  // While the screen slides, the highlight keeps both its alpha and its anchored position.
  if (!StripCentred()) return;
  Pulse();
  FollowTab();
}

}  // namespace zx
