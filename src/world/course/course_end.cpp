#include "world/course/builder.h"

#include <algorithm>

namespace zx::course {

void Builder::Checkpoint(Params&) {
  course.checkpoints.push_back({x_, y_, 0});
  course.volumes.push_back({{x_, y_ + 2.5f, 0}, {1, 5, 8}, "checkpoint"});
  course.props.push_back({PropKind::Flags, {x_, y_, 0}, 1, 0, 0});
}

// A trigger zone over the next `length` metres ("holdthegas", for one).
void Builder::Zone(Params& p) {
  float len = p.Positive("length", 20);
  float h = p.Num("height", 30);
  course.volumes.push_back({{x_ + len * 0.5f, y_ + h * 0.5f - 5, 0}, {len, h, 8}, p.Str("tag", "holdthegas")});
}

void Builder::FinishPiece(Params& p) {
  float runout = p.Num("runout", 30);
  course.finishX = x_ + 3;
  course.volumes.push_back({{x_ + 3, y_ + 3, 0}, {1.5f, 6, 8}, "finishline"});
  course.props.push_back({PropKind::Arch, {x_ + 3, y_, 0}, 1, 0, 0});
  size_t m = Mark();
  // Past the line the driver stops; before it nothing after the line matters.
  AddLine(x_ + 6, 0, Manoeuvre::Drive);
  To(x_ + runout, y_);
  Slabs(m, "Untagged", Look::Road);
  course.solids.push_back({{x_ + 0.5f, y_ + 2, 0}, {1, 4, kRoadWidth}, 0, "Untagged", Look::Wall});
}

void Builder::Finish() {
  course.endX = x_;
  float lowest = floor_;
  for (const Strip& s : strips_) {
    if (s.points.size() < 2) continue;
    course.surfaces.push_back(s.points);
    for (const SurfacePoint& q : s.points) lowest = std::min(lowest, q.y);
  }
  course.terrain = Terrain();
  for (const SurfacePoint& q : course.terrain) lowest = std::min(lowest, q.y);
  course.lowestY = lowest;
  course.volumes.push_back({{course.endX * 0.5f, lowest - 8, 0}, {course.endX + 200, 4, 60}, "outofbounds"});
  std::stable_sort(course.line.begin(), course.line.end(),
                   [](const LinePoint& a, const LinePoint& b) { return a.x < b.x; });
  for (const Hold& h : holds_) ApplyHold(h);
  Scenery();
}

void Builder::ApplyHold(const Hold& h) {
  auto& line = course.line;
  float before = course.LineSpeedAt(h.from);
  for (LinePoint& p : line) {
    if (p.x <= h.from || p.x >= h.to) continue;
    p.speed = h.atLeast ? std::max(p.speed, h.speed) : h.speed;
    if (!h.atLeast) p.what = h.what;
  }
  LinePoint start{h.from, h.atLeast ? std::max(h.speed, before) : h.speed, h.what};
  auto at = std::upper_bound(line.begin(), line.end(), h.from, [](float x, const LinePoint& p) { return x < p.x; });
  line.insert(at, start);
}

const Builder::Cut* Builder::CutAt(float x) const {
  for (const Cut& c : cuts_) {
    if (x > c.x0 && x < c.x1) return &c;
  }
  return nullptr;
}

// The desert floor follows the road where the road runs below it, so the road never sits
// in a trench, and drops into every cut.
float Builder::FloorAt(float x) const {
  if (const Cut* c = CutAt(x)) return c->bottom;
  float y = floor_;
  // Strips without a body under them count too: a road that comes down off containers below
  // the floor would otherwise run in a trench that hides the car.
  for (const Strip& s : strips_) {
    for (size_t i = 0; i + 1 < s.points.size(); ++i) {
      const SurfacePoint& a = s.points[i];
      const SurfacePoint& b = s.points[i + 1];
      if (x < a.x || x > b.x || b.x - a.x < 1e-4f) continue;
      y = std::min(y, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) - 0.05f);
    }
  }
  return y;
}

std::vector<SurfacePoint> Builder::Terrain() const {
  std::vector<float> xs;
  for (float x = -60; x < x_ + 80; x += 2) xs.push_back(x);
  for (const Cut& c : cuts_) {
    for (float x : {c.x0 - 0.01f, c.x0 + 0.01f, c.x1 - 0.01f, c.x1 + 0.01f}) xs.push_back(x);
  }
  std::sort(xs.begin(), xs.end());
  std::vector<SurfacePoint> out;
  for (float x : xs) out.push_back({x, FloorAt(x)});
  return out;
}

// Cacti and bushes beside the road, rocks and three rows of mesas behind it.
void Builder::Scenery() {
  for (float x = -30; x < course.endX + 60; x += 9 + Random01() * 10) {
    if (OverCanyon(x)) continue;
    PropKind kind = Random01() < 0.45f ? PropKind::Cactus : (Random01() < 0.6f ? PropKind::Bush : PropKind::Rock);
    float z = 6 + Random01() * 14;
    // On the floor where it stands: it follows the road down where the road runs below it.
    course.props.push_back({kind, {x, FloorAt(x), z}, 0.7f + Random01() * 0.7f, Random01() * 360, static_cast<int>(Next())});
  }
  // Rows of mesas: distance behind the road, spacing along it, size.
  const float rows[3][3] = {{140, 60, 1.2f}, {260, 90, 2.2f}, {420, 130, 3.5f}};
  for (const auto& row : rows) {
    for (float x = -150 + Random01() * row[1]; x < course.endX + 250; x += row[1] * (0.7f + Random01() * 0.8f)) {
      course.props.push_back({PropKind::Mesa, {x, FloorAt(x) - 1, row[0] + Random01() * 20},
                              row[2] * (0.7f + Random01() * 0.6f), Random01() * 360, static_cast<int>(Next())});
    }
  }
}

}  // namespace zx::course
