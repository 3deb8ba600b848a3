/*
 * Turns a world's canvas trees into drawing commands and into pointer events for the widgets.
 * Build, ForEachDrawn and Pick share one Walk, so a hit test follows the same order, masks and
 * enabled flags as the drawing. BeforeUpdate sets the screen size, arranges the layouts and then
 * routes touches or the mouse through Down, Move and Up, which share a Pointer record per pointer
 * id. The canvases and layout groups come from Scan, which searches the world again when the
 * hierarchy revision has changed.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <memory>

#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/services/app_info.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_renderer.h"

namespace zx {

namespace {

constexpr float kDragThreshold = 10.0f;  // pixels

// Counts the ancestors, so a root has depth 0 and a parent sorts ahead of its children.
int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.Parent(); p; p = p->Parent()) ++d;
  return d;
}

// The enabled ones of `roots` (in attach order), lowest sortOrder first.
std::vector<Canvas*> Enabled(const std::vector<Canvas*>& roots) {
  std::vector<Canvas*> out;
  for (Canvas* c : roots) {
    if (c->Enabled()) out.push_back(c);
  }
  // The stable sort keeps attach order among equal sortOrder values, so the later canvas is drawn,
  // and picked, on top.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

struct Target {
  Graphic* graphic;
  Rect clip;
  bool clipped;
};

// Where a widget's own space is on the screen. A walk works it out from the parent's, once
// per widget, instead of each widget climbing to its canvas again.
struct Place {
  Affine2 toScreen;
  Rect local;
};

// Walks a canvas tree in drawing order; `parent` is null where the parent has no rect transform.
template <typename Visit>
void Walk(GameObject& g, const Place* parent, std::vector<Rect>& clips, const Visit& visit) {
  if (!g.ActiveInHierarchy()) return;
  // A disabled nested canvas hides its whole subtree. An enabled one is walked as part of the
  // outer tree, where its own sortOrder plays no part.
  if (Canvas* nested = g.GetComponent<Canvas>(); nested && !nested->Enabled()) return;
  RectTransform* rt = g.GetComponent<RectTransform>();
  Place place;
  if (rt) {
    place = parent ? Place{rt->ToScreenIn(parent->toScreen, parent->local), rt->LocalRectIn(parent->local)}
                   : Place{rt->ToScreen(), rt->LocalRect()};
  }
  Mask* mask = g.GetComponent<Mask>();
  bool masking = rt && mask && mask->Enabled();
  // A mask with showMaskGraphic off hides the graphics on its own object but still clips the
  // children.
  if (rt && !(masking && !mask->showMaskGraphic)) {
    for (const auto& c : g.Components()) {
      auto* gr = dynamic_cast<Graphic*>(c.get());
      if (gr && gr->Alive() && gr->Enabled()) visit(*gr, place, clips);
    }
  }
  if (masking) {
    Rect r = RectTransform::ScreenBounds(place.toScreen, place.local);
    if (!clips.empty()) {
      const Rect& o = clips.back();
      float x0 = std::max(o.x, r.x), y0 = std::max(o.y, r.y);
      // The overlap with the enclosing clip: an outer 0..100 and an inner 80..150 give x0 = 80 and
      // width 20. For an inner 120..150 the width comes out as 100 - 120 = -20 and is raised to 0,
      // so nothing passes.
      r = {x0, y0, std::max(0.0f, std::min(o.XMax(), r.XMax()) - x0), std::max(0.0f, std::min(o.YMax(), r.YMax()) - y0)};
    }
    clips.push_back(r);
  }
  for (Transform* child : g.transform().Children()) Walk(child->gameObject(), rt ? &place : nullptr, clips, visit);
  // Undoes the push above, so the siblings visited next are not clipped by this mask.
  if (masking) clips.pop_back();
}

// Component and PointerHandler are separate bases of a widget, so the cast has to cross between
// them. A component that takes no pointer events gives null.
PointerHandler* HandlerOf(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// The nearest handler at or above `g` (`dragging`: the nearest that takes drags).
Component* HandlerAbove(const Graphic* g, bool dragging) {
  for (const Transform* t = g ? &g->transform() : nullptr; t; t = t->Parent()) {
    for (const auto& c : t->gameObject().Components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      // A handler that is enabled but not interactive still ends a press search, so a greyed
      // button shields what is above it in the tree. A drag search passes over it and can reach a
      // list further up.
      if (!h || !c->Alive() || !c->Enabled()) continue;
      if (!dragging || (h->WantsDrag() && h->Interactive())) return c.get();
    }
  }
  return nullptr;
}

}  // namespace

UiSystem::Found UiSystem::Search(World& world) {
  Found found{world.HierarchyRevision(), {}, world.FindObjectsOfType<LayoutGroup>()};
  for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
    // Nested canvases are left out because the walk of their root reaches them; listing them too
    // would draw them twice.
    if (Canvas::RootOf(c->gameObject()) == c) found.canvases.push_back(c);
  }
  std::stable_sort(found.groups.begin(), found.groups.end(),
                   [](LayoutGroup* a, LayoutGroup* b) { return Depth(a->transform()) < Depth(b->transform()); });
  return found;
}

// The result refers either to the system's own search or to `fresh`, so the caller must keep
// `fresh` alive while using it.
const UiSystem::Found& UiSystem::Scan(World& world, Found& fresh) {
  UiSystem* system = world.FindSystem<UiSystem>();
  Found& found = system ? system->found_ : fresh;
  if (found.revision != world.HierarchyRevision()) found = Search(world);
  return found;
}

void UiSystem::Arrange(World& world) {
  Found fresh;
  for (LayoutGroup* g : Scan(world, fresh).groups) {
    if (g->Enabled()) g->Arrange();
  }
}

void UiSystem::Build(World& world, UiBatch& batch) {
  // The overlay sets the screen size just before calling this, so layouts are run once more
  // against that size.
  Arrange(world);
  Found fresh;
  for (Canvas* canvas : Enabled(Scan(world, fresh).canvases)) {
    std::vector<Rect> clips, current;
    bool pushed = false;
    Walk(canvas->gameObject(), nullptr, clips, [&](Graphic& gr, const Place& place, std::vector<Rect>& cl) {
      // The batch is touched when the clip stack differs from that of the last graphic drawn.
      // Neighbours under one mask share a single push, and a mask with nothing drawn under it
      // pushes nothing.
      bool changed = cl.size() != current.size() || !std::equal(cl.begin(), cl.end(), current.begin());
      if (changed) {
        if (pushed) batch.PopClip();
        pushed = !cl.empty();
        if (pushed) batch.PushClip(cl.back());  // already the intersection of the outer masks
        current = cl;
      }
      gr.Draw(batch, place.toScreen, place.local, 1.0f);
    });
    // Closes the last clip so the next canvas starts unclipped.
    if (pushed) batch.PopClip();
  }
}

void UiSystem::ForEachDrawn(World& world, const DrawnVisit& visit) {
  Found fresh;
  for (Canvas* canvas : Enabled(Scan(world, fresh).canvases)) {
    std::vector<Rect> clips;
    Walk(canvas->gameObject(), nullptr, clips, [&](Graphic& gr, const Place& place, std::vector<Rect>& cl) {
      // The clip points into the walk's own stack, so a visitor may use it during the call but
      // must not keep it.
      visit(gr, place.toScreen, place.local, cl.empty() ? nullptr : &cl.back());
    });
  }
}

Component* UiSystem::PressTarget(Vector2 screen) const { return HandlerAbove(Pick(screen), false); }

Graphic* UiSystem::Pick(Vector2 p) const {
  World* world = World::Current();
  if (!world) return nullptr;
  Graphic* top = nullptr;
  Found fresh;
  for (Canvas* canvas : Enabled(Scan(*world, fresh).canvases)) {
    std::vector<Rect> clips;
    Walk(canvas->gameObject(), nullptr, clips, [&](Graphic& gr, const Place& place, std::vector<Rect>& cl) {
      if (!gr.raycastTarget) return;
      if (!cl.empty() && !cl.back().Contains(p)) return;
      // The walk goes bottom first, so the last hit is the topmost one and the search cannot stop
      // at the first.
      if (RectTransform::Contains(place.toScreen, place.local, p)) top = &gr;
    });
  }
  return top;
}

void UiSystem::Down(int id, Vector2 p) {
  Graphic* g = Pick(p);
  Component* handler = HandlerAbove(g, false);
  World* world = World::Current();
  for (InputField* f : world->FindObjectsOfType<InputField>()) {
    // Any focused field other than the one pressed ends its edit before the new press is
    // delivered.
    if (f->Focused() && f != handler) f->OnFocusLost();
  }
  // Both targets are fixed at the press. For a button inside a list, the button becomes `pressed`
  // and the ScrollRect `dragger`. When the handler is not interactive `pressed` stays empty, yet
  // the drag can still start.
  Pointer ptr{p, p, {}, HandlerAbove(g, true), false};
  if (PointerHandler* h = HandlerOf(handler); h && h->Interactive()) {
    ptr.pressed = handler;
    h->OnPointerDown({id, p, p, {}});
  }
  pointers_[id] = ptr;
}

void UiSystem::Move(int id, Vector2 p) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& ptr = it->second;
  Vector2 delta = p - ptr.last;
  ptr.last = p;
  // The first OnDrag carries this step's movement, not the distance since the press: from 100 to
  // 106 nothing is sent, then at 111 the distance 11 passes the threshold and the delta is 5.
  if (!ptr.dragging && (p - ptr.press).Magnitude() > kDragThreshold && ptr.dragger) {
    ptr.dragging = true;
    // A drag that belongs to a list takes the press away from the button in it.
    if (ptr.pressed && ptr.pressed.Get() != ptr.dragger.Get()) {
      if (PointerHandler* h = HandlerOf(ptr.pressed.Get())) h->OnPointerUp({id, p, ptr.press, delta});
      // With the press forgotten, Up sends neither a second OnPointerUp nor a click.
      ptr.pressed = nullptr;
    }
  }
  if (!ptr.dragging || (delta.x == 0 && delta.y == 0)) return;
  if (PointerHandler* h = HandlerOf(ptr.dragger.Get())) h->OnDrag({id, p, ptr.press, delta});
}

void UiSystem::Up(int id, Vector2 p, bool cancelled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // The record is copied and erased before the handlers run, so nothing they do can act on a
  // finished pointer.
  Pointer ptr = it->second;
  pointers_.erase(it);
  PointerHandler* h = HandlerOf(ptr.pressed.Get());
  if (!h) return;
  PointerEvent e{id, p, ptr.press, p - ptr.last};
  h->OnPointerUp(e);
  // Interactive is asked after OnPointerUp, so a widget that this call switched off gets no click.
  if (cancelled || HandlerAbove(Pick(p), false) != ptr.pressed.Get() || !h->Interactive()) return;
  h->OnPointerClick(e);
}

void UiSystem::Hover(Vector2 p) {
  Component* now = HandlerAbove(Pick(p), false);
  if (now == hovered_.Get()) return;
  if (PointerHandler* h = HandlerOf(hovered_.Get())) h->OnHover(false);
  hovered_ = now;
  if (PointerHandler* h = HandlerOf(now)) h->OnHover(true);
}

void UiSystem::AfterLateUpdate() {
  World* world = World::Current();
  if (world) Arrange(*world);
}

void UiSystem::BeforeUpdate() {
  World* world = World::Current();
  if (!world) return;
  // A size of zero is ignored and the canvases keep the last one.
  if (AppInfo::ScreenWidth() > 0 && AppInfo::ScreenHeight() > 0) {
    Canvas::SetScreenSize({static_cast<float>(AppInfo::ScreenWidth()), static_cast<float>(AppInfo::ScreenHeight())});
  }
  // Positions must be current before the pointers are matched against them.
  Arrange(*world);
  for (const Touch& t : Input::Touches()) {
    switch (t.phase) {
      case TouchPhase::Began: Down(t.fingerId, t.position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: Move(t.fingerId, t.position); break;
      case TouchPhase::Ended: Up(t.fingerId, t.position, false); break;
      case TouchPhase::Canceled: Up(t.fingerId, t.position, true); break;
    }
  }
  // Touch screens also report a mouse; one finger must not press twice.
  if (Input::TouchCount() > 0) return;
  Vector2 mouse = Input::MousePosition();
  Hover(mouse);
  if (Input::GetMouseButtonDown(0)) Down(-1, mouse);
  if (Input::GetMouseButton(0)) Move(-1, mouse);
  if (Input::GetMouseButtonUp(0)) Up(-1, mouse, false);
  if (float wheel = Input::ScrollDelta(); wheel != 0) {
    // Searching for a drag taker lets the wheel over a button scroll the list around it.
    if (PointerHandler* h = HandlerOf(HandlerAbove(Pick(mouse), true))) h->OnScroll(wheel);
  }
}

void InstallUi(World& world, Renderer& renderer) {
  world.GetSystem<UiSystem>();
  world.GetSystem<FocusNavigation>();
  // The batch is kept so each frame refills the same storage.
  struct Overlay {
    UiRenderer renderer;
    UiBatch batch;
  };
  // Both callbacks hold the shared pointer, so the overlay lives as long as either of them does.
  auto ui = std::make_shared<Overlay>();
  renderer.AddOverlay([ui](World&, int width, int height) { ui->renderer.Draw(ui->batch, width, height); },
                      [ui](World& w, int width, int height) {
                        Canvas::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
                        ui->batch.Clear();
                        UiSystem::Build(w, ui->batch);
                      });
}

}  // namespace zx
