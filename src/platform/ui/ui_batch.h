#pragma once

#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/ui/rect_transform.h"

namespace zx {

// How a solid shape is filled: rounded corners, an outline and a top-to-bottom shade, all in
// canvas units (the batch converts to pixels).
struct ShapeStyle {
  float cornerRadius = 0;
  float outlineWidth = 0;
  Color outlineColor = Color::Black();
  float shade = 0;  // > 0 lightens the top and darkens the bottom
};

struct UiVertex {
  float x, y, u, v;
  float r, g, b, a;
  float lx, ly, hw, hh;  // position in the shape from its centre, half size (pixels)
  float radius, outline;
  float or_, og, ob, oa;
  float shade, mode;  // mode 0 shape, 1 texture, 2 font atlas
};

// The triangles of one frame of widgets, grouped by texture and clip rectangle. Built without
// GL so tests can look at it; the UI renderer draws it.
class UiBatch {
 public:
  struct Command {
    std::string texture;  // "" none, "font:0" / "font:1", "sprite:<name>"
    Rect clip;
    bool clipped = false;
    size_t first = 0, count = 0;
  };

  // A rectangle `part` (a piece of `full`, for fill amounts) of a shape in local units.
  void Shape(const Affine2& m, Rect full, Rect part, const ShapeStyle& style, Color color);
  // A pie slice of `full` from the angle `from` turning `span` degrees (counter-clockwise
  // positive), for radial fills.
  void Pie(const Affine2& m, Rect full, float from, float span, const ShapeStyle& style, Color color);
  void Textured(const Affine2& m, Rect part, Rect uv, Color color, const std::string& texture, float mode = 1);

  void PushClip(Rect screen);
  void PopClip();
  void Clear();

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<Command>& Commands() const { return commands_; }

 private:
  void Emit(const UiVertex& v, const std::string& texture);
  UiVertex Make(const Affine2& m, Vector2 local, Rect full, const ShapeStyle& style, Color color) const;
  std::vector<UiVertex> vertices_;
  std::vector<Command> commands_;
  std::vector<Rect> clips_;
};

}  // namespace zx
