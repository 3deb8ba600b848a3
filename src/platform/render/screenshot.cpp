/*
 * Reads pixels back from GL as an opaque, top-down RGBA image and writes such an image to a PNG
 * file.
 */
#include "platform/render/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

namespace zx {

PixelImage ReadFramebuffer(int width, int height) {
  PixelImage img;
  img.width = width;
  img.height = height;
  img.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL rows run bottom to top.
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends inwards; with height 5, rows 0 and 4 and rows 1 and 3 change places,
  // and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = img.rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = img.rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  // Blending can leave any alpha in the framebuffer, so each pixel is made opaque.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

Status WritePng(const std::filesystem::path& file, const PixelImage& image) {
  if (image.width <= 0 || image.height <= 0) return Status::Fail(file.string() + ": empty image");
  // The last argument is the row stride in bytes; a result of zero means failure.
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    return Status::Fail(file.string() + ": cannot write PNG");
  }
  return Status::Ok();
}

}  // namespace zx
