#include "world/course/builder.h"

#include <algorithm>
#include <cmath>

namespace zx::course {

namespace {

// Over a bump taken faster than this the car leaves the crest and meets the next rise
// nose first: it may hop a little (a fifth over the speed at which it weighs nothing there).
float CrestSpeed(float length, float height) {
  if (std::fabs(height) < 1e-3f) return kFullSpeed;
  float radius = length * length / (2 * mathf::kPi * mathf::kPi * std::fabs(height));
  return 1.2f * std::sqrt(kGroundPull * radius);
}

// Into a hollow of the road (the foot of a climb, a step) faster than this the springs give
// out and the body strikes the road hard enough to stop the car: about 6 g.
float BendSpeed(float length, float height) {
  if (std::fabs(height) < 1e-3f) return kFullSpeed;
  float radius = 2 * length * length / (mathf::kPi * mathf::kPi * std::fabs(height));
  return std::sqrt(kBendPull * radius);
}

// The way up a loop from its foot, in travel order: the bend tightens evenly over the
// first `ease` degrees of turn (a car takes a sudden bend from the road into the circle as
// a blow that flattens its springs) and then follows the top circle of radius `r`.
std::vector<SurfacePoint> LoopClimb(float r, float easeDeg) {
  float ease = Rad(easeDeg);
  float easeLength = 2 * ease * r;
  float length = easeLength + (mathf::kPi - ease) * r;
  int n = std::max(16, static_cast<int>(std::ceil(length / 0.3f)));
  float ds = length / static_cast<float>(n);
  std::vector<SurfacePoint> out{{0, 0}};
  float heading = 0, x = 0, y = 0;
  for (int i = 0; i < n; ++i) {
    float s = (static_cast<float>(i) + 0.5f) * ds;
    float bend = s < easeLength ? s / easeLength / r : 1 / r;
    float mid = heading + bend * ds * 0.5f;
    heading += bend * ds;
    x += std::cos(mid) * ds;
    y += std::sin(mid) * ds;
    out.push_back({x, y});
  }
  return out;
}

}  // namespace

void Builder::Slope(Params& p) {
  float len = p.Positive("length", 20);
  float rise = p.Num("rise", 2);
  float x0 = x_, y0 = y_;
  size_t m = Mark();
  float limit = Speed(p);
  // The hollow is at the foot of a climb and at the bottom of a descent.
  AddLine(x0, rise > 0 ? std::min(limit, BendSpeed(len, rise)) : limit, Manoeuvre::Drive);
  AddLine(x0 + len * 0.5f, rise > 0 ? limit : std::min(limit, BendSpeed(len, rise)), Manoeuvre::Drive);
  Curve(len, [&](float t) { return y0 + rise * (1 - std::cos(mathf::kPi * t)) * 0.5f; });
  Slabs(m, p.Str("tag", "Untagged"), Look::Road);
  CoinsAlong(x0, len, static_cast<int>(p.Num("coins", 0)));
}

void Builder::Hill(Params& p) {
  float len = p.Positive("length", 20);
  float h = p.Num("height", 2);
  int count = std::max(1, static_cast<int>(p.Num("count", 1)));
  float grow = p.Num("grow", 0);  // added to the height of each next bump
  int coins = static_cast<int>(p.Num("coins", 0));
  float limit = Speed(p);
  for (int k = 0; k < count; ++k) {
    float x0 = x_, y0 = y_, hk = h + grow * static_cast<float>(k);
    AddLine(x0, std::min(limit, CrestSpeed(len, hk)), Manoeuvre::Drive);
    size_t m = Mark();
    Curve(len, [&](float t) { return y0 + hk * (1 - std::cos(2 * mathf::kPi * t)) * 0.5f; });
    Slabs(m, "Untagged", Look::Road);
    if (coins > 0) CoinsAlong(x0 + len * 0.25f, len * 0.5f, coins);
  }
}

void Builder::Step(Params& p) {
  float h = p.Num("height", 1);
  if (h >= 0) {
    float len = p.Positive("length", std::max(3.0f, h * 2.5f));
    float x0 = x_, y0 = y_;
    size_t m = Mark();
    AddLine(x0, std::min(Speed(p), BendSpeed(len, h)), Manoeuvre::Drive);
    AddLine(x0 + len * 0.5f, Speed(p), Manoeuvre::Drive);
    Curve(len, [&](float t) { return y0 + h * (1 - std::cos(mathf::kPi * t)) * 0.5f; });
    Slabs(m, "ramp", Look::Ramp);
    return;
  }
  // A ledge: the road goes on lower down.
  bool fill = strips_.back().fill;
  AddLine(x_, Speed(p), Manoeuvre::Flight);
  y_ += h;
  BeginStrip(fill);
  lastSlope_ = 0;
}

void Builder::Loop(Params& p) {
  float r = p.Num("radius", 8);
  if (r < 3 || r > 20) p.Fail("\"radius\" must lie between 3 and 20 m");
  float ease = p.Num("ease", 60);
  if (ease < 0 || ease > 90) p.Fail("\"ease\" must lie between 0 and 90 degrees");
  std::vector<SurfacePoint> up = LoopClimb(r, ease);
  SurfacePoint top = up.back();
  float reach = 0;
  for (const SurfacePoint& q : up) reach = std::max(reach, q.x);
  // Enough speed to keep the wheels on the road at the top, with a margin.
  float speed = p.Positive("speed", 1.15f * std::sqrt(kGravity * (r + 2 * top.y)));
  float x0 = x_, y0 = y_;
  // The way down mirrors the way up about the top; neither may reach back over the run-in.
  float foot = x0 + 4 + std::max(0.0f, reach - 2 * top.x);
  std::vector<SurfacePoint> path;
  for (const SurfacePoint& q : up) path.push_back({foot + q.x, y0 + q.y});
  for (size_t i = up.size() - 1; i-- > 0;) path.push_back({foot + 2 * top.x - up[i].x, y0 + up[i].y});
  float exit = path.back().x;
  holds_.push_back({x0 - p.Positive("runup", 50), x0, speed, Manoeuvre::Launch, true});
  AddLine(x0, kFullSpeed, Manoeuvre::Loop);
  size_t m = Mark();
  To(exit + 4, y0);
  Slabs(m, "Untagged", Look::Road);
  int group = NextGroup();
  course.mechanisms.push_back({Motion::LoopGate, {foot + top.x, y0 + top.y * 0.5f, 0}, 0, 0, r});
  // Skip the flat ends: the road under the loop carries the car there. The top is a break
  // of its own, so no slab is both on the way up and the way down.
  float lastChord = 1.5f;  // the first slab reaches back under the road it rises from
  for (size_t i = 1; i + 2 < path.size();) {
    size_t j = i + 1;
    while (j + 2 < path.size() && j != up.size() - 1 && Straight(path, i, j + 1)) ++j;
    Solid s = LoopSlab(path[i], path[j], std::min(1.5f, lastChord));
    s.group = group;
    // Past the top, the way down where it crosses the way up turns solid and the way up
    // gives way, so the car leaves along the road instead of going round again.
    float heading = std::atan2(path[j].y - path[i].y, path[j].x - path[i].x) * mathf::kRad2Deg;
    if (heading < 0) heading += 360;
    if (j <= up.size() - 1 && heading < 110) s.motion = Motion::LoopEntry;
    if (i >= up.size() - 1 && heading > 250) s.motion = Motion::LoopGate;
    course.solids.push_back(s);
    lastChord = std::hypot(path[j].x - path[i].x, path[j].y - path[i].y);
    i = j;
  }
  // Passing the top switches them.
  course.volumes.push_back({{foot + top.x, y0 + top.y - 1.5f, 0}, {2.5f, 3.0f, 8}, "Untagged", group});
  int coins = static_cast<int>(p.Num("coins", 8));
  for (int k = 0; k < coins; ++k) {
    size_t i = 1 + (path.size() - 3) * static_cast<size_t>(k + 1) / static_cast<size_t>(coins + 1);
    SurfacePoint a = path[i], b = path[i + 1];
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    course.coins.push_back({a.x - dy / len * 1.3f, a.y + dx / len * 1.3f, 0});
  }
  AddLine(exit + 4, kFullSpeed, Manoeuvre::Drive);
}

// A slab of the loop from `a` to `b`, lying outside the curve so its inner face is the road.
// It reaches `back` metres back under the slab before it (see Slabs).
Solid Builder::LoopSlab(SurfacePoint a, SurfacePoint b, float back) const {
  const float ahead = 0.04f;
  float dx = b.x - a.x, dy = b.y - a.y;
  float chord = std::sqrt(dx * dx + dy * dy);
  float tx = dx / chord, ty = dy / chord;
  float nx = -ty, ny = tx;  // points into the loop
  float shift = (ahead - back) * 0.5f;
  Solid s;
  s.center = {(a.x + b.x) * 0.5f + tx * shift - nx * 0.25f, (a.y + b.y) * 0.5f + ty * shift - ny * 0.25f, 0};
  s.size = {chord + back + ahead, 0.5f, kRoadWidth};
  s.angle = std::atan2(dy, dx) * mathf::kRad2Deg;
  s.tag = "loop";
  s.look = Look::Loop;
  return s;
}

// A plank over a pit, turning about its middle: it rests on the near stop until the car
// passes the pivot, then tips onto the far stop, both ends flush with the road.
void Builder::Seesaw(Params& p) {
  float pit = p.Positive("length", 14);
  float tilt = p.Num("tilt", 10);
  float speed = p.Num("speed", 5);
  const float thick = 0.4f, inset = 0.6f;
  float x0 = x_, y0 = y_;
  float span = pit - 2 * inset;
  float plank = span / std::cos(Rad(tilt)) + inset;  // the ends overhang onto the stops
  float rise = span * 0.5f * std::tan(Rad(tilt));
  Solid s;
  s.center = {x0 + pit * 0.5f, y0 + rise - thick * 0.5f / std::cos(Rad(tilt)), 0};
  s.size = {plank, thick, kRoadWidth - 1};
  s.angle = tilt;
  s.tag = "seesaw";
  s.look = Look::Seesaw;
  s.motion = Motion::Seesaw;
  s.group = NextGroup();
  course.solids.push_back(s);
  course.mechanisms.push_back({Motion::Seesaw, s.center, tilt, 0, 0});
  float depth = p.Num("depth", 4);
  // The stops reach in under the plank's ends so they always carry them.
  for (float sx : {x0 + inset, x0 + pit - inset}) {
    float top = y0 - thick / std::cos(Rad(tilt)) - 0.01f;
    course.solids.push_back({{sx, (top + y0 - depth) * 0.5f, 0}, {inset * 2, top - (y0 - depth), kRoadWidth - 1}, 0,
                             "Untagged", Look::Steel});
  }
  course.solids.push_back({{x0 + pit * 0.5f, (s.center.y - 0.45f + y0 - depth) * 0.5f, 1.2f},
                           {0.6f, s.center.y - 0.45f - (y0 - depth), 0.6f}, 0, "Untagged", Look::Steel});
  holds_.push_back({x0 - p.Positive("lead", 8), x0 + pit, speed, Manoeuvre::Seesaw, false});
  float pitFloor = y0 - depth;
  Dip(x0, x0 + pit, pitFloor);
  course.volumes.push_back({{x0 + pit * 0.5f, pitFloor + kKillDepth * 0.5f, 0}, {pit, kKillDepth, 30}, "outofbounds"});
  x_ = x0 + pit;
  bool fill = strips_.back().fill;
  BeginStrip(fill);
  AddLine(x_, p.Positive("exitSpeed", kFullSpeed), Manoeuvre::Drive);
  for (float f : {0.25f, 0.5f, 0.75f}) {
    float along = (f - 0.5f) * span;
    course.coins.push_back({x0 + pit * f, y0 + rise + along * std::tan(Rad(tilt)) + kCoinLift, 0});
  }
}

// A platform that lifts the car to the road `height` metres up, against a cliff.
void Builder::Elevator(Params& p) {
  float height = p.Positive("height", 10);
  float width = p.Positive("width", 9);
  float x0 = x_, y0 = y_;
  int group = NextGroup();
  Solid deck{{x0 + width * 0.5f, y0 - 0.25f, 0}, {width - 0.2f, 0.5f, kRoadWidth}, 0, "Untagged", Look::Lift};
  deck.motion = Motion::Lift;
  deck.group = group;
  course.solids.push_back(deck);
  course.mechanisms.push_back({Motion::Lift, {x0 + width * 0.5f, y0, 0}, 0, height, 0});
  course.volumes.push_back({{x0 + width * 0.5f, y0 + 1.5f, 0}, {width - 1.5f, 3, 8}, "elevatorTrigger", group});
  // The shaft: the lower road ends at the cliff face.
  Dip(x0, x0 + width, y0 - 3);
  holds_.push_back({x0 - p.Positive("lead", 10), x0 + width, p.Positive("speed", 6), Manoeuvre::Lift, false});
  x_ = x0 + width;
  y_ = y0 + height;
  BeginStrip(true);
  AddLine(x_, p.Positive("exitSpeed", kFullSpeed), Manoeuvre::Drive);
  course.coins.push_back({x0 + width * 0.5f, y0 + height * 0.5f, 0});
  course.coins.push_back({x0 + width * 0.5f, y0 + height * 0.8f, 0});
}

void Builder::ContainerTrack(Params& p) {
  float len = p.Positive("length", kContainerLength * 2);
  int stacks = std::max(1, static_cast<int>(std::round(len / kContainerLength)));
  float depth = y_ - floor_;
  int high = std::max(1, static_cast<int>(std::ceil(depth / kContainerHeight - 0.05f)));
  float x0 = x_;
  AddLine(x0, Speed(p), Manoeuvre::Drive);
  for (int i = 0; i < stacks; ++i) {
    float cx = x0 + kContainerLength * (static_cast<float>(i) + 0.5f);
    for (int k = 0; k < high; ++k) {
      Solid s{{cx, y_ - kContainerHeight * (static_cast<float>(k) + 0.5f), 0},
              {kContainerLength, kContainerHeight, 2.44f}, 0, "Untagged", Look::Container};
      s.colorIndex = static_cast<int>(Next() % 4);
      course.solids.push_back(s);
    }
    // A deck plate as wide as the road, so the car cannot slip between corrugations.
    course.solids.push_back({{cx, y_ - 0.05f, 0}, {kContainerLength, 0.1f, kRoadWidth - 0.5f}, 0, "Untagged",
                             Look::Steel});
  }
  float end = x0 + kContainerLength * static_cast<float>(stacks);
  strips_.push_back({{{x0, y_}, {end, y_}}, false});
  x_ = end;
  BeginStrip(false);
  CoinsAt(x0, end - x0, static_cast<int>(p.Num("coins", 0)));
}

void Builder::Platform(Params& p) {
  float len = p.Positive("length", 12);
  float x0 = x_;
  AddLine(x0, Speed(p), Manoeuvre::Drive);
  strips_.push_back({{{x0, y_}, {x0 + len, y_}}, false});
  Slab({x0, y_}, {x0 + len, y_}, "Untagged", Look::Wood, 0.5f);
  for (float px = x0 + 1; px < x0 + len; px += 4) {
    float h = y_ - floor_;
    course.solids.push_back({{px, floor_ + h * 0.5f - 0.25f, 1.8f}, {0.4f, h - 0.5f, 0.4f}, 0, "Untagged", Look::Wood});
  }
  x_ = x0 + len;
  BeginStrip(false);
  CoinsAt(x0, len, static_cast<int>(p.Num("coins", 0)));
}

void Builder::Wall(Params& p) {
  float h = p.Positive("height", 3);
  course.solids.push_back({{x_ + 0.5f, y_ + h * 0.5f, 0}, {1, h, kRoadWidth}, 0, "Untagged", Look::Wall});
}

}  // namespace zx::course
