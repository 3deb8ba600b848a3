#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/scene/world.h"
#include "platform/ui/ui_batch.h"
#include "platform/ui/widgets.h"

namespace zx {

class Renderer;
class Canvas;
class LayoutGroup;

// Lays out, and routes mouse and touch pointers to, the widgets of a world's canvases. A press
// goes to the topmost raycast graphic under it and the nearest handler above that graphic; what
// is behind never hears of it. Pointers are routed before Update, so behaviours see a press in
// the frame it happens; layouts are run again after LateUpdate for drawing.
class UiSystem : public WorldSystem {
 public:
  void BeforeUpdate() override;
  void AfterLateUpdate() override;
  static constexpr SystemKind kKind = SystemKind::Interface;

  // The topmost raycast graphic at a screen point (pixels, origin bottom left), or null.
  Graphic* Pick(Vector2 screen) const;
  // True when a widget would take a press at this point (game code leaves such presses alone).
  bool IsPointerOverWidget(Vector2 screen) const { return Pick(screen) != nullptr; }
  // The widget a press at this point would go to, or null.
  Component* PressTarget(Vector2 screen) const;

  // Every graphic that is drawn, in drawing order (bottom first): its own space, where that is on
  // the screen, and the rectangle its masks clip it to (null: unclipped).
  using DrawnVisit = std::function<void(Graphic&, const Affine2& toScreen, const Rect& local, const Rect* clip)>;
  static void ForEachDrawn(World& world, const DrawnVisit& visit);

  // Runs every layout group, parents first.
  static void Arrange(World& world);
  // The triangles of every enabled canvas, lowest sortOrder first.
  static void Build(World& world, UiBatch& batch);

 private:
  // The world's root canvases and its layout groups (parents first), looked for again only when
  // its hierarchy changes: a whole-world search each pass cost more than the drawing.
  struct Found {
    uint64_t revision = 0;
    std::vector<Canvas*> canvases;
    std::vector<LayoutGroup*> groups;
  };
  static Found Search(World& world);
  // The system's kept search, or `fresh` filled in for a world without the system.
  static const Found& Scan(World& world, Found& fresh);
  Found found_;

  struct Pointer {
    Vector2 press, last;
    Ref<Component> pressed, dragger;
    bool dragging = false;
  };
  void Down(int id, Vector2 p);
  void Move(int id, Vector2 p);
  void Up(int id, Vector2 p, bool cancelled);
  void Hover(Vector2 p);
  std::map<int, Pointer> pointers_;
  Ref<Component> hovered_;
};

// Adds the UI system to the world and the UI overlay to the renderer.
void InstallUi(World& world, Renderer& renderer);

}  // namespace zx
