#include "world/course/builder.h"

#include <algorithm>
#include <cmath>

namespace zx::course {

void Builder::BeginStrip(bool fill) {
  strips_.push_back({{{x_, y_}}, fill});
}

void Builder::To(float x, float y) {
  Strip& s = strips_.back();
  SurfacePoint last = s.points.back();
  if (x - last.x > 1e-4f) lastSlope_ = std::atan2(y - last.y, x - last.x) * mathf::kRad2Deg;
  s.points.push_back({x, y});
  x_ = x;
  y_ = y;
}

// Slabs for every segment added since `from` points ago in the current strip. Where the road
// runs almost straight one slab spans several points; where it bends upwards a slab reaches
// back under the one before it. A car pressed into the road meets each slab's top, never an
// end a few centimetres down, which stops it dead.
void Builder::Slabs(size_t from, const std::string& tag, Look look) {
  const auto& pts = strips_.back().points;
  size_t i = from;
  float lastTx = 0, lastTy = 0, lastLen = 0;
  if (from > 0) {
    lastTx = pts[from].x - pts[from - 1].x;
    lastTy = pts[from].y - pts[from - 1].y;
    lastLen = std::hypot(lastTx, lastTy);
  }
  while (i + 1 < pts.size()) {
    size_t j = i + 1;
    while (j + 1 < pts.size() && Straight(pts, i, j + 1)) ++j;
    float tx = pts[j].x - pts[i].x, ty = pts[j].y - pts[i].y;
    float back = 0;
    if (lastLen > 1e-4f && lastTx * ty - lastTy * tx > 0) back = std::min(1.5f, lastLen);
    Slab(pts[i], pts[j], tag, look, kSlabThickness, back);
    lastTx = tx;
    lastTy = ty;
    lastLen = std::hypot(tx, ty);
    i = j;
  }
}

// Whether the points from `a` to `b` lie within 2 cm of the chord between them.
bool Builder::Straight(const std::vector<SurfacePoint>& pts, size_t a, size_t b) {
  float dx = pts[b].x - pts[a].x, dy = pts[b].y - pts[a].y;
  float len = std::hypot(dx, dy);
  if (len < 1e-4f) return false;
  for (size_t k = a + 1; k < b; ++k) {
    float off = ((pts[k].x - pts[a].x) * dy - (pts[k].y - pts[a].y) * dx) / len;
    if (std::fabs(off) > 0.02f) return false;
  }
  return true;
}

void Builder::Slab(SurfacePoint a, SurfacePoint b, const std::string& tag, Look look, float thickness,
                   float back) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len < 1e-4f) return;
  float nx = -dy / len, ny = dx / len;  // up from the road
  float tx = dx / len, ty = dy / len;
  Solid s;
  s.center = {(a.x + b.x - tx * back) * 0.5f - nx * thickness * 0.5f,
              (a.y + b.y - ty * back) * 0.5f - ny * thickness * 0.5f, 0};
  s.size = {len + back, thickness, kRoadWidth};
  s.angle = std::atan2(dy, dx) * mathf::kRad2Deg;
  s.tag = tag;
  s.look = look;
  course.solids.push_back(s);
}

// Follows y = f(t) for t in [0, 1] over `length` metres.
void Builder::Curve(float length, const std::function<float(float)>& f) {
  int n = std::max(2, static_cast<int>(std::ceil(length / kSampleStep)));
  float x0 = x_;
  for (int i = 1; i <= n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(n);
    To(x0 + length * t, f(t));
  }
}

// Narrows a stretch that coins are spread over to the part clear of the waiting car.
bool Builder::ClearOfStart(float& x0, float& length) const {
  float from = course.startX + kStartClearance;
  if (x0 >= from) return true;
  length -= from - x0;
  x0 = from;
  return length > 0;
}

void Builder::CoinsAlong(float x0, float length, int count, float lift) {
  if (!ClearOfStart(x0, length)) return;
  for (int i = 0; i < count; ++i) {
    float x = x0 + length * (static_cast<float>(i) + 1.0f) / (static_cast<float>(count) + 1.0f);
    float y = 0;
    if (!SurfaceAtStrip(x, y)) continue;
    course.coins.push_back({x, y + lift, 0});
  }
}

// Coins on a straight that is not part of the current strip.
void Builder::CoinsAt(float x0, float length, int count) {
  if (!ClearOfStart(x0, length)) return;
  for (int i = 0; i < count; ++i) {
    float x = x0 + length * (static_cast<float>(i) + 1.0f) / (static_cast<float>(count) + 1.0f);
    course.coins.push_back({x, y_ + kCoinLift, 0});
  }
}

bool Builder::SurfaceAtStrip(float x, float& y) const {
  const auto& pts = strips_.back().points;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    if (x >= pts[i].x && x <= pts[i + 1].x && pts[i + 1].x > pts[i].x) {
      float t = (x - pts[i].x) / (pts[i + 1].x - pts[i].x);
      y = pts[i].y + (pts[i + 1].y - pts[i].y) * t;
      return true;
    }
  }
  return false;
}

void Builder::Flat(Params& p) {
  float len = p.Positive("length", 20);
  float x0 = x_;
  size_t m = Mark();
  AddLine(x0, Speed(p), Manoeuvre::Drive);
  To(x_ + len, y_);
  Slabs(m, "Untagged", p.Str("look", "road") == "sand" ? Look::Sand : Look::Road);
  CoinsAlong(x0, len, static_cast<int>(p.Num("coins", 0)));
}

}  // namespace zx::course
