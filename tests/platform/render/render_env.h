#pragma once

#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/window.h"
#include "platform/scene/world.h"

namespace zx::test {

inline constexpr int kShotW = 320, kShotH = 180;

// One headless GL window for the whole executable, with every type and generator registered.
class RenderEnv : public ::testing::Environment {
 public:
  void SetUp() override;
  static bool Ready();
};

// Average colour of a pixel rectangle of an image (x, y from the top left).
struct Rgb {
  float r = 0, g = 0, b = 0;
  float Luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};
Rgb Average(const PixelImage& img, int x0, int y0, int x1, int y1);
Rgb Average(const std::vector<uint8_t>& rgba, int width, int x0, int y0, int x1, int y1);
bool Uniform(const PixelImage& img);

// Renders one frame of the world at the test size and reads it back.
PixelImage Shoot(World& world, Renderer& renderer, int width = kShotW, int height = kShotH);

}  // namespace zx::test
