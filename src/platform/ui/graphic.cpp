/*
 * Turns images, render targets and text into UiBatch calls, and holds the named sprites that
 * images draw. Each Draw multiplies color by tint and the inherited alpha, and returns early when
 * almost nothing would show. Text first settles its size through ShownSize, then Placed supplies
 * glyph quads; both end in Layout for line breaking and cache their result under a key of the
 * inputs. Sprites live in one static map, filled by Put or, for built-in names, rasterized by Find
 * on first request.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/scene/game_object.h"

namespace zx {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Image::Describe(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite)
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("outlineWidth", &Image::outlineWidth)
      .Field("outlineColor", &Image::outlineColor)
      .Field("shade", &Image::shade);
}

namespace {

// The piece of `r` a horizontal or vertical fill leaves, and the same piece of the 0..1 square.
std::pair<zx::Rect, zx::Rect> FillPart(const zx::Rect& r, FillMethod method, int origin, float amount) {
  amount = mathf::Clamp01(amount);
  zx::Rect part = r, uv{0, 0, 1, 1};
  if (method == FillMethod::Horizontal) {
    part.w = r.w * amount;
    uv.w = amount;
    // Origin 1 keeps the far end. With x 100, width 200 and amount 0.25, the piece is 50 wide at x
    // 250 and its uv runs from 0.75 to 1, so the picture is cropped and not squeezed.
    if (origin == 1) {
      part.x = r.XMax() - part.w;
      uv.x = 1 - amount;
    }
  } else {
    part.h = r.h * amount;
    uv.h = amount;
    if (origin == 1) {
      part.y = r.YMax() - part.h;
      uv.y = 1 - amount;
    }
  }
  return {part, uv};
}

// The largest rect of the sprite's aspect that fits, centred. A 64 by 64 sprite in a 200 by 100
// rect becomes 100 by 100, moved in by 50 on the left.
zx::Rect Fitted(const zx::Rect& r, const SpriteImage& s) {
  float aspect = static_cast<float>(s.width) / static_cast<float>(std::max(s.height, 1));
  float w = std::min(r.w, r.h * aspect), h = w / aspect;
  return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

}  // namespace

void Image::Draw(UiBatch& batch, const Affine2& m, const zx::Rect& r, float alpha) const {
  Color c = color * tint;
  c.a *= alpha;
  if (c.a <= 0.001f) return;
  ShapeStyle style{cornerRadius, outlineWidth, outlineColor, shade};
  const SpriteImage* image = sprite.empty() ? nullptr : UiSprites::Find(sprite);
  zx::Rect full = image && preserveAspect ? Fitted(r, *image) : r;
  bool filled = type == ImageType::Filled;
  if (filled && fillMethod == FillMethod::Radial360) {
    static const float starts[] = {-90, 0, 90, 180};
    float from = starts[std::clamp(fillOrigin, 0, 3)];
    // Clockwise is a negative span: an amount of 0.25 gives -90 degrees from the start angle.
    float span = 360.0f * mathf::Clamp01(fillAmount) * (fillClockwise ? -1.0f : 1.0f);
    batch.Pie(m, full, from, span, style, c);
    return;
  }
  auto [part, uv] = filled ? FillPart(full, fillMethod, fillOrigin, fillAmount) : std::pair{full, zx::Rect{0, 0, 1, 1}};
  if (image) {
    batch.Textured(m, part, uv, c, "sprite:" + sprite);
  } else {
    // Also reached when a sprite is named but not found, so the image shows as a plain shape
    // instead of vanishing.
    batch.Shape(m, full, part, style, c);
  }
}

void RawImage::Draw(UiBatch& batch, const Affine2& m, const zx::Rect& r, float alpha) const {
  Color c = color * tint;
  c.a *= alpha;
  if (c.a <= 0.001f || texture.empty()) return;
  // The prefix keeps render targets apart from sprites and fonts that have the same name.
  batch.Textured(m, r, zx::Rect{0, 0, 1, 1}, c, "target:" + texture);
}

void Text::Describe(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text)
      .Field("fontStyle", &Text::fontStyle)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("bestFit", &Text::bestFit)
      .Field("minSize", &Text::minSize)
      .Field("maxSize", &Text::maxSize)
      .Field("outline", &Text::outline)
      .Field("outlineColor", &Text::outlineColor)
      .Field("outlineWidth", &Text::outlineWidth)
      .Field("shadow", &Text::shadow)
      .Field("shadowColor", &Text::shadowColor)
      .Field("shadowOffset", &Text::shadowOffset);
}

// Breaks the text into lines at newlines and, with wrap on, at spaces. There is at least one line
// even for empty text or a missing font, so callers can rely on a first line.
std::vector<TextLine> Text::Layout(float size, float width) const {
  std::vector<TextLine> lines(1);
  const Font* font = Font::Get(fontStyle);
  if (!font) return lines;
  float k = size / Font::kBakeSize;
  auto advance = [&](uint32_t cp) {
    const Glyph* g = font->Find(cp);
    return g ? g->advance * k : 0.0f;
  };
  std::vector<uint32_t> chars = DecodeUtf8(text);
  // Index of the last space in the current line, or npos when the line has no place to break. It
  // must be reset whenever a new line starts.
  size_t lastSpace = std::string::npos;
  for (uint32_t cp : chars) {
    TextLine* line = &lines.back();
    if (cp == '\n') {
      lines.emplace_back();
      lastSpace = std::string::npos;
      continue;
    }
    line->chars.push_back(cp);
    line->width += advance(cp);
    if (cp == ' ') lastSpace = line->chars.size() - 1;
    // A single word wider than the box has no space to break at, so it stays whole and overflows.
    if (!wrap || line->width <= width + 0.01f || lastSpace == std::string::npos) continue;
    // Move the word after the last space to a new line.
    TextLine next;
    next.chars.assign(line->chars.begin() + static_cast<long>(lastSpace) + 1, line->chars.end());
    // Cuts off the space as well, so it adds nothing to the width used for alignment. With
    // characters 10 wide and a width of 50, "aa bb cc" overflows at the second space: the line
    // becomes "aa bb" and "cc" fills the next one.
    line->chars.resize(lastSpace);
    line->width = 0;
    for (uint32_t c : line->chars) line->width += advance(c);
    for (uint32_t c : next.chars) next.width += advance(c);
    lines.push_back(std::move(next));
    // The word carried over came after the last space, so the new line has no break point yet.
    lastSpace = std::string::npos;
  }
  return lines;
}

Vector2 Text::Extent(float size, float width) const {
  const Font* font = Font::Get(fontStyle);
  if (!font) return {};
  std::vector<TextLine> lines = Layout(size, width);
  float w = 0;
  for (const TextLine& l : lines) w = std::max(w, l.width);
  float lineHeight = font->LineHeight() * size / Font::kBakeSize * lineSpacing;
  return {w, lineHeight * static_cast<float>(lines.size())};
}

int Text::BestFit(Vector2 box) const {
  // Each try lays the whole text out again, because the line breaks change with the size; that
  // cost is why ShownSize caches the answer. If nothing fits, minSize is returned and the text
  // overflows.
  for (int size = maxSize; size > minSize; --size) {
    Vector2 e = Extent(static_cast<float>(size), box.x);
    if (e.x <= box.x + 0.5f && e.y <= box.y + 0.5f) return size;
  }
  return minSize;
}

int Text::ShownSize() const {
  if (!bestFit) return fontSize;
  RectTransform* rt = Rect();
  if (!rt) return maxSize;
  // The key has to hold every input that BestFit and Layout read. A new member that affects layout
  // must be added here and to the key in Placed, or stale results stay on screen.
  FitKey key{text, Font::Get(fontStyle), rt->Size(), minSize, maxSize, wrap, lineSpacing};
  // A negative fitSize_ forces the fit to be computed whatever the key says.
  if (fitSize_ < 0 || !(key == fitFor_)) {
    fitSize_ = BestFit(key.box);
    fitFor_ = std::move(key);
  }
  return fitSize_;
}

std::vector<PlacedGlyph> Text::Place(const Font& font, const zx::Rect& r, float size) const {
  std::vector<PlacedGlyph> out;
  float k = size / Font::kBakeSize;
  std::vector<TextLine> lines = Layout(size, r.w);
  float lineHeight = font.LineHeight() * k * lineSpacing;
  float block = lineHeight * static_cast<float>(lines.size());
  // Alignment values run in rows of three, left to right and top to bottom: 5 gives column 2 and
  // row 1, which is right-aligned at middle height.
  int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // y grows upwards and lines are placed from the top down. In a rect from 0 to 100 with a block
  // 40 high, the top is 100, 70 or 40 for the three rows.
  float top = row == 0 ? r.YMax() : row == 1 ? r.Center().y + block * 0.5f : r.y + block;
  // Extra line spacing is shared above and below each line.
  float baseline = top - font.Ascent() * k - (lineHeight - font.LineHeight() * k) * 0.5f;
  for (const TextLine& line : lines) {
    float x = column == 0 ? r.x : column == 1 ? r.Center().x - line.width * 0.5f : r.XMax() - line.width;
    for (uint32_t cp : line.chars) {
      const Glyph* g = font.Find(cp);
      // Takes no room, just as Layout counts a missing glyph as zero width, so the alignment stays
      // exact.
      if (!g) continue;
      zx::Rect quad{x + g->x0 * k, baseline + g->y0 * k, (g->x1 - g->x0) * k, (g->y1 - g->y0) * k};
      // Blank glyphs such as the space have no quad but still move the pen.
      if (quad.w > 0 && quad.h > 0) out.push_back({quad, {g->u0, g->v0, g->u1 - g->u0, g->v1 - g->v0}});
      x += g->advance * k;
    }
    baseline -= lineHeight;
  }
  return out;
}

// The returned reference points at the cached member, so it holds only until a call with different
// inputs rebuilds it.
const std::vector<PlacedGlyph>& Text::Placed(const zx::Rect& r, float size) const {
  const Font* font = Font::Get(fontStyle);
  PlacementKey key{text, font, size, r, alignment, wrap, lineSpacing};
  if (key == placedFor_) return placed_;
  placed_ = font ? Place(*font, r, size) : std::vector<PlacedGlyph>{};
  placedFor_ = std::move(key);
  return placed_;
}

void Text::Draw(UiBatch& batch, const Affine2& m, const zx::Rect& r, float alpha) const {
  if (text.empty() || !Font::Get(fontStyle)) return;
  Color c = color * tint;
  c.a *= alpha;
  if (c.a <= 0.001f) return;
  static const std::string regular = "font:0", bold = "font:1";
  const std::string& texture = fontStyle == FontStyle::Bold ? bold : regular;
  const std::vector<PlacedGlyph>& glyphs = Placed(r, static_cast<float>(ShownSize()));
  Color s = shadowColor, o = outlineColor;
  // Scaled by the final text alpha so that shadow and outline fade with the letters: a shadow of
  // 0.5 on text at 0.5 is drawn at 0.25.
  s.a *= c.a;
  o.a *= c.a;
  if (shadow && s.a > 0.001f) {
    // All shadows go first, so they lie under the outlines and letters of neighbouring glyphs too.
    for (const PlacedGlyph& g : glyphs) {
      zx::Rect moved{g.quad.x + shadowOffset.x, g.quad.y + shadowOffset.y, g.quad.w, g.quad.h};
      batch.Textured(m, moved, g.uv, s, texture);
    }
  }
  // Every glyph's outline goes under every glyph, so neighbours' outlines never cover a letter.
  if (outline && outlineWidth > 0 && o.a > 0.001f) {
    for (const PlacedGlyph& g : glyphs) batch.Outline(m, g.quad, g.uv, o, texture, outlineWidth);
  }
  for (const PlacedGlyph& g : glyphs) batch.Textured(m, g.quad, g.uv, c, texture);
}

namespace {

// A std::map keeps its elements in place when others are added, so pointers returned by
// UiSprites::Find survive later additions.
std::map<std::string, SpriteImage>& Sprites() {
  static std::map<std::string, SpriteImage> sprites;
  return sprites;
}

using Shader = std::function<Color(float x, float y)>;  // x, y in -1..1

// Averages four samples per pixel to smooth the edges. Colours are weighted by alpha while summing
// and divided by it afterwards, so clear samples do not darken a border: a white shape covering
// two of the four samples gives 255, 255, 255 with alpha 128.
SpriteImage Rasterize(int size, const Shader& shader) {
  SpriteImage img{size, size, std::vector<uint8_t>(static_cast<size_t>(size * size * 4)), 1};
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      Color sum = Color::Clear();
      for (int s = 0; s < 4; ++s) {
        // Samples sit a quarter and three quarters into the pixel on each axis. Row 0 holds y near
        // -1, the bottom of the shape.
        float x = (static_cast<float>(i) + 0.25f + 0.5f * static_cast<float>(s % 2)) / static_cast<float>(size) * 2 - 1;
        float y = (static_cast<float>(j) + 0.25f + 0.5f * static_cast<float>(s / 2)) / static_cast<float>(size) * 2 - 1;
        Color c = shader(x, y);
        sum = sum + Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a) * 0.25f;
      }
      // A fully clear pixel has no alpha to divide by, so 1 stands in and the colour comes out as
      // 0.
      float a = sum.a > 0 ? sum.a : 1;
      uint8_t* p = &img.rgba[static_cast<size_t>((j * size + i) * 4)];
      p[0] = static_cast<uint8_t>(std::lround(mathf::Clamp01(sum.r / a) * 255));
      p[1] = static_cast<uint8_t>(std::lround(mathf::Clamp01(sum.g / a) * 255));
      p[2] = static_cast<uint8_t>(std::lround(mathf::Clamp01(sum.b / a) * 255));
      p[3] = static_cast<uint8_t>(std::lround(mathf::Clamp01(sum.a) * 255));
    }
  }
  return img;
}

bool InStar(float x, float y, float outer, float inner) {
  // Subtracting a quarter turn puts one tip straight up, on the positive y axis.
  float a = std::atan2(y, x) - 3.14159265f / 2;
  float r = std::sqrt(x * x + y * y);
  float seg = 2 * 3.14159265f / 5;
  // The inner fmod can be negative; adding seg and taking fmod again brings the angle into 0 to
  // seg.
  float f = std::fmod(std::fmod(a, seg) + seg, seg) / seg;  // 0 at a tip, 0.5 between tips
  // Goes from outer at a tip (f = 0) to inner midway between tips (f = 0.5). At f = 0.25 with 0.98
  // and 0.45 the limit is 0.715.
  float edge = outer + (inner - outer) * (1 - std::abs(1 - 2 * f));
  return r < edge;
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
  float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // Clamping t to the segment makes points beyond an end measure to that end, which rounds the
  // stroke's caps. The two ends must differ, or the division is by zero.
  float t = mathf::Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
  float ex = px - dx * t, ey = py - dy * t;
  return std::sqrt(ex * ex + ey * ey);
}

const std::map<std::string, Shader>& BuiltIns() {
  static const std::map<std::string, Shader> shaders = {
      {"circle", [](float x, float y) { return x * x + y * y < 0.96f ? Color::White() : Color::Clear(); }},
      {"star", [](float x, float y) {
         // The larger star gives the dark rim and the smaller one the gold inside. Adding 0.06 to
         // y moves both down a little.
         if (!InStar(x, y + 0.06f, 0.98f, 0.45f)) return Color::Clear();
         return InStar(x, y + 0.06f, 0.8f, 0.35f) ? Color::Hex(0xffd23f) : Color::Hex(0x0d1321);
       }},
      {"coin", [](float x, float y) {
         float r = std::sqrt(x * x + y * y);
         if (r > 0.97f) return Color::Clear();
         if (r > 0.86f) return Color::Hex(0x8a5a00);
         if (r > 0.74f) return Color::Hex(0xe0a100);
         // Brightens towards the upper left and darkens towards the lower right: at (-0.5, 0.5) it
         // adds 0.15. Rasterize clamps sums above 1.
         float light = 0.15f * (y - x);
         return Color::Hex(0xffc83d) + Color(light, light, light * 0.5f, 0);
       }},
      {"check", [](float x, float y) {
         // The nearer of two strokes that share the corner at (-0.15, -0.5). The limit 0.16 is
         // half the stroke's width.
         float d = std::min(SegmentDistance(x, y, -0.6f, 0.0f, -0.15f, -0.5f), SegmentDistance(x, y, -0.15f, -0.5f, 0.65f, 0.55f));
         return d < 0.16f ? Color::White() : Color::Clear();
       }},
      {"arrow", [](float x, float y) {
         // The shaft runs to 0.1 while the head starts at 0, so the two overlap and leave no gap.
         bool shaft = x > -0.7f && x < 0.1f && std::abs(y) < 0.2f;
         bool head = x >= 0.0f && x < 0.75f && std::abs(y) < (0.75f - x) * 0.9f;
         return shaft || head ? Color::White() : Color::Clear();
       }},
  };
  return shaders;
}

}  // namespace

void UiSprites::Put(const std::string& name, SpriteImage image) {
  auto& slot = Sprites()[name];
  // Any version the caller set is replaced by one above the stored version, so a holder of an
  // older copy can tell that the picture changed.
  image.version = slot.version + 1;
  slot = std::move(image);
}

const SpriteImage* UiSprites::Find(const std::string& name) {
  auto it = Sprites().find(name);
  // Stored sprites are looked up first, so a Put under a built-in name such as "star" takes the
  // place of the built-in.
  if (it != Sprites().end()) return &it->second;
  auto b = BuiltIns().find(name);
  if (b == BuiltIns().end()) return nullptr;
  // Rasterized once and stored, so later calls find it above. Unknown names are not stored, and a
  // later Put can still supply them.
  return &(Sprites()[name] = Rasterize(64, b->second));
}

}  // namespace zx
