#pragma once

#include <cstdint>
#include <vector>

namespace zx::test {

// The framebuffer read back, rows bottom to top. Kept apart from the widget headers because the
// renderer's picture type and the UI's Image component share a name.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
Shot ReadShot(int width, int height);

}  // namespace zx::test
