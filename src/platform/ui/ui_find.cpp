#include "platform/ui/ui_find.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace zx {

namespace {

// Fainter than this is faded out (an animator's alpha on its way in or out).
constexpr float kMinAlpha = 0.05f;
// Thinner than this (pixels) is not there to see or press.
constexpr float kMinSide = 1.0f;

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Seen(const Rect& r) { return r.w >= kMinSide && r.h >= kMinSide; }

Rect ScreenArea() {
  Vector2 size = Canvas::ScreenSize();
  return {0, 0, size.x, size.y};
}

// Where a graphic shows on the screen; empty when it does not.
Rect ShownPart(const Graphic& g, const Affine2& toScreen, const Rect& local, const Rect* clip) {
  if (g.color.a * g.tint.a < kMinAlpha) return {};
  Rect r = Intersect(RectTransform::ScreenBounds(toScreen, local), ScreenArea());
  return clip ? Intersect(r, *clip) : r;
}

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Runs of spaces and line breaks as one space, none at the ends: "SKIP\nLEVEL" reads "SKIP LEVEL".
std::string OneLine(const std::string& s) {
  std::string out;
  bool space = false;
  for (unsigned char c : s) {
    if (std::isspace(c)) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += static_cast<char>(c);
  }
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The nearest widget at or above a graphic.
Selectable* WidgetOf(const Graphic& g) {
  for (const Transform* t = &g.transform(); t; t = t->Parent()) {
    if (auto* s = t->gameObject().GetComponent<Selectable>()) return s;
  }
  return nullptr;
}

// A tween or an animation that will end moves it or a parent: a press now could slip off it.
bool Settling(const Selectable& widget) {
  for (const Transform* t = &widget.transform(); t; t = t->Parent()) {
    const GameObject& g = t->gameObject();
    if (Tween::Ending(&g)) return true;
    for (Animator* a : g.GetComponents<Animator>()) {
      if (a->IsActiveAndEnabled() && !a->AtRest()) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<ShownText> VisibleTexts(World& world) {
  std::vector<ShownText> out;
  UiSystem::ForEachDrawn(world, [&](Graphic& g, const Affine2& toScreen, const Rect& local, const Rect* clip) {
    auto* text = dynamic_cast<Text*>(&g);
    if (!text || Blank(text->text)) return;
    Rect part = ShownPart(g, toScreen, local, clip);
    if (Seen(part)) out.push_back({text, text->text, part});
  });
  return out;
}

std::vector<ShownButton> VisibleButtons(World& world) {
  struct Entry {
    ShownButton button;
    size_t top = 0;  // drawing index of its topmost visible graphic
  };
  std::map<Selectable*, Entry> seen;
  size_t index = 0;
  UiSystem::ForEachDrawn(world, [&](Graphic& g, const Affine2& toScreen, const Rect& local, const Rect* clip) {
    ++index;
    Selectable* widget = WidgetOf(g);
    if (!widget || !Seen(ShownPart(g, toScreen, local, clip))) return;
    auto [it, first] = seen.try_emplace(widget);
    Entry& s = it->second;
    s.top = index;
    if (first) {
      s.button.widget = widget;
      s.button.name = widget->gameObject().name;
      Rect own = Intersect(widget->GetComponent<RectTransform>() ? widget->GetComponent<RectTransform>()->ScreenRect()
                                                                   : RectTransform::ScreenBounds(toScreen, local),
                           ScreenArea());
      s.button.screen = clip ? Intersect(own, *clip) : own;
    }
    auto* text = dynamic_cast<Text*>(&g);
    if (text && !Blank(text->text)) s.button.texts.push_back(OneLine(text->text));
  });
  std::vector<Entry> ordered;
  for (auto& [widget, s] : seen) ordered.push_back(s);
  std::sort(ordered.begin(), ordered.end(), [](const Entry& a, const Entry& b) { return a.top < b.top; });
  UiSystem fallback;  // a world without the system still answers where a press would go
  const UiSystem* system = world.FindSystem<UiSystem>();
  if (!system) system = &fallback;
  std::vector<ShownButton> out;
  for (Entry& s : ordered) {
    ShownButton& b = s.button;
    b.enabled = b.widget->Interactive();
    b.covered = !Seen(b.screen) || system->PressTarget(b.Centre()) != b.widget;
    b.settling = Settling(*b.widget);
    out.push_back(b);
  }
  return out;
}

std::string ShownButton::Label() const {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : " / ") + t;
  return out;
}

bool ButtonMatches(const ShownButton& button, std::string_view label) {
  std::string wanted = OneLine(std::string(label));
  return SameIgnoringCase(button.name, wanted) ||
         std::any_of(button.texts.begin(), button.texts.end(), [&](const std::string& t) { return SameIgnoringCase(t, wanted); });
}

std::optional<ShownButton> FindButton(World& world, std::string_view label) {
  std::vector<ShownButton> buttons = VisibleButtons(world);
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    if (it->Pressable() && ButtonMatches(*it, label)) return *it;
  }
  return std::nullopt;
}

}  // namespace zx
