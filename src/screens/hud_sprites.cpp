/*
 * Paints a banknote icon pixel by pixel in memory and registers it in the sprite table under
 * "note".
 */
#include "screens/hud_sprites.h"

#include <cmath>

#include "platform/ui/graphic.h"

namespace zx::screens {

namespace {

struct Rgba { uint8_t r, g, b, a; };

// Does no bounds check, so x and y must lie inside the image. Rows follow one another at four
// bytes a pixel: in the 96-wide note, x 2 and y 4 give byte (4 * 96 + 2) * 4 = 1544.
void Set(SpriteImage& img, int x, int y, Rgba c) {
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
  img.rgba[i] = c.r;
  img.rgba[i + 1] = c.g;
  img.rgba[i + 2] = c.b;
  img.rgba[i + 3] = c.a;
}

// A green banknote with a dark edge and a pale medallion.
SpriteImage Note() {
  SpriteImage img;
  img.width = 96;
  img.height = 64;
  img.rgba.assign(static_cast<size_t>(img.width * img.height * 4), 0);
  constexpr Rgba edge{13, 19, 33, 255}, paper{76, 175, 80, 255}, light{200, 240, 190, 255};
  for (int y = 4; y < 60; ++y) {
    for (int x = 2; x < 94; ++x) {
      // Five pixels on each side: x 2 to 6 and 89 to 93, y 4 to 8 and 55 to 59.
      bool border = x < 7 || x > 88 || y < 9 || y > 54;
      float dx = static_cast<float>(x - 48) / 16.0f, dy = static_cast<float>(y - 32) / 16.0f;
      bool medallion = dx * dx + dy * dy < 1.0f;
      Set(img, x, y, border ? edge : medallion ? light : paper);
    }
  }
  return img;
}

}  // namespace

void PutHudSprites() { UiSprites::Put("note", Note()); }

}  // namespace zx::screens
