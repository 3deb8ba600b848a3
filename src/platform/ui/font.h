#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/result.h"

namespace zx {

enum class FontStyle { Normal, Bold };

struct Glyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad from the pen, in atlas pixels, y up
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;
};

// One font baked into a single-channel atlas at kBakeSize pixels; texts scale it.
class Font {
 public:
  static constexpr int kBakeSize = 64;
  static constexpr int kAtlasSize = 1024;

  Status Load(const std::filesystem::path& file);
  // Null for characters the atlas does not hold.
  const Glyph* Find(uint32_t codepoint) const;
  float Ascent() const { return ascent_; }    // at kBakeSize
  float LineHeight() const { return lineHeight_; }
  const std::vector<uint8_t>& Atlas() const { return atlas_; }
  bool Loaded() const { return !atlas_.empty(); }
  unsigned texture = 0;  // the GL copy, made by the drawing side

  // Where fonts come from: DejaVu under /usr/share/fonts unless set.
  static void SetPaths(std::filesystem::path regular, std::filesystem::path bold);
  // Loads on first use; logs once and returns null when the file is missing.
  static Font* Get(FontStyle style);

 private:
  std::vector<uint8_t> atlas_;
  std::vector<Glyph> glyphs_;  // by codepoint - kFirst
  float ascent_ = 0, lineHeight_ = 0;
};

// Decodes UTF-8; bad bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
// Removes the last character of a UTF-8 string.
void PopUtf8(std::string& text);
size_t CountUtf8(std::string_view text);

}  // namespace zx
