/*
 * Copies the framebuffer into a Shot with the row order turned round: for a height of 720, row 0
 * comes from source row 719.
 */
#include "pixels.h"

#include <algorithm>

#include "platform/render/screenshot.h"

namespace zx::test {

Shot ReadShot(int width, int height) {
  zx::PixelImage img = ReadFramebuffer(width, height);
  Shot shot{img.width, img.height, std::vector<uint8_t>(img.rgba.size())};
  size_t row = static_cast<size_t>(img.width) * 4;
  for (int y = 0; y < img.height; ++y) {
    std::copy_n(&img.rgba[static_cast<size_t>(img.height - 1 - y) * row], row, &shot.rgba[static_cast<size_t>(y) * row]);
  }
  return shot;
}

}  // namespace zx::test
