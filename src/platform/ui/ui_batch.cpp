/*
 * Collects the interface's shapes and textured quads as vertices and indices, grouped into
 * commands that share a program, a texture and a clip. Each drawing method turns its corners into
 * vertices and asks CommandFor where their indices belong; it reuses an earlier command when that
 * leaves the visible stacking unchanged. PushClip and PopClip bracket the drawing they limit.
 * Clear empties the batch for the next round but keeps its storage.
 */
#include "platform/ui/ui_batch.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

// The point of the texture at `local` on a quad that maps `part` onto `uv`, also outside it.
Vector2 UvAt(Rect part, Rect uv, Vector2 local) {
  // Divides by the size of `part`, so the caller has to turn away empty ones first.
  return {uv.x + (local.x - part.x) * uv.w / part.w, uv.y + (local.y - part.y) * uv.h / part.h};
}

// Rectangles that share pixels; ones that only touch do not.
bool Overlap(const Rect& a, const Rect& b) { return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax(); }

Rect Union(const Rect& a, const Rect& b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.XMax(), b.XMax()) - x0, std::max(a.YMax(), b.YMax()) - y0};
}

template <typename Vertex>
Rect Bounds(const Vertex* first, const Vertex* last) {
  // Reads the first vertex before the loop, so the range must not be empty.
  float x0 = first->x, y0 = first->y, x1 = first->x, y1 = first->y;
  for (const Vertex* v = first; v != last; ++v) {
    x0 = std::min(x0, v->x), y0 = std::min(y0, v->y);
    x1 = std::max(x1, v->x), y1 = std::max(y1, v->y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

const std::string kNoTexture;

}  // namespace

ShapeVertex UiBatch::Make(const Affine2& m, Vector2 local, Rect full, const ShapeStyle& style, Color color) const {
  float k = m.UniformScale();
  Vector2 p = m.Apply(local);
  Vector2 c = full.Center();
  // Capped at half the shorter side: a radius of 30 on a 100x40 shape becomes 20.
  float radius = std::min({style.cornerRadius, full.w * 0.5f, full.h * 0.5f});
  // The position is fully mapped, while the offset from the centre is only scaled, so corners and
  // outline are measured along the shape's own axes even when it is rotated. These measures come
  // from `full`, which lets a partly filled shape keep the corners of the whole. The outline's
  // alpha is multiplied by the colour's, so both fade together.
  return {p.x, p.y, color.r, color.g, color.b, color.a,
          (local.x - c.x) * k, (local.y - c.y) * k, full.w * 0.5f * k, full.h * 0.5f * k,
          radius * k, style.outlineWidth * k, style.shade,
          style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, style.outlineColor.a * color.a};
}

UiBatch::Command& UiBatch::CommandFor(Program program, const std::string& texture, Rect box) {
  bool clipped = !clips_.empty();
  Rect clip = clipped ? clips_.back() : Rect{};
  auto fits = [&](const Command& c) {
    return c.program == program && c.texture == texture && c.clipped == clipped && (!clipped || c.clip == clip);
  };
  size_t at = commands_.size();
  // The latest match is the only one worth testing: whatever covers it was also drawn after any
  // older match.
  for (size_t i = commands_.size(); i-- > 0;) {
    if (fits(commands_[i])) {
      at = i;
      break;
    }
  }
  // Only commands opened after that one can be drawn over it, and their areas all came later.
  for (size_t i = at < commands_.size() ? areas_.size() : 0; i-- > 0 && i > firstArea_[at];) {
    // Adding to command `at` draws the new box beneath all later commands. If one of their areas
    // shares pixels with it the stacking would change, so a new command is opened instead.
    if (areas_[i].command > at && Overlap(areas_[i].box, box)) {
      at = commands_.size();
      break;
    }
  }
  if (at == commands_.size()) {
    commands_.push_back({program, texture, clip, clipped, {}});
    if (!spare_.empty()) {
      // A recycled index array arrives empty but with its capacity, which saves allocations.
      commands_.back().indices = std::move(spare_.back());
      spare_.pop_back();
    }
    // Stays parallel to commands_: the index of the area this command is about to add below.
    firstArea_.push_back(areas_.size());
  }
  if (!areas_.empty() && areas_.back().command == at) {
    // Consecutive additions to one command share a single area. The union may cover pixels nobody
    // drew, which can cost an extra command but cannot spoil the order.
    areas_.back().box = Union(areas_.back().box, box);
  } else {
    areas_.push_back({at, box});
  }
  return commands_[at];
}

void UiBatch::Shape(const Affine2& m, Rect full, Rect part, const ShapeStyle& style, Color color) {
  if (part.w <= 0 || part.h <= 0) return;
  auto base = static_cast<uint32_t>(shapeVertices_.size());
  shapeVertices_.push_back(Make(m, {part.x, part.y}, full, style, color));
  shapeVertices_.push_back(Make(m, {part.XMax(), part.y}, full, style, color));
  shapeVertices_.push_back(Make(m, {part.XMax(), part.YMax()}, full, style, color));
  shapeVertices_.push_back(Make(m, {part.x, part.YMax()}, full, style, color));
  // The vertices go in first because the command is chosen by their bounds.
  Command& c = CommandFor(Program::Shape, kNoTexture, Bounds(&shapeVertices_[base], shapeVertices_.data() + shapeVertices_.size()));
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) c.indices.push_back(base + i);
}

void UiBatch::Pie(const Affine2& m, Rect full, float from, float span, const ShapeStyle& style, Color color) {
  // Degrees, counter-clockwise when positive; a negative span sweeps the other way.
  if (std::abs(span) < 1e-3f) return;
  Vector2 c = full.Center();
  // Rays from the centre, cut by the rectangle's edges.
  auto edge = [&](float deg) {
    float r = deg * 3.14159265f / 180.0f;
    float dx = std::cos(r), dy = std::sin(r);
    float tx = std::abs(dx) > 1e-6f ? (full.w * 0.5f) / std::abs(dx) : 1e9f;
    float ty = std::abs(dy) > 1e-6f ? (full.h * 0.5f) / std::abs(dy) : 1e9f;
    // The nearer edge stops the ray: at 45 degrees on a 100x40 rectangle t is about 28.3, which is
    // the point 20 right of and 20 above the centre.
    float t = std::min(tx, ty);
    return Vector2{c.x + dx * t, c.y + dy * t};
  };
  // Steps of about 5 degrees, but no fewer than 4: a span of 90 takes 18, a span of 10 takes 4.
  int steps = std::max(4, static_cast<int>(std::abs(span) / 5.0f));
  auto centre = static_cast<uint32_t>(shapeVertices_.size());
  shapeVertices_.push_back(Make(m, c, full, style, color));
  for (int i = 0; i <= steps; ++i) {
    float a = from + span * static_cast<float>(i) / static_cast<float>(steps);
    shapeVertices_.push_back(Make(m, edge(a), full, style, color));
  }
  Command& command = CommandFor(Program::Shape, kNoTexture, Bounds(&shapeVertices_[centre], shapeVertices_.data() + shapeVertices_.size()));
  for (uint32_t i = 1; i <= static_cast<uint32_t>(steps); ++i) {
    for (uint32_t v : {centre, centre + i, centre + i + 1}) command.indices.push_back(v);
  }
}

// The corners must run around the quad, since both triangles share the diagonal from corner 0 to
// corner 2. Indices count within quadVertices_, apart from those of shapes.
void UiBatch::Quad(Program program, const std::string& texture, const QuadVertex (&corners)[4]) {
  Command& c = CommandFor(program, texture, Bounds(std::begin(corners), std::end(corners)));
  auto base = static_cast<uint32_t>(quadVertices_.size());
  quadVertices_.insert(quadVertices_.end(), std::begin(corners), std::end(corners));
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) c.indices.push_back(base + i);
}

void UiBatch::Textured(const Affine2& m, Rect part, Rect uv, Color color, const std::string& texture) {
  if (part.w <= 0 || part.h <= 0) return;
  auto make = [&](Vector2 local, float u, float v) {
    Vector2 p = m.Apply(local);
    // The six zeros are the reach and the texture limits, which Outline fills in.
    return QuadVertex{p.x, p.y, u, v, color.r, color.g, color.b, color.a, 0, 0, 0, 0, 0, 0};
  };
  Quad(Program::Quad, texture,
       {make({part.x, part.y}, uv.x, uv.y), make({part.XMax(), part.y}, uv.XMax(), uv.y),
        make({part.XMax(), part.YMax()}, uv.XMax(), uv.YMax()), make({part.x, part.YMax()}, uv.x, uv.YMax())});
}

void UiBatch::Outline(const Affine2& m, Rect part, Rect uv, Color color, const std::string& texture, float width) {
  if (part.w <= 0 || part.h <= 0 || width <= 0) return;
  // The outline's width in texture units: 3 on a part 30 wide that shows 0.1 of the texture is
  // 0.01.
  float reachU = width * uv.w / part.w, reachV = width * uv.h / part.h;
  // Sorted, because a mirrored piece has a negative width or height. The limits travel with each
  // corner since the grown quad's coordinates run past them.
  float u0 = std::min(uv.x, uv.XMax()), u1 = std::max(uv.x, uv.XMax());
  float v0 = std::min(uv.y, uv.YMax()), v1 = std::max(uv.y, uv.YMax());
  Rect grown{part.x - width, part.y - width, part.w + 2 * width, part.h + 2 * width};
  auto make = [&](Vector2 local) {
    Vector2 p = m.Apply(local);
    Vector2 t = UvAt(part, uv, local);
    return QuadVertex{p.x, p.y, t.x, t.y, color.r, color.g, color.b, color.a, reachU, reachV, u0, v0, u1, v1};
  };
  Quad(Program::Outline, texture,
       {make({grown.x, grown.y}), make({grown.XMax(), grown.y}), make({grown.XMax(), grown.YMax()}),
        make({grown.x, grown.YMax()})});
}

void UiBatch::PushClip(Rect screen) {
  if (!clips_.empty()) {
    const Rect& o = clips_.back();
    float x0 = std::max(o.x, screen.x), y0 = std::max(o.y, screen.y);
    float x1 = std::min(o.XMax(), screen.XMax()), y1 = std::min(o.YMax(), screen.YMax());
    // A nested clip can only shrink the outer one: 0 to 100 and 80 to 150 leave 80 to 100. Clips
    // that miss each other give a size of 0, not a negative one, and still count as a clip.
    screen = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(screen);
}

void UiBatch::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void UiBatch::Clear() {
  shapeVertices_.clear();
  quadVertices_.clear();
  for (Command& c : commands_) {
    // Emptied before being put aside, because CommandFor takes a spare array as it is.
    c.indices.clear();
    spare_.push_back(std::move(c.indices));
  }
  commands_.clear();
  areas_.clear();
  // Commands, areas and first areas refer to each other by index, so they have to be cleared
  // together.
  firstArea_.clear();
  clips_.clear();
}

}  // namespace zx
