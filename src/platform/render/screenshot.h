#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/storage/result.h"

namespace zx {

struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom
};

// Reads back the current framebuffer.
PixelImage ReadFramebuffer(int width, int height);
Status WritePng(const std::filesystem::path& file, const PixelImage& image);

}  // namespace zx
