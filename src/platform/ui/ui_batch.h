#pragma once

#include <cstdint>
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

// A corner of a solid shape; everything but the position and the place in the shape is the
// same at every corner of one shape.
struct ShapeVertex {
  float x, y;
  float r, g, b, a;
  float lx, ly, hw, hh;  // position in the shape from its centre, half size (pixels)
  float radius, outline, shade;
  float or_, og, ob, oa;
};

// A corner of a textured quad: a sprite, a glyph or a glyph's outline. Only outlines use
// reach and glyph; they are zero elsewhere.
struct QuadVertex {
  float x, y, u, v;
  float r, g, b, a;
  float reachU, reachV;          // the outline width in atlas units along u and v (signed)
  float u0, v0, u1, v1;          // the glyph's own cell in the atlas, low corner first
};

// The triangles of one frame of widgets, grouped into commands that share a program, a texture
// and a clip rectangle. A piece joins the latest command it fits unless something drawn since
// overlaps it, so the picture is the one drawing order gives while the draw calls stay few.
// Built without GL so tests can look at it; the UI renderer draws it.
class UiBatch {
 public:
  enum class Program { Shape, Quad, Outline };
  struct Command {
    Program program = Program::Shape;
    std::string texture;  // "" none, "font:0" / "font:1", "sprite:<name>", "target:<render target>"
    Rect clip;
    bool clipped = false;
    std::vector<uint32_t> indices;  // triangles, into ShapeVertices() or QuadVertices() by program
  };

  // A rectangle `part` (a piece of `full`, for fill amounts) of a shape in local units.
  void Shape(const Affine2& m, Rect full, Rect part, const ShapeStyle& style, Color color);
  // A pie slice of `full` from the angle `from` turning `span` degrees (counter-clockwise
  // positive), for radial fills.
  void Pie(const Affine2& m, Rect full, float from, float span, const ShapeStyle& style, Color color);
  // The piece `uv` of a texture on the rectangle `part`. Fonts' atlases give their coverage as
  // the alpha.
  void Textured(const Affine2& m, Rect part, Rect uv, Color color, const std::string& texture);
  // The outline of the glyph drawn by Textured(m, part, uv, ...): the glyph's coverage moved
  // `width` local units each way around it, on a quad grown to hold that.
  void Outline(const Affine2& m, Rect part, Rect uv, Color color, const std::string& texture, float width);

  void PushClip(Rect screen);
  void PopClip();
  void Clear();

  const std::vector<ShapeVertex>& ShapeVertices() const { return shapeVertices_; }
  const std::vector<QuadVertex>& QuadVertices() const { return quadVertices_; }
  const std::vector<Command>& Commands() const { return commands_; }
  bool Empty() const { return commands_.empty(); }

 private:
  // Screen bounds of a run of pieces that went one after the other to the same command.
  struct Area {
    size_t command;
    Rect box;
  };
  // The command a piece covering `box` goes to.
  Command& CommandFor(Program program, const std::string& texture, Rect box);
  void Quad(Program program, const std::string& texture, const QuadVertex (&corners)[4]);
  ShapeVertex Make(const Affine2& m, Vector2 local, Rect full, const ShapeStyle& style, Color color) const;
  std::vector<ShapeVertex> shapeVertices_;
  std::vector<QuadVertex> quadVertices_;
  std::vector<Command> commands_;
  std::vector<Area> areas_;
  std::vector<size_t> firstArea_;  // by command: the area that opened it
  std::vector<std::vector<uint32_t>> spare_;  // index lists of cleared commands, kept for their storage
  std::vector<Rect> clips_;
};

}  // namespace zx
