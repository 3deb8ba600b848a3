/*
 * Draws the menu icons from small mathematical shapes and puts them in the sprite table. Each
 * shape function answers, for one point, whether it is outside, white or dark, with x to the right
 * and y upward. Paint samples a shape four times per pixel, adds a dark rim around it and averages
 * the results into smooth edges. A new icon needs a shape function and an entry in PutMenuIcons.
 */
#include "screens/main_menu_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/math/color.h"
#include "platform/ui/graphic.h"

namespace zx::screens {

namespace {

constexpr int kSize = 96;
constexpr float kRim = 0.09f;  // the dark rim's width, in icon units (the icon spans -1..1)
constexpr float kPi = 3.14159265f;

// 0 outside, 1 white, 2 dark: the shape's own colour before the rim goes round it.
using Shape = std::function<int(float x, float y)>;

// Edges count as inside, here and in Disc and Ring.
bool Box(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
bool Disc(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }
bool Ring(float x, float y, float cx, float cy, float r0, float r1) {
  float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
  return d >= r0 && d <= r1;
}

// Hubs are tested before the wheels that contain them, and the window before the cabin; in the
// other order the dark parts would come out white.
int Car(float x, float y) {
  if (Disc(x, y, -0.48f, -0.32f, 0.1f) || Disc(x, y, 0.5f, -0.32f, 0.1f)) return 2;  // hubs
  if (Disc(x, y, -0.48f, -0.32f, 0.24f) || Disc(x, y, 0.5f, -0.32f, 0.24f)) return 1;
  // The right edge leans back like a windscreen: x may reach 0.22 at y 0.2 but just 0.10 at y 0.4.
  bool window = Box(x, y, -0.3f, 0.2f, 0.22f, 0.42f) && x < 0.22f - (y - 0.2f) * 0.6f;
  if (window) return 2;
  bool body = Box(x, y, -0.92f, -0.3f, 0.92f, 0.16f);
  bool cabin = Box(x, y, -0.46f, 0.1f, 0.4f, 0.55f) && x < 0.4f - (y - 0.1f) * 0.7f && x > -0.46f + (y - 0.1f) * 0.3f;
  return body || cabin ? 1 : 0;
}

// A white pole and a cloth of four columns by three rows, whose top and bottom share one sine wave
// so the height stays 0.84. At x 0, y 0.5 the column is 1 and the row is 1; the sum is even, so
// the point is white.
int Flag(float x, float y) {
  if (Box(x, y, -0.78f, -0.9f, -0.62f, 0.9f)) return 1;
  float wave = 0.06f * std::sin((x + 0.6f) * 4.0f);
  float top = 0.86f + wave, bottom = 0.02f + wave;
  if (x < -0.62f || x > 0.82f || y < bottom || y > top) return 0;
  int col = static_cast<int>(std::floor((x + 0.62f) / 0.36f));
  int row = static_cast<int>(std::floor((y - bottom) / ((top - bottom) / 3)));
  return (col + row) % 2 == 0 ? 1 : 2;
}

// A dark disc with white lines: the outline, the equator, the middle meridian, an ellipse 0.4 wide
// and 0.86 high from the centre, and two parallels at y 0.42 and -0.42.
int Globe(float x, float y) {
  if (!Disc(x, y, 0, 0, 0.86f)) return 0;
  bool lines = Ring(x, y, 0, 0, 0.72f, 0.86f) || std::abs(y) < 0.07f || std::abs(x) < 0.07f ||
               std::abs(std::sqrt(x * x / 0.16f + y * y / 0.74f) - 1.0f) < 0.12f ||
               (std::abs(std::abs(y) - 0.42f) < 0.06f);
  return lines ? 1 : 2;
}

int Bag(float x, float y) {
  // Keeps the upper half of the ring as the handle.
  if (Ring(x, y, 0, 0.28f, 0.24f, 0.38f) && y > 0.28f) return 1;
  if (Box(x, y, -0.66f, -0.82f, 0.66f, 0.3f)) return Disc(x, y, 0, -0.2f, 0.16f) ? 2 : 1;
  return 0;
}

// The cosine of eight times the angle peaks eight times per turn, giving eight teeth that reach
// 0.88 with gaps at 0.66. The hole returns 0, so Paint rims its edge and leaves its middle clear.
int Gear(float x, float y) {
  float r = std::sqrt(x * x + y * y);
  float a = std::atan2(y, x);
  float tooth = std::cos(a * 8) > 0.3f ? 0.88f : 0.66f;
  if (r > tooth) return 0;
  return r < 0.26f ? 0 : 1;
}

int Info(float x, float y) {
  if (!Disc(x, y, 0, 0, 0.88f)) return 0;
  if (Disc(x, y, 0, 0.42f, 0.13f) || Box(x, y, -0.1f, -0.55f, 0.1f, 0.18f)) return 2;
  return 1;
}

int Home(float x, float y) {
  // The half-width shrinks with height, from about 0.89 at y 0.05 to nothing at y 0.9.
  bool roof = y >= 0.05f && y <= 0.9f && std::abs(x) <= (0.9f - y) * 1.05f;
  bool walls = Box(x, y, -0.62f, -0.85f, 0.62f, 0.1f);
  if (walls && Box(x, y, -0.18f, -0.85f, 0.18f, -0.25f)) return 2;
  return roof || walls ? 1 : 0;
}

int Pencil(float x, float y) {
  // Along the diagonal from the lower left to the upper right.
  float u = (x + y) * 0.7071f, v = (y - x) * 0.7071f;
  // u runs along the pencil and v across it. Below u -0.62 the sides taper to the point: at u -0.8
  // the half-width is 0.2 * 0.62 = 0.124. The last stretch below -0.86 is the dark lead, and
  // beyond 0.62 comes the dark end.
  if (u < -1.0f || u > 0.95f || std::abs(v) > 0.24f) return 0;
  if (u < -0.62f) return std::abs(v) <= (u + 1.0f) * 0.62f ? (u < -0.86f ? 2 : 1) : 0;
  return u > 0.62f ? 2 : 1;
}

SpriteImage Paint(const Shape& shape) {
  SpriteImage img;
  img.width = img.height = kSize;
  img.rgba.assign(static_cast<size_t>(kSize * kSize * 4), 0);
  const Color white = Color::White(), dark = Color::Hex(0x0d1321);
  auto sample = [&](float x, float y) -> Color {
    int own = shape(x, y);
    if (own == 1) return white;
    if (own == 2) return dark;
    // A point outside the shape becomes rim when one of eight points around it, 45 degrees apart
    // at distance kRim, lies inside.
    for (int k = 0; k < 8; ++k) {
      float a = static_cast<float>(k) * kPi / 4;
      if (shape(x + kRim * std::cos(a), y + kRim * std::sin(a)) != 0) return dark;
    }
    return Color::Clear();
  };
  for (int j = 0; j < kSize; ++j) {
    for (int i = 0; i < kSize; ++i) {
      Color sum = Color::Clear();
      for (int s = 0; s < 4; ++s) {
        // The four samples sit a quarter and three quarters of the way across the pixel in each
        // direction.
        float x = (static_cast<float>(i) + 0.25f + 0.5f * static_cast<float>(s % 2)) / kSize * 2 - 1;
        float y = (static_cast<float>(j) + 0.25f + 0.5f * static_cast<float>(s / 2)) / kSize * 2 - 1;
        // Stretching the coordinates by 1.08 shrinks the drawing a little, which leaves room for
        // the rim inside the image.
        Color c = sample(x * 1.08f, y * 1.08f);
        // Colours are weighted by alpha before they are summed, so clear samples do not tint the
        // edge.
        sum = sum + Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a) * 0.25f;
      }
      // Undoes the weighting, with 1 standing in for a zero alpha to avoid dividing by zero. Two
      // white and two clear samples sum to 0.5 in colour and alpha, which gives full white, 255,
      // at alpha 128.
      float a = sum.a > 0 ? sum.a : 1;
      uint8_t* p = &img.rgba[static_cast<size_t>((j * kSize + i) * 4)];
      p[0] = static_cast<uint8_t>(std::lround(std::clamp(sum.r / a, 0.0f, 1.0f) * 255));
      p[1] = static_cast<uint8_t>(std::lround(std::clamp(sum.g / a, 0.0f, 1.0f) * 255));
      p[2] = static_cast<uint8_t>(std::lround(std::clamp(sum.b / a, 0.0f, 1.0f) * 255));
      p[3] = static_cast<uint8_t>(std::lround(std::clamp(sum.a, 0.0f, 1.0f) * 255));
    }
  }
  return img;
}

}  // namespace

void PutMenuIcons() {
  // Painted once per run: every registration of the screens would paint them again.
  static bool painted = false;
  if (painted) return;
  painted = true;
  const std::pair<const char*, Shape> icons[] = {
      {"menu_garage", Car}, {"menu_levels", Flag}, {"menu_online", Globe}, {"menu_shop", Bag},
      {"menu_gear", Gear},  {"menu_info", Info},   {"menu_home", Home},    {"menu_pencil", Pencil},
  };
  for (const auto& [name, shape] : icons) UiSprites::Put(name, Paint(shape));
}

}  // namespace zx::screens
