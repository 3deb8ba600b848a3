#include "world/course/builder.h"

#include <algorithm>
#include <cmath>

namespace zx::course {

using nlohmann::json;

void Builder::Kicker(Params& p) {
  float len = p.Positive("length", 10);
  float angle = p.Num("angle", 15);
  if (angle <= 1 || angle >= 60) p.Fail("\"angle\" must lie between 1 and 60 degrees");
  float speed = p.Positive("speed", 14);
  float r = len / std::sin(Rad(angle));
  float x0 = x_, y0 = y_;
  holds_.push_back({x0 - p.Positive("runup", 15), x0, speed, Manoeuvre::Launch, false});
  size_t m = Mark();
  int n = std::max(3, static_cast<int>(std::ceil(len / 1.0f)));
  for (int i = 1; i <= n; ++i) {
    float phi = Rad(angle) * static_cast<float>(i) / static_cast<float>(n);
    To(x0 + r * std::sin(phi), y0 + r * (1 - std::cos(phi)));
  }
  Slabs(m, "ramp", Look::Ramp);
  lastSlope_ = angle;
  // A driver keeps the gas on up the kicker, which makes up for the climb.
  launchSpeed_ = speed;
  launchAngle_ = angle * kLipKeep;
  kickerSpeed_ = speed;
  launched_ = true;
  std::string flip = p.Str("flip", "none");
  flightTurn_ = flip == "back" ? Manoeuvre::BackFlip : flip == "forward" ? Manoeuvre::FrontFlip : Manoeuvre::Flight;
  if (flip != "none" && flip != "back" && flip != "forward") p.Fail("\"flip\" is none, back or forward");
}

// A flight over nothing, from the lip behind the pen to a landing `rise` metres higher.
void Builder::Gap(Params& p) {
  if (!launched_ && !p.Has("speed")) {
    p.Fail("a gap without a kicker before it needs the \"speed\" it is planned for");
    return;
  }
  float speed = launched_ ? launchSpeed_ : p.Positive("speed", 1);
  float angle = launched_ ? launchAngle_ : lastSlope_;
  float approach = launched_ ? kickerSpeed_ : speed;
  bool launchedHere = launched_;
  launched_ = false;
  float rise = p.Num("rise", 0);
  float floorBelow = FloorBelowLip(p, rise);
  Flight flight(speed, angle, floorBelow);
  float reach = flight.ReachTo(rise);
  if (!(reach > 1)) {
    p.Fail("the flight at " + std::to_string(speed) + " m/s never reaches the landing");
    return;
  }
  float length = p.Has("length") ? p.Positive("length", 10) : reach * p.Num("margin", 0.7f);
  float landing = p.Num("landing", 12);
  float x0 = x_, y0 = y_;
  float x1 = x0 + length, y1 = y0 + rise;
  // Off the end of the road the flight takes the speed the car brings: it holds it first.
  if (!launchedHere) holds_.push_back({x0 - p.Positive("runup", 15), x0, speed, Manoeuvre::Launch, false});
  AddLine(x0, approach, launchedHere ? flightTurn_ : Manoeuvre::Flight);
  GapFloor(p, x0, x1, std::min(y0, y1), y1);
  ArcCoins(flight, x0, y0, x1, static_cast<int>(p.Num("coins", -1)));
  // The landing follows the flight down and flattens out.
  strips_.push_back({{{x1, y1}}, p.Str("landingOn", "road") == "road"});
  x_ = x1;
  y_ = y1;
  if (landing > 0.5f) {
    float descent = std::clamp(-flight.SlopeAt(reach) * p.Num("match", 0.7f), 3.0f, 35.0f);
    float r = landing / std::sin(Rad(descent));
    size_t m = Mark();
    int n = std::max(3, static_cast<int>(std::ceil(landing / 1.0f)));
    for (int i = 1; i <= n; ++i) {
      float phi = Rad(descent) * (1 - static_cast<float>(i) / static_cast<float>(n));
      float tx = r * (std::sin(Rad(descent)) - std::sin(phi));
      float ty = -r * (std::cos(phi) - std::cos(Rad(descent)));
      To(x1 + tx, y1 + ty);
    }
    Slabs(m, "ramp", Look::Ramp);
  }
  AddLine(x1, kFullSpeed, Manoeuvre::Drive);
  afterGap_ = true;
  gapEdge_ = {x1, y1};
  edgeClearance_ = flight.HeightAt(length) - rise;
  lastGap_ = {x0, y0, x1, y0 - floorBelow};
  lastFlight_ = flight;
}

void Builder::GapFloor(Params& p, float x0, float x1, float low, float landingY) {
  std::string floor = p.Str("floor", "canyon");
  // A car that drops in ends its run in the volume and comes to rest on the floor below it,
  // in view, instead of falling through the picture of the ground.
  if (floor == "canyon") {
    float bottom = low - p.Num("depth", 14);
    Dip(x0, x1, bottom);
    course.volumes.push_back({{(x0 + x1) * 0.5f, bottom + kKillDepth * 0.5f, 0},
                              {x1 - x0 + 2, kKillDepth, 30},
                              "outofbounds"});
    Slab({x0 - 1, bottom}, {x1 + 1, bottom}, "Untagged", Look::Sand);
    FarWall(x1, bottom, landingY);
  } else if (floor == "ground") {
    course.volumes.push_back({{(x0 + x1) * 0.5f, floor_ + kKillDepth * 0.5f, 0},
                              {x1 - x0, kKillDepth, 30},
                              "outofbounds"});
    Slab({x0, floor_}, {x1, floor_}, "Untagged", Look::Sand);
  } else if (floor == "solid") {
    // A sand floor below both ends: a short landing is rough but not the end.
    float bottom = low - p.Num("depth", 2.5f);
    Slab({x0 - 1, bottom}, {x1 + 1, bottom}, "Untagged", Look::Sand);
    FarWall(x1, bottom, landingY);
    Dip(x0, x1, bottom);
    obstacleFloor_ = bottom;
  } else {
    p.Fail("\"floor\" is canyon, ground or solid");
  }
  if (p.Has("obstacles")) Obstacles(p, x0, x1);
  obstacleFloor_ = floor_;
}

void Builder::Obstacles(Params& p, float x0, float x1) {
  if (!p.Raw("obstacles").is_array()) {
    p.Fail("\"obstacles\" is a list");
    return;
  }
  int k = 0;
  for (const json& o : p.Raw("obstacles")) {
    Params q(o, "obstacle " + std::to_string(k++));
    if (!o.is_object()) {
      q.Fail("an obstacle is an object");
    } else {
      Obstacle(q, x0 + (x1 - x0) * q.Num("at", 0.5f), 1);
      q.FailOnUnread();
    }
    if (!q.Error().empty()) p.Fail(q.Error());
  }
}

// The cliff under the far edge of a gap: a car that falls short meets rock, not the empty
// space behind the picture of the ground.
void Builder::FarWall(float x, float bottom, float top) {
  float h = top - kSlabThickness - bottom;
  if (h <= 0.1f) return;
  course.solids.push_back({{x + 0.5f, bottom + h * 0.5f, 0}, {1, h, kRoadWidth}, 0, "Untagged", Look::Rock});
}

void Builder::Obstacle(Params& o, float at, int defaultCount) {
  std::string kind = o.Str("kind", "containers");
  if (kind == "bus") {
    course.solids.push_back({{at, obstacleFloor_ + 1.6f, 0}, {10.5f, 3.2f, 2.6f}, 0, "Untagged", Look::Bus});
    return;
  }
  if (kind == "spikes" || kind == "barrels") {
    FloorHazard(o, kind, at);
    return;
  }
  if (kind != "containers") {
    o.Fail("\"kind\" is containers, bus, spikes or barrels");
    return;
  }
  int count = std::max(1, static_cast<int>(o.Num("count", static_cast<float>(defaultCount))));
  for (int k = 0; k < count; ++k) {
    Solid s{{at, obstacleFloor_ + kContainerHeight * (static_cast<float>(k) + 0.5f), 0},
            {kContainerLength, kContainerHeight, 2.44f}, 0, "Untagged", Look::Container};
    s.colorIndex = static_cast<int>(Next() % 4);
    course.solids.push_back(s);
  }
}

void Builder::ArcCoins(const Flight& flight, float x0, float y0, float x1, int count) {
  float far = std::max(x1 - x0, flight.ReachTo(0));
  int n = count >= 0 ? count : std::max(3, static_cast<int>(far / 3.0f));
  for (int i = 1; i <= n; ++i) {
    float dx = far * 0.85f * static_cast<float>(i) / static_cast<float>(n + 1) + 1.0f;
    course.coins.push_back({x0 + dx, y0 + flight.HeightAt(dx) + kCoinLift * 0.8f, 0});
  }
}

// How far under the lip of a gap its floor lies, for the flight over it.
float Builder::FloorBelowLip(Params& p, float rise) {
  std::string floor = p.Str("floor", "canyon");
  float low = std::min(0.0f, rise);
  if (floor == "canyon") return p.Num("depth", 14) - low;
  if (floor == "solid") return p.Num("depth", 2.5f) - low;
  return y_ - floor_;
}

// A container stack standing on the floor at the pen, as scenery or an obstacle.
void Builder::Pile(Params& p) {
  Obstacle(p, x_ + p.Num("offset", 0), 2);
}

// Road into a cliff, under `mouth` metres of headroom. Straight after a gap its face stands
// on the gap's far edge: a low, good flight goes in, one that comes too high and too fast
// hits the rock above the mouth and drops into the gap.
void Builder::Tunnel(Params& p) {
  float len = p.Positive("length", 30);
  float mouth = p.Positive("mouth", 3);
  if (mouth < 2) p.Fail("\"mouth\" must be at least 2 m: the car is 1.5 m tall");
  float rock = p.Positive("rock", 20);
  SurfacePoint face = afterGap_ ? gapEdge_ : SurfacePoint{x_, y_};
  // The car's roof rides 0.75 m over the flight; keep clear of the rock by another 0.4 m.
  float needed = (afterGap_ ? std::max(0.0f, edgeClearance_) : 0.0f) + 1.15f;
  if (mouth < needed) p.Fail("\"mouth\": the planned flight meets the rock; it needs at least " + std::to_string(needed) + " m");
  afterGap_ = false;
  float x0 = x_;
  size_t m = Mark();
  AddLine(x0, Speed(p), Manoeuvre::Drive);
  To(x_ + len, y_);
  Slabs(m, "Untagged", Look::Road);
  float ceiling = face.y + mouth;
  float x1 = x_;
  course.solids.push_back(
      {{(face.x + x1) * 0.5f, ceiling + rock * 0.5f, 0}, {x1 - face.x, rock, kRoadWidth + 4}, 0, "Untagged", Look::Rock});
  // The cliff it is cut into stands behind the road, so the rock is seen resting on it.
  float foot = std::min(face.y, y_) - 2;
  course.solids.push_back({{(face.x + x1) * 0.5f, (foot + ceiling) * 0.5f, kRoadWidth * 0.5f + 2.5f},
                           {x1 - face.x, ceiling - foot, 3}, 0, "Untagged", Look::Rock});
  CoinsAlong(x0, len, static_cast<int>(p.Num("coins", 0)));
}

}  // namespace zx::course
