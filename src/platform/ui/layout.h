#pragma once

#include "platform/scene/component.h"
#include "platform/ui/graphic.h"

namespace zx {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// [left, right, top, bottom]
template <>
struct FieldCodec<Padding> {
  static Status Read(Padding& v, const Json& j, FieldContext& ctx) {
    float f[4];
    if (Status s = detail::ReadFloats(j, f, 4, ctx); !s) return s;
    v = {f[0], f[1], f[2], f[3]};
    return Status::Ok();
  }
  static Json Write(const Padding& v) { return Json::array({v.left, v.right, v.top, v.bottom}); }
};

// Places the active children of its object; the UI system runs it before every draw and
// pointer pass, parents first. Children are pinned at the top left of the group.
class LayoutGroup : public Component {
  ZX_COMPONENT(LayoutGroup, Component)
 public:
  Padding padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childForceExpand = false;  // stretch children to share the length and fill the breadth
  bool fitContent = false;        // grow or shrink the group to its children along its length

  static void Describe(TypeBuilder<LayoutGroup>& t);
  virtual void Arrange() {}
  // Puts a child's top left corner at (x, -y) from the group's top left.
  static void Place(RectTransform& child, float x, float y, Vector2 size);

 protected:
  std::vector<RectTransform*> Children() const;
};

class HorizontalLayoutGroup : public LayoutGroup {
  ZX_COMPONENT(HorizontalLayoutGroup, LayoutGroup)
 public:
  void Arrange() override;
};

class VerticalLayoutGroup : public LayoutGroup {
  ZX_COMPONENT(VerticalLayoutGroup, LayoutGroup)
 public:
  void Arrange() override;
};

// Cells of one size, filled row by row from the top left; constraintCount columns (0: as many
// as fit the width).
class GridLayoutGroup : public LayoutGroup {
  ZX_COMPONENT(GridLayoutGroup, LayoutGroup)
 public:
  Vector2 cellSize{100, 100};
  Vector2 cellSpacing{0, 0};
  int constraintCount = 0;

  static void Describe(TypeBuilder<GridLayoutGroup>& t);
  void Arrange() override;
};

}  // namespace zx
