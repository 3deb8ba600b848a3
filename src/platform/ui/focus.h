#pragma once

#include <array>
#include <vector>

#include "platform/input/actions.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace zx {

// Put on the widget that keyboard and gamepad navigation should start from on its screen (the
// main button, the safe choice of a dialog). Without one the topmost, then leftmost, is taken.
class FocusFirst : public Component {
  ZX_COMPONENT(FocusFirst, Component)
};

// Keyboard and gamepad navigation of the widgets on screen. Up, down, left and right move a
// ring between the widgets a press could reach now (active, interactable, navigable, on screen
// and not covered by another widget); confirm presses the one in the ring, the way a click
// would. Left and right step a slider in the ring instead. The ring shows once those actions are
// used and hides again when the mouse moves or a finger touches; while a text field is being
// typed into, navigation waits. A move with nowhere to go is left to the game (Unused).
class FocusNavigation : public WorldSystem {
 public:
  static constexpr SystemKind kKind = SystemKind::Navigation;
  void BeforeUpdate() override;

  Selectable* Focused() const { return focused_.Get(); }
  // The ring is on screen.
  bool Showing() const { return showing_ && focused_; }
  // Puts the ring on `s` and shows it.
  void Focus(Selectable* s);

  // The action went down this frame and navigation did nothing with it. Without navigation in
  // the current world every press is unused.
  static bool Unused(Action a);
  // Whether a press could reach `s` now.
  static bool CanReach(const Selectable& s);
  // Every widget a press could reach now, in attach order.
  static std::vector<Selectable*> Reachable(World& world);

 private:
  bool Handle(Action a);
  bool Move(Action a);
  // Lets go of the widget confirm pressed; it clicks when the ring is still on it.
  void Release();
  void KeepFocusReachable(World& world);
  bool PointerUsed();
  void ShowRing(World& world);

  Ref<Selectable> focused_;
  Ref<Selectable> pressed_;
  // Recently focused widgets, newest last: the ring goes back to them when a dialog closes.
  std::vector<Ref<Selectable>> history_;
  bool showing_ = false;
  std::array<bool, kActionCount> unused_{};
  Vector2 lastMouse_{-1, -1};
  Ref<GameObject> ring_;
};

// Draws the focus ring around its target, above every canvas but the notice band.
class FocusRing : public Graphic {
  ZX_COMPONENT(FocusRing, Graphic)
 public:
  static constexpr int kSortOrder = 900;
  Ref<Selectable> target;
  Color ringColor = Color::White();
  Color edgeColor = Color::Hex(0x0d1321);
  float gap = 12;  // canvas units between the widget and the ring

  void Draw(UiBatch& batch, const Affine2& m, const zx::Rect& r, float alpha) const override;
};

}  // namespace zx
