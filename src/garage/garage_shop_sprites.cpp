/*
 * Draws the part shop's pictures in code and registers them by name with the UI. A drawing is a
 * function that takes a point and answers with a colour or nothing; one rasteriser samples it into
 * an RGBA image. The part drawings work out their sizes and colours from the part number once and
 * keep them by value, so the returned function outlives the call that made it. Inside a drawing
 * the tests run front to back: the first one that matches decides the colour, so reordering them
 * changes what covers what.
 */
#include "garage/garage_shop_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "garage/part_rules.h"
#include "platform/math/color.h"
#include "platform/ui/graphic.h"

namespace zx::garage {

namespace {

constexpr int kIcon = 128;
constexpr float kPi = 3.14159265f;
const Color kDark = Color::Hex(0x0d1321);

// A colour or nothing at a point of the icon (-1..1 both ways, y up).
using Shape = std::function<std::optional<Color>(float x, float y)>;

// The shape is called four times a pixel, so a 128 by 128 icon costs 65,536 calls; keep the shapes
// cheap. Row 0 is the bottom of the picture, since y grows with the row.
SpriteImage Raster(int w, int h, const Shape& shape) {
  SpriteImage img;
  img.width = w;
  img.height = h;
  img.rgba.assign(static_cast<size_t>(w * h * 4), 0);
  // Four samples a pixel for soft edges.
  static constexpr float kOffsets[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (const auto& o : kOffsets) {
        float x = (static_cast<float>(px) + o[0]) / static_cast<float>(w) * 2 - 1;
        float y = (static_cast<float>(py) + o[1]) / static_cast<float>(h) * 2 - 1;
        if (auto c = shape(x, y)) {
          r += c->r, g += c->g, b += c->b, a += 1;
        }
      }
      // A pixel without a hit stays fully transparent from the zero fill, and the divisions below
      // never see a zero count.
      if (a == 0) continue;
      size_t i = (static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4;
      // The colour is averaged over the samples that hit, not over all four, so an edge fades
      // through alpha alone and does not darken. With two hits of four the colour is kept whole
      // and alpha becomes 127.
      img.rgba[i] = static_cast<uint8_t>(std::clamp(r / a, 0.0f, 1.0f) * 255);
      img.rgba[i + 1] = static_cast<uint8_t>(std::clamp(g / a, 0.0f, 1.0f) * 255);
      img.rgba[i + 2] = static_cast<uint8_t>(std::clamp(b / a, 0.0f, 1.0f) * 255);
      img.rgba[i + 3] = static_cast<uint8_t>(a / 4 * 255);
    }
  }
  return img;
}

bool Box(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
float Dist(float x, float y, float cx, float cy) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)); }

// Grey for the first parts, then teal, orange and red for the best.
Color Tier(int part) {
  static const Color ramp[] = {Color::Hex(0x9aa5b1), Color::Hex(0x2ec4b6), Color::Hex(0xff9f1c), Color::Hex(0xe63946)};
  float t = static_cast<float>(part) / 9.0f * 3.0f;
  // Parts 0 to 9 spread over three colour steps: part 4 gives t = 1.33, a third of the way from
  // teal to orange. Part 9 gives t = 3, and the cap at 2 keeps i + 1 inside the ramp while f = 1
  // yields pure red.
  int i = std::min(static_cast<int>(t), 2);
  float f = t - static_cast<float>(i);
  const Color& a = ramp[i];
  const Color& b = ramp[i + 1];
  return Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1);
}

Color Lighter(Color c, float by) { return Color(c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by, 1); }

// An engine block; better engines grow more stacks and, from the sixth, a blower on top.
Shape Engine(int part) {
  Color body = Tier(part);
  // One stack for parts 0 to 2, two for 3 to 5, three for 6 to 8 and four for part 9.
  int stacks = 1 + part / 3;
  bool blower = part >= 5;
  return [=](float x, float y) -> std::optional<Color> {
    constexpr float e = 0.07f;  // the dark rim
    if (Box(x, y, -0.7f, -0.6f, 0.7f, 0.15f)) {
      bool inner = Box(x, y, -0.7f + e, -0.6f + e, 0.7f - e, 0.15f - e);
      if (!inner) return kDark;
      // Using |x| mirrors the fins about the middle: a thin one at the centre, then one from 0.20
      // to 0.26 on either side, and so on every 0.25.
      bool fin = std::fmod(std::abs(x) + 0.05f, 0.25f) < 0.06f && y < 0.05f;
      return fin ? Lighter(body, 0.35f) : body;
    }
    if (blower && Box(x, y, -0.38f, 0.15f, 0.38f, 0.5f)) {
      // The bottom edge is not inset, so the blower joins the block without a dark line between
      // them.
      return Box(x, y, -0.38f + e, 0.15f, 0.38f - e, 0.5f - e) ? Color::Hex(0xc0c6cc) : kDark;
    }
    for (int s = 0; s < stacks; ++s) {
      // Centres the row on x = 0: two stacks stand at -0.18 and 0.18. With a blower they reach
      // higher, because it is tested first and hides what lies behind it.
      float cx = (static_cast<float>(s) - static_cast<float>(stacks - 1) * 0.5f) * 0.36f;
      float top = blower ? 0.85f : 0.55f;
      if (Box(x, y, cx - 0.1f, 0.15f, cx + 0.1f, top)) return Box(x, y, cx - 0.04f, 0.15f, cx + 0.04f, top - 0.05f) ? Color::Hex(0xdde3e8) : kDark;
    }
    if (Box(x, y, -0.85f, -0.45f, -0.7f, -0.1f) || Box(x, y, 0.7f, -0.45f, 0.85f, -0.1f)) return kDark;
    return std::nullopt;
  };
}

// Exhaust pipes: more of them and wider for the better ones.
Shape Exhaust(int part) {
  Color pipe = Tier(part);
  int pipes = 1 + part / 4;
  float radius = 0.12f + 0.012f * static_cast<float>(part);
  return [=](float x, float y) -> std::optional<Color> {
    for (int s = 0; s < pipes; ++s) {
      // The spacing of 2.3 radii exceeds a pipe's width of 2, which leaves a gap of 0.3 radius
      // between neighbours.
      float cy = (static_cast<float>(s) - static_cast<float>(pipes - 1) * 0.5f) * (radius * 2.3f);
      if (Box(x, y, -0.8f, cy - radius, 0.55f, cy + radius)) {
        // The right end has no rim, so the pipe runs straight into its tip.
        return Box(x, y, -0.8f + 0.06f, cy - radius + 0.06f, 0.55f, cy + radius - 0.06f) ? pipe : kDark;
      }
      // The tip, seen end on.
      float d = Dist((x - 0.62f) * 2.2f, y - cy, 0, 0);
      if (d <= radius + 0.05f) return d <= radius * 0.55f ? kDark : d <= radius ? Color::Hex(0xdde3e8) : kDark;
    }
    return std::nullopt;
  };
}

// A tyre: bigger and chunkier for the better ones, studded where the car's tyre is spiked.
Shape Tire(int part) {
  float outer = 0.62f + 0.035f * static_cast<float>(part);
  float rim = outer * 0.52f;
  bool studs = part == 1 || part == 2 || part == 5 || part == 6 || part == 9;
  // The count must stay whole so that the cosine pattern meets itself where the angle jumps from
  // pi to -pi. It is also even, so the studs, at half the count, close up too.
  int treads = 12 + part * 2;
  Color hub = Tier(part);
  return [=](float x, float y) -> std::optional<Color> {
    float d = Dist(x, y, 0, 0);
    float angle = std::atan2(y, x);
    float wave = std::cos(angle * static_cast<float>(treads)) > 0.2f ? 0.05f : 0.0f;
    // Studs reach past the tread, so they have to be tested before the line that cuts everything
    // outside the tyre.
    if (studs && d > outer - 0.02f && d < outer + 0.09f && std::cos(angle * static_cast<float>(treads / 2)) > 0.86f) {
      return Color::Hex(0xdde3e8);
    }
    // Treads reach the outer radius and the grooves stop 0.05 short: for part 0 that is 0.62 and
    // 0.57. The tests after this one work inwards to the hub.
    if (d > outer + wave - 0.05f) return std::nullopt;
    if (d > rim + 0.06f) return Color::Hex(0x2b2f36);
    if (d > rim) return kDark;
    if (d < rim * 0.3f) return kDark;
    return hub;
  };
}

// A coil spring in the colour of the car's spring for that suspension.
Shape Suspension(int part) {
  static const Color springs[] = {Color::Hex(0xd62828), Color::Hex(0xffd60a), Color::Hex(0x3a86ff), Color::Hex(0x2ec4b6)};
  SuspensionLook look = SuspensionLookFor(part);
  // The clamp keeps the look's spring number within the four colours.
  Color spring = springs[std::clamp(look.spring, 0, 3)];
  float width = 0.32f + 0.1f * static_cast<float>(look.model);
  float wire = 0.09f + 0.03f * static_cast<float>(look.model);
  Color frame = look.darkFrame ? Color::Hex(0x3d4451) : Color::Hex(0xaab3bd);
  return [=](float x, float y) -> std::optional<Color> {
    if (Box(x, y, -0.5f, 0.72f, 0.5f, 0.88f) || Box(x, y, -0.5f, -0.88f, 0.5f, -0.72f)) return frame;
    // Tested before the coil, so the rod is drawn in front of it; it also bridges the gap between
    // the coil's ends at 0.68 and the plates at 0.72.
    if (Box(x, y, -0.06f, -0.72f, 0.06f, 0.72f)) return Color::Hex(0xc0c6cc);
    if (y < -0.68f || y > 0.68f) return std::nullopt;
    float coilX = std::sin(y * kPi * 3.5f) * width;
    // The distance is taken sideways only, so the wire looks thinner where the coil crosses the
    // middle at a slant.
    float dx = std::abs(x - coilX);
    if (dx < wire) return dx < wire * 0.6f ? spring : kDark;
    return std::nullopt;
  };
}

SpriteImage Note() {
  return Raster(96, 64, [](float x, float y) -> std::optional<Color> {
    if (!Box(x, y, -0.95f, -0.85f, 0.95f, 0.85f)) return std::nullopt;
    if (!Box(x, y, -0.85f, -0.7f, 0.85f, 0.7f)) return kDark;
    // The picture is 96 by 64, so x is scaled by 1.5 to make the disc round in pixels.
    return Dist(x * 1.5f, y, 0, 0) < 0.45f ? Color::Hex(0xc8f0be) : Color::Hex(0x4caf50);
  });
}

SpriteImage Solid(Color c) {
  return Raster(8, 8, [c](float, float) -> std::optional<Color> { return c; });
}

}  // namespace

std::string PartIconName(int kind, int part) {
  static const char* kinds[] = {"engine", "exhaust", "tire", "suspension"};
  // A kind outside 0 to 3 takes the nearest name, while the part number is used unchecked: kind 2,
  // part 4 gives "part_tire_4".
  return std::string("part_") + kinds[std::clamp(kind, 0, 3)] + "_" + std::to_string(part);
}

void PutGarageShopSprites() {
  for (int part = 0; part < 10; ++part) {
    UiSprites::Put(PartIconName(kEngine, part), Raster(kIcon, kIcon, Engine(part)));
    UiSprites::Put(PartIconName(kExhaust, part), Raster(kIcon, kIcon, Exhaust(part)));
    UiSprites::Put(PartIconName(kTires, part), Raster(kIcon, kIcon, Tire(part)));
    UiSprites::Put(PartIconName(kSuspension, part), Raster(kIcon, kIcon, Suspension(part)));
  }
  UiSprites::Put("shop_note", Note());
  UiSprites::Put("shop_purchase", Solid(Color::Hex(0x1f6f78)));
  UiSprites::Put("shop_upgrade", Solid(Color::Hex(0x7a4a12)));
  UiSprites::Put("shop_fill", Solid(Color::Hex(0x2ec4b6)));
  UiSprites::Put("shop_bar", Solid(Color::Hex(0x41506b)));
  UiSprites::Put("shop_fill_selected", Solid(Color::Hex(0xff9f1c)));
  UiSprites::Put("shop_bar_selected", Solid(Color::Hex(0x8a6a3a)));
}

}  // namespace zx::garage
