/*
 * Lays out a group's children in a row, a column or a grid. An Arrange override collects them with
 * Children(), measures them against the space inside the padding, resizes the group through Fit
 * when fitContent is set, then gives Place a corner and a size for each child. Offsets are worked
 * out with y growing downwards from the group's top left, and Place turns them into anchored
 * positions, where y grows upwards.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"

namespace zx {

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& t) {
  t.Field("padding", &LayoutGroup::padding)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("childForceExpand", &LayoutGroup::childForceExpand)
      .Field("fitContent", &LayoutGroup::fitContent);
}

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
  t.Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("cellSpacing", &GridLayoutGroup::cellSpacing)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

// Inactive children take no slot, and the order under the parent is the order of placement.
std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform().Children()) {
    if (!child->gameObject().ActiveSelf()) continue;
    if (auto* rt = child->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

void LayoutGroup::Place(RectTransform& child, float x, float y, Vector2 size) {
  // With both anchors on one point their span is zero, so sizeDelta is the size itself. The
  // position is that of the pivot: x 10, y 20, size 100x40 and a centred pivot give (60, -40).
  child.anchorMin = child.anchorMax = {0, 1};
  child.sizeDelta = size;
  child.SetAnchoredPosition({x + child.pivot.x * size.x, -y - (1 - child.pivot.y) * size.y});
}

namespace {

// Offset of a run `used` long in `space` for alignment part 0 (start), 1 (middle), 2 (end).
float Align(int part, float space, float used) { return part == 0 ? 0 : part == 1 ? (space - used) * 0.5f : space - used; }

// Sets the group's length along one axis, keeping its top (vertical) or left edge.
void Fit(RectTransform& rt, bool vertical, float length) {
  // Growing the height from 100 to 160 with pivot.y 0.5 lowers the pivot by 30, so the top edge
  // stays where it was.
  Vector2 size = rt.Size();
  Vector2 pos = rt.AnchoredPosition();
  if (vertical) {
    pos.y -= (length - size.y) * (1 - rt.pivot.y);
    size.y = length;
  } else {
    pos.x += (length - size.x) * rt.pivot.x;
    size.x = length;
  }
  rt.SetSize(size);
  rt.SetAnchoredPosition(pos);
}

void ArrangeLine(LayoutGroup& g, const std::vector<RectTransform*>& children, bool vertical) {
  RectTransform* own = g.GetComponent<RectTransform>();
  if (!own || children.empty()) return;
  Rect r = own->LocalRect();
  float innerW = r.w - g.padding.left - g.padding.right, innerH = r.h - g.padding.top - g.padding.bottom;
  float mainSpace = vertical ? innerH : innerW, crossSpace = vertical ? innerW : innerH;
  auto n = static_cast<float>(children.size());
  std::vector<Vector2> sizes;
  float used = g.spacing * (n - 1);
  for (RectTransform* c : children) {
    // Read through the child's current anchors. Place then stores this as a plain sizeDelta, so
    // the next pass reads the same size back.
    Vector2 s = c->Size();
    if (g.childForceExpand) {
      // A length of 320 with three children and a spacing of 10 gives (320 - 20) / 3 = 100 each.
      float share = (mainSpace - g.spacing * (n - 1)) / n;
      s = vertical ? Vector2{crossSpace, share} : Vector2{share, crossSpace};
    }
    used += vertical ? s.y : s.x;
    sizes.push_back(s);
  }
  int a = static_cast<int>(g.childAlignment);
  // TextAnchor runs row by row, three to a row: LowerCenter is 7, so 7 / 3 = 2 is the bottom and 7
  // % 3 = 1 the centre.
  int mainPart = vertical ? a / 3 : a % 3, crossPart = vertical ? a % 3 : a / 3;
  if (g.fitContent) {
    Fit(*own, vertical, used + (vertical ? g.padding.top + g.padding.bottom : g.padding.left + g.padding.right));
    // The run now fills the group exactly, so the offset along it becomes 0.
    mainSpace = used;
  }
  float at = Align(mainPart, mainSpace, used);
  for (size_t i = 0; i < children.size(); ++i) {
    Vector2 s = sizes[i];
    float cross = Align(crossPart, crossSpace, vertical ? s.x : s.y);
    float x = g.padding.left + (vertical ? cross : at), y = g.padding.top + (vertical ? at : cross);
    LayoutGroup::Place(*children[i], x, y, s);
    at += (vertical ? s.y : s.x) + g.spacing;
  }
}

}  // namespace

void HorizontalLayoutGroup::Arrange() { ArrangeLine(*this, Children(), false); }
void VerticalLayoutGroup::Arrange() { ArrangeLine(*this, Children(), true); }

void GridLayoutGroup::Arrange() {
  RectTransform* own = GetComponent<RectTransform>();
  std::vector<RectTransform*> children = Children();
  if (!own || children.empty()) return;
  Rect r = own->LocalRect();
  float innerW = r.w - padding.left - padding.right;
  // n cells have n - 1 gaps, hence the one spacing added to the width: 320 with cells of 100 and
  // gaps of 10 gives 330 / 110 = 3 columns.
  int columns = constraintCount > 0 ? constraintCount
                                    : std::max(1, static_cast<int>(std::floor((innerW + cellSpacing.x) / (cellSize.x + cellSpacing.x))));
  int count = static_cast<int>(children.size());
  int rows = (count + columns - 1) / columns;
  // Fewer children than columns are aligned by the width they really take.
  float usedW = static_cast<float>(std::min(columns, count)) * (cellSize.x + cellSpacing.x) - cellSpacing.x;
  float usedH = static_cast<float>(rows) * (cellSize.y + cellSpacing.y) - cellSpacing.y;
  if (fitContent) Fit(*own, true, usedH + padding.top + padding.bottom);
  // Fit may have changed the height, which the vertical alignment below needs; the width is
  // untouched, so innerW still holds.
  r = own->LocalRect();
  int a = static_cast<int>(childAlignment);
  float x0 = padding.left + Align(a % 3, innerW, usedW);
  float y0 = padding.top + Align(a / 3, r.h - padding.top - padding.bottom, usedH);
  for (int i = 0; i < count; ++i) {
    float x = x0 + static_cast<float>(i % columns) * (cellSize.x + cellSpacing.x);
    float y = y0 + static_cast<float>(i / columns) * (cellSize.y + cellSpacing.y);
    Place(*children[static_cast<size_t>(i)], x, y, cellSize);
  }
}

}  // namespace zx
