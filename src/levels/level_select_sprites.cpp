#include "levels/level_select_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/math/color.h"
#include "platform/math/mathf.h"
#include "platform/ui/graphic.h"

namespace zx {

namespace {

constexpr Color kInk = Color::Hex(0x0d1321);

// x runs over -w/h..w/h and y over -1..1 (up), so shapes keep their proportions.
using Shader = std::function<Color(float x, float y)>;

SpriteImage Raster(int width, int height, const Shader& shader) {
  SpriteImage img{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4)), 1};
  float half = static_cast<float>(height) * 0.5f;
  constexpr int kSide = 4;  // samples per pixel side
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      Color sum = Color::Clear();
      for (int s = 0; s < kSide * kSide; ++s) {
        float px = static_cast<float>(i) + (static_cast<float>(s % kSide) + 0.5f) / kSide;
        float py = static_cast<float>(j) + (static_cast<float>(s / kSide) + 0.5f) / kSide;
        Color c = shader((px - static_cast<float>(width) * 0.5f) / half, (py - half) / half);
        sum = sum + Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a) * (1.0f / (kSide * kSide));
      }
      float a = sum.a > 0 ? sum.a : 1;
      uint8_t* p = &img.rgba[static_cast<size_t>((j * width + i) * 4)];
      p[0] = static_cast<uint8_t>(std::lround(mathf::Clamp01(sum.r / a) * 255));
      p[1] = static_cast<uint8_t>(std::lround(mathf::Clamp01(sum.g / a) * 255));
      p[2] = static_cast<uint8_t>(std::lround(mathf::Clamp01(sum.b / a) * 255));
      p[3] = static_cast<uint8_t>(std::lround(mathf::Clamp01(sum.a) * 255));
    }
  }
  return img;
}

// Signed distance to a rectangle with rounded corners: negative inside.
float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

Color Lighter(Color c, float k) { return Lerp(c, Color::White(), k); }

// A gold padlock with a steel shackle and a dark keyhole.
Color Padlock(float x, float y) {
  constexpr float kEdge = 0.09f;
  float body = RoundedBox(x, y, 0, -0.32f, 0.62f, 0.5f, 0.14f);
  float ring = std::abs(Circle(x, y, 0, 0.22f, 0.36f)) - 0.1f;
  float legs = std::min(RoundedBox(x, y, -0.36f, 0.1f, 0.1f, 0.14f, 0), RoundedBox(x, y, 0.36f, 0.1f, 0.1f, 0.14f, 0));
  float shackle = y > 0.22f ? ring : legs;
  float hole = std::min(Circle(x, y, 0, -0.22f, 0.13f), RoundedBox(x, y, 0, -0.45f, 0.05f, 0.2f, 0.04f));
  if (body < 0) {
    if (hole < 0) return kInk;
    if (body > -kEdge) return kInk;
    return y > -0.05f ? Lighter(Color::Hex(0xffd23f), 0.35f) : Color::Hex(0xffd23f);
  }
  if (body < kEdge * 0.2f) return kInk;
  if (shackle < 0) return shackle > -kEdge * 0.8f ? kInk : Color::Hex(0xd6dee8);
  return Color::Clear();
}

// A side view of a stocky car facing right: paint in white so an image colour tints it,
// dark tyres and glass.
Color OpponentCar(float x, float y) {
  constexpr float kEdge = 0.08f;
  float wheels = std::min(Circle(x, y, -1.05f, -0.42f, 0.42f), Circle(x, y, 1.1f, -0.42f, 0.42f));
  float hubs = std::min(Circle(x, y, -1.05f, -0.42f, 0.16f), Circle(x, y, 1.1f, -0.42f, 0.16f));
  float body = RoundedBox(x, y, 0.05f, -0.12f, 1.8f, 0.32f, 0.18f);
  float roofSlope = (y - 0.2f) * 0.55f;
  float cabin = std::max(RoundedBox(x, y, -0.1f, 0.42f, 0.95f, 0.3f, 0.16f), std::abs(x + 0.1f) - (0.95f - roofSlope));
  float glass = std::max(RoundedBox(x, y, -0.1f, 0.42f, 0.8f, 0.18f, 0.08f), std::abs(x + 0.1f) - (0.78f - roofSlope));
  if (wheels < 0) return hubs < 0 ? Color::Hex(0xc9d2dc) : kInk;
  float shell = std::min(body, cabin);
  if (shell >= 0) return Color::Clear();
  if (shell > -kEdge) return kInk;
  if (glass < 0 && y > 0.22f) return std::abs(x + 0.1f) < 0.06f ? kInk : Color::Hex(0x9ad1ff);
  return y < -0.2f ? Color(0.82f, 0.82f, 0.82f, 1) : Color::White();
}

// A flat white five-pointed star with a dark rim: an empty star slot, tinted by its image.
Color StarSlot(float x, float y) {
  float a = std::atan2(y + 0.06f, x) - 3.14159265f / 2;
  float r = std::hypot(x, y + 0.06f);
  float seg = 2 * 3.14159265f / 5;
  float f = std::fmod(std::fmod(a, seg) + seg, seg) / seg;  // 0 at a tip, 0.5 between tips
  float fold = 1 - std::abs(1 - 2 * f);
  auto edge = [fold](float outer, float inner) { return outer + (inner - outer) * fold; };
  if (r >= edge(0.98f, 0.45f)) return Color::Clear();
  return r < edge(0.8f, 0.35f) ? Color::White() : kInk;
}

// A big rounded button face with a dark rim and a light band along its top.
Shader ButtonFace(Color fill, float aspect) {
  return [fill, aspect](float x, float y) {
    float d = RoundedBox(x, y, 0, 0, aspect - 0.04f, 0.96f, 0.36f);
    if (d >= 0) return Color::Clear();
    if (d > -0.11f) return kInk;
    return y > 0.42f ? Lighter(fill, 0.3f) : fill;
  };
}

}  // namespace

void PutLevelSelectSprites() {
  // Drawn once per run: every hub start in the tests registers the types again.
  static bool done = false;
  if (done) return;
  done = true;
  UiSprites::Put("padlock", Raster(128, 128, Padlock));
  UiSprites::Put("star_slot", Raster(64, 64, StarSlot));
  UiSprites::Put("opponent_car", Raster(256, 128, OpponentCar));
  UiSprites::Put("opponent_selected", Raster(256, 160, ButtonFace(Color::Hex(0xff9f1c), 1.6f)));
  UiSprites::Put("opponent_normal", Raster(256, 160, ButtonFace(Color::Hex(0x2ec4b6), 1.6f)));
}

}  // namespace zx
