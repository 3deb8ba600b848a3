/*
 * Moves a focus ring between widgets in answer to direction and confirm actions, and presses the
 * focused widget by sending it pointer events. BeforeUpdate drives each frame in a fixed order:
 * pointer use hides the ring, a focus that can no longer be reached is replaced, actions are
 * handled, and the ring object is placed last. Reachability is not stored; it is worked out afresh
 * by picking at a widget's centre. focused_, showing_ and history_ carry the state from frame to
 * frame.
 */
#include "platform/ui/focus.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace zx {

namespace {

constexpr size_t kHistory = 8;
// A move goes to widgets within about 63 degrees of its direction; the sideways distance
// counts double, so a widget straight ahead wins over a nearer one off to the side.
constexpr float kCone = 2.0f;
constexpr float kAcrossWeight = 2.0f;
constexpr int kSliderSteps = 10;

Vector2 Centre(const Selectable& s) {
  const RectTransform* rt = s.GetComponent<RectTransform>();
  return rt ? rt->ScreenRect().Center() : Vector2{};
}

// Anything but up, down and left counts as right. Handle deals with confirm before it calls Move,
// so confirm does not arrive here.
Vector2 Direction(Action a) {
  switch (a) {
    case Action::Up: return {0, 1};
    case Action::Down: return {0, -1};
    case Action::Left: return {-1, 0};
    default: return {1, 0};
  }
}

// The widget a press at the top graphic `g` goes to, as the UI system routes it.
Component* HandlerOf(const Graphic* g) {
  // A disabled handler is passed over and the walk goes on to its ancestors, so a press on a label
  // inside a button ends at the button.
  for (const Transform* t = g ? &g->transform() : nullptr; t; t = t->Parent()) {
    for (const auto& c : t->gameObject().Components()) {
      if (dynamic_cast<PointerHandler*>(c.get()) && c->Alive() && c->Enabled()) return c.get();
    }
  }
  return nullptr;
}

Graphic* PickAt(Vector2 p) {
  World* world = World::Current();
  if (!world) return nullptr;
  if (const UiSystem* ui = world->FindSystem<UiSystem>()) return ui->Pick(p);
  // A world without a UiSystem still gets an answer, from a temporary one.
  return UiSystem{}.Pick(p);
}

bool Typing(World& world) {
  for (InputField* f : world.FindObjectsOfType<InputField>()) {
    if (f->Focused()) return true;
  }
  return false;
}

// Where navigation starts on a screen: a widget marked to, else the topmost, then leftmost.
Selectable* Start(const std::vector<Selectable*>& reachable) {
  Selectable* best = nullptr;
  Vector2 at;
  for (Selectable* s : reachable) {
    if (s->GetComponent<FocusFirst>()) return s;
    Vector2 c = Centre(*s);
    // y grows upwards. Heights within one pixel count as the same row: after (500, 300), a widget
    // at (200, 299.5) wins for being further left, although it is slightly lower.
    if (!best || c.y > at.y + 1 || (std::abs(c.y - at.y) <= 1 && c.x < at.x)) {
      best = s;
      at = c;
    }
  }
  return best;
}

void Bar(UiBatch& batch, const Affine2& m, Rect r, Color color) {
  ShapeStyle style;
  style.cornerRadius = std::min(r.w, r.h) * 0.5f;
  batch.Shape(m, r, r, style, color);
}

// A frame of four bars `width` wide whose outer edge is `outer`.
void Frame(UiBatch& batch, const Affine2& m, Rect outer, float width, Color color) {
  Bar(batch, m, {outer.x, outer.YMax() - width, outer.w, width}, color);
  Bar(batch, m, {outer.x, outer.y, outer.w, width}, color);
  Bar(batch, m, {outer.x, outer.y, width, outer.h}, color);
  Bar(batch, m, {outer.XMax() - width, outer.y, width, outer.h}, color);
}

Rect Grown(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

}  // namespace

bool FocusNavigation::CanReach(const Selectable& s) {
  if (!s.Alive() || !s.Interactive() || !s.navigable) return false;
  const RectTransform* rt = s.GetComponent<RectTransform>();
  if (!rt) return false;
  Vector2 c = rt->ScreenRect().Center();
  Vector2 screen = Canvas::ScreenSize();
  if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y) return false;
  // The centre stands for the whole widget: if another widget's graphic is on top at that point,
  // this one is unreachable even when its edges are visible.
  return HandlerOf(PickAt(c)) == &s;
}

std::vector<Selectable*> FocusNavigation::Reachable(World& world) {
  std::vector<Selectable*> out;
  for (Selectable* s : world.FindObjectsOfType<Selectable>()) {
    if (CanReach(*s)) out.push_back(s);
  }
  return out;
}

bool FocusNavigation::Unused(Action a) {
  World* world = World::Current();
  const FocusNavigation* nav = world ? world->FindSystem<FocusNavigation>() : nullptr;
  if (!nav) return Input::GetActionDown(a);
  return nav->unused_[static_cast<size_t>(a)];
}

void FocusNavigation::Focus(Selectable* s) {
  focused_ = s;
  showing_ = s != nullptr;
  if (!s) return;
  // Removing the old entry first keeps each widget in the history once, and dead references go at
  // the same time. The newest is last, so the size limit drops the oldest from the front.
  std::erase_if(history_, [s](const Ref<Selectable>& h) { return h.Get() == s || !h; });
  history_.push_back(s);
  if (history_.size() > kHistory) history_.erase(history_.begin());
}

bool FocusNavigation::PointerUsed() {
  Vector2 mouse = Input::MousePosition();
  // lastMouse_ starts at -1, so the first call only records the position. Shifts of up to one
  // pixel are ignored as jitter.
  bool moved = lastMouse_.x >= 0 && (std::abs(mouse.x - lastMouse_.x) > 1 || std::abs(mouse.y - lastMouse_.y) > 1);
  lastMouse_ = mouse;
  return moved || Input::GetMouseButtonDown(0) || Input::TouchCount() > 0;
}

void FocusNavigation::KeepFocusReachable(World& world) {
  Selectable* f = focused_.Get();
  if (f && CanReach(*f)) return;
  // Back to where the ring was before (a dialog closed), else the start of what is on screen.
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if (Selectable* h = it->Get(); h && CanReach(*h)) {
      // Assigned directly, because Focus would also turn the ring on and reorder history_.
      focused_ = h;
      return;
    }
  }
  // While the ring is hidden nothing new is chosen, so the next action picks its start from the
  // widgets on screen at that time.
  focused_ = showing_ ? Start(Reachable(world)) : nullptr;
}

bool FocusNavigation::Move(Action a) {
  World* world = World::Current();
  Selectable* from = focused_.Get();
  if (!world || !from) return false;
  Vector2 origin = Centre(*from), dir = Direction(a);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : Reachable(*world)) {
    if (s == from) continue;
    Vector2 d = Centre(*s) - origin;
    float along = d.x * dir.x + d.y * dir.y;
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Going right from (100, 100), a widget at (300, 250) has along 200 and across 150: inside the
    // cone, with score 200 + 2 * 150 = 500. One straight ahead at (500, 100) scores 400 and wins,
    // though it is further away.
    if (along < 1 || across > along * kCone) continue;
    float score = along + across * kAcrossWeight;
    if (!best || score < bestScore) {
      best = s;
      bestScore = score;
    }
  }
  if (!best) return false;
  Focus(best);
  return true;
}

bool FocusNavigation::Handle(Action a) {
  World* world = World::Current();
  if (!world) return false;
  Selectable* f = focused_.Get();
  if (!f || !showing_) {
    // The first press only shows where the ring is.
    if (!f) f = Start(Reachable(*world));
    if (!f) return false;
    Focus(f);
    return true;
  }
  if (a == Action::Confirm) {
    pressed_ = f;
    // Only the down event is sent here. pressed_ remembers the widget until Release sends the
    // matching up event with the same id, -2.
    f->OnPointerDown({-2, Centre(*f), Centre(*f), {}});
    return true;
  }
  if (auto* slider = dynamic_cast<Slider*>(f); slider && (a == Action::Left || a == Action::Right)) {
    float step = (slider->maxValue - slider->minValue) / kSliderSteps;
    // Whole-number sliders need a step of at least 1: a range of 0 to 3 gives 0.3, which rounds to
    // 0 and is raised to 1. copysign keeps the direction when maxValue is below minValue.
    if (slider->wholeNumbers) step = std::copysign(std::max(1.0f, std::abs(std::round(step))), step);
    slider->SetValue(slider->value + (a == Action::Right ? step : -step));
    // Counts as used whatever SetValue did, so left and right do not move the ring off a slider.
    return true;
  }
  return Move(a);
}

void FocusNavigation::Release() {
  Selectable* p = pressed_.Get();
  // Cleared before the callbacks, so nothing they set off finds the press still pending.
  pressed_ = nullptr;
  if (!p) return;
  PointerEvent e{-2, Centre(*p), Centre(*p), {}};
  p->OnPointerUp(e);
  // Moving the ring away while confirm is held gives an up event without a click.
  if (p == focused_.Get() && p->Interactive()) p->OnPointerClick(e);
}

void FocusNavigation::ShowRing(World& world) {
  GameObject* ring = ring_.Get();
  if (!Showing()) {
    if (ring && ring->ActiveSelf()) ring->SetActive(false);
    return;
  }
  if (!ring) {
    ring = world.CreateObject("FocusRing");
    world.DontDestroyOnLoad(ring);
    auto* rt = ring->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    ring->AddComponent<Canvas>()->sortOrder = FocusRing::kSortOrder;
    // CanReach goes by what a pick returns, so a ring that took picks would count as covering the
    // widgets beneath it.
    ring->AddComponent<FocusRing>()->raycastTarget = false;
    ring_ = ring;
  }
  ring->GetComponent<FocusRing>()->target = focused_.Get();
  if (!ring->ActiveSelf()) ring->SetActive(true);
}

void FocusNavigation::BeforeUpdate() {
  World* world = World::Current();
  if (!world) return;
  unused_.fill(false);
  // Must come before KeepFocusReachable, which reads showing_ to decide whether to choose a new
  // start.
  if (PointerUsed()) showing_ = false;
  KeepFocusReachable(*world);
  if (!Typing(*world)) {
    for (Action a : {Action::Up, Action::Down, Action::Left, Action::Right, Action::Confirm}) {
      if (Input::GetActionDown(a) && !Handle(a)) unused_[static_cast<size_t>(a)] = true;
    }
    // A tap that went down and up between two frames presses and releases at once.
    if (pressed_ && !Input::GetAction(Action::Confirm)) Release();
  }
  // Runs after the actions, so the ring is drawn at the place they moved it to in this same frame.
  ShowRing(*world);
}

void FocusRing::Draw(UiBatch& batch, const Affine2&, const zx::Rect&, float alpha) const {
  const Selectable* s = target.Get();
  const RectTransform* rt = s ? s->GetComponent<RectTransform>() : nullptr;
  if (!rt) return;
  // The target's own transform is used instead of the one passed in, so the ring follows the
  // widget's position, rotation and scale.
  Affine2 m = rt->ToScreen();
  zx::Rect r = rt->LocalRect();
  Color edge = edgeColor, ring = ringColor;
  edge.a *= alpha;
  ring.a *= alpha;
  // With gap 12 the edge band covers 10 to 25 units outside the widget and the ring band 14 to 21,
  // which leaves 4 units of edge colour on both sides of the ring. The ring must be drawn second
  // to lie on top.
  Frame(batch, m, Grown(r, gap + 13), 15, edge);
  Frame(batch, m, Grown(r, gap + 9), 7, ring);
}

}  // namespace zx
