#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/storage/result.h"

namespace zx {

class World;

// Draws a world into the current GL framebuffer: cameras with a target texture first, then every
// enabled screen camera in depth order, then the overlays (the user interface) on top. After the
// 3D pass framebuffer 0 is bound, the viewport covers the window, no program is bound, depth
// testing, blending and culling are off.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  Status Init();
  void Render(World& world, int width, int height);

  using Overlay = std::function<void(World& world, int width, int height)>;
  // `prepare` runs without touching GL while the rasteriser finishes the 3D picture, `draw`
  // afterwards on top of it.
  void AddOverlay(Overlay draw, Overlay prepare = nullptr) {
    overlays_.push_back({std::move(prepare), std::move(draw)});
  }

  int DrawCallsLastFrame() const { return drawCalls_; }
  // Vertices handed to the rasteriser, each index of an indexed draw counted: its main cost per draw.
  int64_t VerticesLastFrame() const { return verticesSubmitted_; }
  int StaticBatchCount() const;
  // How often the static casters' shadow depth was drawn; it holds while the camera stays near.
  int StaticShadowRenders() const;

  struct Impl;

 private:
  struct Layer {
    Overlay prepare, draw;
  };
  void PrepareOverlays(World& world, int width, int height);
  std::vector<Layer> overlays_;
  int drawCalls_ = 0;
  int64_t verticesSubmitted_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zx
