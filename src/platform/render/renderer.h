#pragma once

#include <functional>
#include <vector>

#include "platform/storage/result.h"

namespace zx {

class World;

// Draws a world into the current GL framebuffer: every enabled camera in depth order, then the
// overlays (the user interface) on top.
class Renderer {
 public:
  Status Init();
  void Render(World& world, int width, int height);

  using Overlay = std::function<void(World& world, int width, int height)>;
  void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

  int DrawCallsLastFrame() const { return drawCalls_; }

 private:
  std::vector<Overlay> overlays_;
  int drawCalls_ = 0;
};

}  // namespace zx
