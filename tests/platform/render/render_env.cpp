/*
 * Opens one headless window for the whole test run and gives the picture tests their means to
 * render a world and judge its pixels. The environment is registered during static initialisation,
 * so its SetUp registers the component types and opens the window before the first test. Shoot
 * renders and reads back the frame; the other helpers work on those bytes, four per pixel.
 */
#include "render_env.h"

#include "content/register.h"
#include "platform/render/register.h"
#include "platform/scene/register.h"
#include "platform/storage/log.h"

namespace zx::test {

namespace {
Window* gWindow = nullptr;
[[maybe_unused]] ::testing::Environment* const gEnv = ::testing::AddGlobalTestEnvironment(new RenderEnv);
}

void RenderEnv::SetUp() {
  log::SetQuiet(true);
  RegisterSceneTypes();
  RegisterRenderTypes();
  RegisterContentTypes();
  gWindow = new Window();
  Status s = gWindow->Open({.width = kShotW, .height = kShotH, .headless = true, .vsync = false});
  ASSERT_TRUE(s) << s.error();
}

bool RenderEnv::Ready() { return gWindow != nullptr; }

Rgb Average(const std::vector<uint8_t>& px, int width, int x0, int y0, int x1, int y1) {
  Rgb sum;
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
      sum.r += px[i] / 255.0f;
      sum.g += px[i + 1] / 255.0f;
      sum.b += px[i + 2] / 255.0f;
      ++n;
    }
  }
  // An empty rectangle gives black instead of a division by zero.
  float k = n ? 1.0f / static_cast<float>(n) : 0.0f;
  return {sum.r * k, sum.g * k, sum.b * k};
}

Rgb Average(const PixelImage& img, int x0, int y0, int x1, int y1) { return Average(img.rgba, img.width, x0, y0, x1, y1); }

bool Uniform(const PixelImage& img) {
  // Compares each byte with the same channel of the first pixel, alpha included: byte 9 against
  // byte 1.
  for (size_t i = 4; i < img.rgba.size(); ++i) {
    if (img.rgba[i] != img.rgba[i % 4]) return false;
  }
  return true;
}

PixelImage Shoot(World& world, Renderer& renderer, int width, int height) {
  renderer.Render(world, width, height);
  return ReadFramebuffer(width, height);
}

}  // namespace zx::test

