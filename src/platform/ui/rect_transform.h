#pragma once

#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace zx {

// Axis-aligned rectangle, origin bottom left.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vector2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  float XMax() const { return x + w; }
  float YMax() const { return y + h; }
  bool operator==(const Rect&) const = default;
};

// 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine2 Inverse() const;
  float UniformScale() const;
};

// Places a widget inside its parent's rectangle. Anchors are fractions of the parent's
// rectangle; the anchored position (the object's local position x, y) moves the pivot from the
// anchor point; sizeDelta is what the size adds to the anchors' span. Local scale and the
// rotation about z apply around the pivot. Units are canvas units (1920x1080 reference).
class RectTransform : public Component {
  ZX_COMPONENT(RectTransform, Component)
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  static void Describe(TypeBuilder<RectTransform>& t);

  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // The rectangle in its own space: the pivot at the origin.
  Rect LocalRect() const;
  Vector2 Size() const { return {LocalRect().w, LocalRect().h}; }
  // Own space to screen pixels.
  Affine2 ToScreen() const;
  // Screen pixels, origin bottom left (bounds when rotated).
  Rect ScreenRect() const;
  bool ContainsScreenPoint(Vector2 p) const;
  // LocalRect and ToScreen from the parent's own, for walks down a tree that have them at hand.
  Rect LocalRectIn(const Rect& parentLocal) const;
  Affine2 ToScreenIn(const Affine2& parentToScreen, const Rect& parentLocal) const;
  // The screen bounds of `local` placed by `toScreen`, and whether it holds a screen point.
  static Rect ScreenBounds(const Affine2& toScreen, const Rect& local);
  static bool Contains(const Affine2& toScreen, const Rect& local, Vector2 p);
  // Sets the anchors to one point with the given size.
  void SetSize(Vector2 size);
  RectTransform* ParentRect() const;
};

}  // namespace zx
