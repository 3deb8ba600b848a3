/*
 * Bakes TrueType fonts into glyph atlases with stb_truetype and provides the UTF-8 helpers that
 * text needs. Font::Get loads a style on first request through Load and keeps the result in a
 * static slot, which owns the font. Find then maps decoded codepoints to baked glyphs.
 */
#include "platform/ui/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <memory>

#include "platform/storage/files.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

constexpr uint32_t kFirst = 32;
constexpr uint32_t kLast = 255;

std::filesystem::path& PathOf(FontStyle style) {
  static std::filesystem::path regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  return style == FontStyle::Bold ? bold : regular;
}

// tried stays set after a failed load, so a missing file is read and logged once, not on every
// request. SetPaths resets it.
struct Slot {
  std::unique_ptr<Font> font;
  bool tried = false;
};

Slot& SlotOf(FontStyle style) {
  static Slot slots[2];
  return slots[style == FontStyle::Bold ? 1 : 0];
}

}  // namespace

Status Font::Load(const std::filesystem::path& file) {
  auto bytes = files::ReadAll(file);
  if (!bytes) return Status::Fail("font " + file.string() + ": " + bytes.error());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.value().data());
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) return Status::Fail("font " + file.string() + ": not a TrueType font");
  std::vector<uint8_t> atlas(static_cast<size_t>(kAtlasSize) * kAtlasSize);
  std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, atlas.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) return Status::Fail("font " + file.string() + ": no memory for the atlas");
  stbtt_PackSetOversampling(&pack, 1, 1);
  int ok = stbtt_PackFontRange(&pack, data, 0, static_cast<float>(kBakeSize), kFirst, static_cast<int>(packed.size()), packed.data());
  stbtt_PackEnd(&pack);
  if (!ok) return Status::Fail("font " + file.string() + ": the characters do not fit the atlas");
  float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(kBakeSize));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Members change only from here on, after every step that can fail, so a failed Load leaves the
  // earlier contents in place.
  ascent_ = static_cast<float>(ascent) * scale;
  lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
  glyphs_.clear();
  for (const stbtt_packedchar& p : packed) {
    float inv = 1.0f / kAtlasSize;
    // stb measures y downwards, so the signs flip and top and bottom swap: yoff -40 and yoff2 10
    // become y1 = 40 and y0 = -10. v0 takes the atlas bottom, y1, to match.
    glyphs_.push_back({p.xoff, -p.yoff2, p.xoff2, -p.yoff, p.x0 * inv, p.y1 * inv, p.x1 * inv, p.y0 * inv, p.xadvance});
  }
  atlas_ = std::move(atlas);
  return Status::Ok();
}

const Glyph* Font::Find(uint32_t codepoint) const {
  if (codepoint < kFirst || codepoint > kLast) return nullptr;
  // Needs a successful Load first, since glyphs_ is empty until then.
  const Glyph& g = glyphs_[codepoint - kFirst];
  return g.advance > 0 ? &g : nullptr;
}

void Font::SetPaths(std::filesystem::path regular, std::filesystem::path bold) {
  PathOf(FontStyle::Normal) = std::move(regular);
  PathOf(FontStyle::Bold) = std::move(bold);
  // Resetting a slot destroys its font, so pointers obtained from Get earlier must not be used
  // afterwards.
  SlotOf(FontStyle::Normal) = {};
  SlotOf(FontStyle::Bold) = {};
}

Font* Font::Get(FontStyle style) {
  Slot& slot = SlotOf(style);
  if (slot.font || slot.tried) return slot.font.get();
  slot.tried = true;
  auto font = std::make_unique<Font>();
  if (Status s = font->Load(PathOf(style)); !s) {
    log::Error(s.error() + "; texts in this style are not drawn");
    return nullptr;
  }
  slot.font = std::move(font);
  return slot.font.get();
}

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string counts as bad; a single byte always passes this
    // check.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload. For C3 A9, C3 & 1F = 3, then (3 << 6) | 29 gives E9.
    uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool bad = false;
    for (int k = 1; k <= extra; ++k) {
      auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      bad = bad || (n & 0xC0) != 0x80;
      cp = (cp << 6) | (n & 0x3F);
    }
    out.push_back(bad ? 0xFFFD : cp);
    // After a bad sequence only one byte is skipped, so a valid character right behind it is still
    // decoded.
    i += bad ? 1 : static_cast<size_t>(extra) + 1;
  }
  return out;
}

void PopUtf8(std::string& text) {
  while (!text.empty()) {
    auto c = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Continuation bytes are removed until the byte that starts the character has gone too.
    if ((c & 0xC0) != 0x80) return;
  }
}

size_t CountUtf8(std::string_view text) {
  size_t n = 0;
  for (char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace zx
