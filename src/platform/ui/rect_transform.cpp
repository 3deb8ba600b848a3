/*
 * Resolves widget rectangles and their mapping to the screen, and holds the canvas scaling this
 * rests on. LocalRect and ToScreen climb the parent chain until IsRoot stops them at an object
 * that takes the whole screen, divided by its canvas's scale factor, then work back down through
 * LocalRectIn and ToScreenIn. Nothing is cached, so a changed anchor, position or screen size
 * shows in the next call.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"

namespace zx {

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  // A map flattened by a zero scale has no inverse; the identity is returned instead of dividing
  // by zero.
  if (std::abs(det) < 1e-12f) return {};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// The determinant is the factor by which areas grow, so its root is a mean length scale: 2 by 8
// gives 4.
float Affine2::UniformScale() const { return std::sqrt(std::abs(a * d - b * c)); }

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

Vector2 RectTransform::AnchoredPosition() const {
  const Vector3& p = transform().localPosition;
  return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  Vector3& local = transform().localPosition;
  local.x = p.x;
  local.y = p.y;
}

RectTransform* RectTransform::ParentRect() const {
  Transform* parent = transform().Parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

namespace {

// A canvas nested under another canvas is laid out like an ordinary widget. The first test also
// guarantees that Parent() is not null in the second.
bool IsRoot(const RectTransform& rt) {
  if (!rt.ParentRect()) return true;
  return rt.GetComponent<Canvas>() && !Canvas::RootOf(rt.transform().Parent()->gameObject());
}

}  // namespace

Rect RectTransform::LocalRect() const {
  if (IsRoot(*this)) {
    Canvas* canvas = GetComponent<Canvas>();
    float s = canvas ? canvas->ScaleFactor() : 1.0f;
    Vector2 screen = Canvas::ScreenSize();
    // The root's corner is its origin, whatever its pivot; its anchors and sizeDelta play no part.
    return {0, 0, screen.x / s, screen.y / s};
  }
  return LocalRectIn(ParentRect()->LocalRect());
}

Rect RectTransform::LocalRectIn(const Rect& parent) const {
  // Anchors 0 to 1 in a parent 400 wide with a sizeDelta of -20 give 380, and a centred pivot puts
  // the left edge at -190.
  float w = (anchorMax.x - anchorMin.x) * parent.w + sizeDelta.x;
  float h = (anchorMax.y - anchorMin.y) * parent.h + sizeDelta.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

Affine2 RectTransform::ToScreen() const {
  if (IsRoot(*this)) {
    Canvas* canvas = GetComponent<Canvas>();
    float s = canvas ? canvas->ScaleFactor() : 1.0f;
    return {s, 0, 0, s, 0, 0};
  }
  RectTransform* parent = ParentRect();
  return ToScreenIn(parent->ToScreen(), parent->LocalRect());
}

Affine2 RectTransform::ToScreenIn(const Affine2& parentToScreen, const Rect& pr) const {
  Vector2 anchorLo{pr.x + anchorMin.x * pr.w, pr.y + anchorMin.y * pr.h};
  Vector2 anchorHi{pr.x + anchorMax.x * pr.w, pr.y + anchorMax.y * pr.h};
  // The pivot's place between the anchors, in the parent's own space: pr.x -200 and pr.w 400 with
  // anchors 0.25 and 0.75 span -100 to 100, so pivot 1 and position 5 give 105.
  Vector2 at = anchorLo + Vector2{(anchorHi.x - anchorLo.x) * pivot.x, (anchorHi.y - anchorLo.y) * pivot.y} + AnchoredPosition();
  const Transform& t = transform();
  float angle = t.localRotation.EulerAngles().z * mathf::kDeg2Rad;
  float cs = std::cos(angle), sn = std::sin(angle);
  float sx = t.localScale.x, sy = t.localScale.y;
  // Scales first, then rotates. Both turn around the pivot because it is the origin of the
  // widget's own space.
  Affine2 local{cs * sx, sn * sx, -sn * sy, cs * sy, at.x, at.y};
  return parentToScreen * local;
}

Rect RectTransform::ScreenRect() const { return ScreenBounds(ToScreen(), LocalRect()); }

Rect RectTransform::ScreenBounds(const Affine2& m, const Rect& r) {
  Vector2 corners[] = {m.Apply({r.x, r.y}), m.Apply({r.XMax(), r.y}), m.Apply({r.x, r.YMax()}), m.Apply({r.XMax(), r.YMax()})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (Vector2 c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const { return Contains(ToScreen(), LocalRect(), p); }

bool RectTransform::Contains(const Affine2& toScreen, const Rect& r, Vector2 p) {
  // Taking the point back into the widget's space tests a rotated widget by its true outline, not
  // by its wider screen bounds. Right and top edges are excluded, so neighbours that touch do not
  // both claim a point.
  Vector2 local = toScreen.Inverse().Apply(p);
  return local.x >= r.x && local.x < r.XMax() && local.y >= r.y && local.y < r.YMax();
}

void RectTransform::SetSize(Vector2 size) {
  RectTransform* parent = ParentRect();
  Rect pr = parent ? parent->LocalRect() : Rect{};
  // LocalRectIn solved for sizeDelta, with the anchors left as they are: 380 wide under anchors 0
  // to 1 in a parent of 400 stores -20. Without a parent rectangle the size is stored as given.
  sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * pr.w, size.y - (anchorMax.y - anchorMin.y) * pr.h};
}

namespace {
Vector2 gScreen{0, 0};
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("sortOrder", &Canvas::sortOrder)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

// Half the reference width at full reference height, 960x1080 against 1920x1080, gives logarithms
// -1 and 0 and a scale of 0.5, so the root becomes 1920x2160 units.
float Canvas::ScaleFactor() const {
  Vector2 screen = ScreenSize();
  // The logarithms need positive sizes, and a scale of 1 keeps the divisions in LocalRect finite.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float lw = std::log2(screen.x / referenceResolution.x), lh = std::log2(screen.y / referenceResolution.y);
  float m = mathf::Clamp01(matchWidthOrHeight);
  // A window narrower (or flatter) than the reference still shows the whole layout: cut at the
  // sides, the buttons there could not be reached.
  return std::exp2(std::min(lw + (lh - lw) * m, std::min(lw, lh)));
}

Vector2 Canvas::ScreenSize() { return gScreen.x > 0 ? gScreen : Vector2{1920, 1080}; }
void Canvas::SetScreenSize(Vector2 pixels) { gScreen = pixels; }

Canvas* Canvas::RootOf(const GameObject& obj) {
  Canvas* root = nullptr;
  for (const Transform* t = &obj.transform(); t; t = t->Parent()) {
    // Overwritten on the way up, so the topmost canvas wins, not the nearest; obj itself counts
    // too.
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  }
  return root;
}

}  // namespace zx
