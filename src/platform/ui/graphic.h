#pragma once

#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/tween/color_target.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_batch.h"

namespace zx {

// Anything drawn in a canvas. raycastTarget graphics catch the pointer for the widgets on
// their object and above it, and hide what is behind them from it.
class Graphic : public Component, public ColorTarget {
  ZX_COMPONENT(Graphic, Component)
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  static void Describe(TypeBuilder<Graphic>& t);
  Color TweenColor() const override { return color; }
  void SetTweenColor(const Color& c) override { color = c; }
  // A multiplier set by the widget driving this graphic (button tints).
  Color tint = Color::White();

  RectTransform* Rect() const { return GetComponent<RectTransform>(); }
  virtual void Draw(UiBatch&, const Affine2&, const zx::Rect&, float) const {}
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
ZX_ENUM_NAMES(zx::ImageType, "Simple", "Filled")
ZX_ENUM_NAMES(zx::FillMethod, "Horizontal", "Vertical", "Radial360")

// A rectangle of colour (with rounded corners, outline and shade) or a sprite, optionally only
// partly filled. fillOrigin: horizontal 0 left / 1 right, vertical 0 bottom / 1 top, radial
// 0 bottom, 1 right, 2 top, 3 left.
class Image : public Graphic {
  ZX_COMPONENT(Image, Graphic)
 public:
  std::string sprite;  // name in UiSprites; empty: a plain shape
  ImageType type = ImageType::Simple;  // "imageType" in files ("type" names the component)
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float cornerRadius = 0;
  float outlineWidth = 0;
  Color outlineColor = Color::Hex(0x0d1321);
  float shade = 0;

  static void Describe(TypeBuilder<Image>& t);
  void Draw(UiBatch& batch, const Affine2& m, const zx::Rect& r, float alpha) const override;
};

// A picture a camera draws into (a render target found by name), shown in the interface: the
// garage's close-up of a part. Plain colour until the target exists.
class RawImage : public Graphic {
  ZX_COMPONENT(RawImage, Graphic)
 public:
  std::string texture;  // the render target's name

  static void Describe(TypeBuilder<RawImage>& t) { t.Field("texture", &RawImage::texture); }
  void Draw(UiBatch& batch, const Affine2& m, const zx::Rect& r, float alpha) const override;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
ZX_ENUM_NAMES(zx::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")
ZX_ENUM_NAMES(zx::FontStyle, "Normal", "Bold")

struct TextLine {
  std::vector<uint32_t> chars;
  float width = 0;  // at size 1
};

// A glyph set in a text's rectangle (local units) and its piece of the font atlas.
struct PlacedGlyph {
  zx::Rect quad;
  zx::Rect uv;
};

// A label. Lines break at '\n' and, with wrap, between words. With bestFit the size is the
// largest from maxSize down to minSize at which the text fits its rectangle.
class Text : public Graphic {
  ZX_COMPONENT(Text, Graphic)
 public:
  std::string text;
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  float lineSpacing = 1.0f;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  bool outline = false;
  Color outlineColor = Color::Hex(0x0d1321);
  float outlineWidth = 3;
  bool shadow = false;
  Color shadowColor = Color(0, 0, 0, 0.5f);
  Vector2 shadowOffset{3, -4};

  static void Describe(TypeBuilder<Text>& t);
  // The size drawn (fontSize, or the best fit).
  int ShownSize() const;
  // Lines at `size` for a box `width` wide.
  std::vector<TextLine> Layout(float size, float width) const;
  // Width and height the text takes at `size`.
  Vector2 Extent(float size, float width) const;
  void Draw(UiBatch& batch, const Affine2& m, const zx::Rect& r, float alpha) const override;

  // The glyphs as drawn in `r` at `size`; kept until the text or what places it changes.
  const std::vector<PlacedGlyph>& Placed(const zx::Rect& r, float size) const;

 private:
  // What the kept glyphs and best fit were worked out from.
  struct PlacementKey {
    std::string text;
    const Font* font = nullptr;
    float size = 0;
    zx::Rect box;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1;
    bool operator==(const PlacementKey&) const = default;
  };
  struct FitKey {
    std::string text;
    const Font* font = nullptr;
    Vector2 box;
    int minSize = 0, maxSize = 0;
    bool wrap = true;
    float lineSpacing = 1;
    bool operator==(const FitKey&) const = default;
  };
  std::vector<PlacedGlyph> Place(const Font& font, const zx::Rect& r, float size) const;
  int BestFit(Vector2 box) const;
  mutable PlacementKey placedFor_;
  mutable std::vector<PlacedGlyph> placed_;
  mutable FitKey fitFor_;
  mutable int fitSize_ = -1;
};

// Clips the drawing and the pointer of its children to its rectangle.
class Mask : public Component {
  ZX_COMPONENT(Mask, Component)
 public:
  bool showMaskGraphic = true;
  static void Describe(TypeBuilder<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }
};

// Pictures for images by name: made by code (icons) or put by the game.
struct SpriteImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows bottom to top
  int version = 0;
};
class UiSprites {
 public:
  static void Put(const std::string& name, SpriteImage image);
  // Built-in sprites ("circle", "star", "coin", "check", "arrow") are made on first use.
  static const SpriteImage* Find(const std::string& name);
};

}  // namespace zx
