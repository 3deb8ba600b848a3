#include "platform/ui/ui_batch.h"

#include <algorithm>
#include <cmath>

namespace zx {

UiVertex UiBatch::Make(const Affine2& m, Vector2 local, Rect full, const ShapeStyle& style, Color color) const {
  float k = m.UniformScale();
  Vector2 p = m.Apply(local);
  Vector2 c = full.Center();
  float radius = std::min({style.cornerRadius, full.w * 0.5f, full.h * 0.5f});
  return {p.x, p.y, 0, 0, color.r, color.g, color.b, color.a,
          (local.x - c.x) * k, (local.y - c.y) * k, full.w * 0.5f * k, full.h * 0.5f * k,
          radius * k, style.outlineWidth * k,
          style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, style.outlineColor.a * color.a,
          style.shade, 0};
}

void UiBatch::Emit(const UiVertex& v, const std::string& texture) {
  Rect clip = clips_.empty() ? Rect{} : clips_.back();
  bool clipped = !clips_.empty();
  if (commands_.empty() || commands_.back().texture != texture || commands_.back().clipped != clipped ||
      (clipped && (commands_.back().clip.x != clip.x || commands_.back().clip.y != clip.y ||
                   commands_.back().clip.w != clip.w || commands_.back().clip.h != clip.h))) {
    commands_.push_back({texture, clip, clipped, vertices_.size(), 0});
  }
  vertices_.push_back(v);
  ++commands_.back().count;
}

void UiBatch::Shape(const Affine2& m, Rect full, Rect part, const ShapeStyle& style, Color color) {
  if (part.w <= 0 || part.h <= 0) return;
  UiVertex a = Make(m, {part.x, part.y}, full, style, color);
  UiVertex b = Make(m, {part.XMax(), part.y}, full, style, color);
  UiVertex c = Make(m, {part.XMax(), part.YMax()}, full, style, color);
  UiVertex d = Make(m, {part.x, part.YMax()}, full, style, color);
  for (const UiVertex& v : {a, b, c, a, c, d}) Emit(v, "");
}

void UiBatch::Pie(const Affine2& m, Rect full, float from, float span, const ShapeStyle& style, Color color) {
  if (std::abs(span) < 1e-3f) return;
  Vector2 c = full.Center();
  // Rays from the centre, cut by the rectangle's edges.
  auto edge = [&](float deg) {
    float r = deg * 3.14159265f / 180.0f;
    float dx = std::cos(r), dy = std::sin(r);
    float tx = std::abs(dx) > 1e-6f ? (full.w * 0.5f) / std::abs(dx) : 1e9f;
    float ty = std::abs(dy) > 1e-6f ? (full.h * 0.5f) / std::abs(dy) : 1e9f;
    float t = std::min(tx, ty);
    return Vector2{c.x + dx * t, c.y + dy * t};
  };
  int steps = std::max(4, static_cast<int>(std::abs(span) / 5.0f));
  UiVertex centre = Make(m, c, full, style, color);
  for (int i = 0; i < steps; ++i) {
    float a0 = from + span * static_cast<float>(i) / static_cast<float>(steps);
    float a1 = from + span * static_cast<float>(i + 1) / static_cast<float>(steps);
    Emit(centre, "");
    Emit(Make(m, edge(a0), full, style, color), "");
    Emit(Make(m, edge(a1), full, style, color), "");
  }
}

void UiBatch::Textured(const Affine2& m, Rect part, Rect uv, Color color, const std::string& texture, float mode) {
  if (part.w <= 0 || part.h <= 0) return;
  auto make = [&](Vector2 local, float u, float v) {
    Vector2 p = m.Apply(local);
    return UiVertex{p.x, p.y, u, v, color.r, color.g, color.b, color.a, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, mode};
  };
  UiVertex a = make({part.x, part.y}, uv.x, uv.y);
  UiVertex b = make({part.XMax(), part.y}, uv.XMax(), uv.y);
  UiVertex c = make({part.XMax(), part.YMax()}, uv.XMax(), uv.YMax());
  UiVertex d = make({part.x, part.YMax()}, uv.x, uv.YMax());
  for (const UiVertex& v : {a, b, c, a, c, d}) Emit(v, texture);
}

void UiBatch::PushClip(Rect screen) {
  if (!clips_.empty()) {
    const Rect& o = clips_.back();
    float x0 = std::max(o.x, screen.x), y0 = std::max(o.y, screen.y);
    float x1 = std::min(o.XMax(), screen.XMax()), y1 = std::min(o.YMax(), screen.YMax());
    screen = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(screen);
}

void UiBatch::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void UiBatch::Clear() {
  vertices_.clear();
  commands_.clear();
  clips_.clear();
}

}  // namespace zx
