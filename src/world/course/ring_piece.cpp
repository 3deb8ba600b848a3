#include <cmath>

#include "world/course/builder.h"

// A burning hoop standing in the flight over the gap just before it, with coins through it:
//   {"type": "ring", "at": 0.5, "radius": 3, "coins": 3}
// "at" is how far across the gap it stands (0.2 to 0.8 of its length). The hoop is solid: a
// flight that comes too high meets its top, one that comes too low meets the post under it.
namespace zx::course {

namespace {

using nlohmann::json;

constexpr float kTube = 0.18f;
// The flight is planned for the car's body; its middle rides a little above that line.
constexpr float kRingLift = 0.1f;
constexpr float kCoinSpacing = 1.8f;

json Vec(float x, float y, float z) { return json::array({x, y, z}); }

}  // namespace

void Builder::Ring(Params& p) {
  float at = p.Num("at", 0.5f), radius = p.Num("radius", 3), coins = p.Num("coins", 3);
  if (!(at >= 0.2f && at <= 0.8f)) p.Fail("\"at\" must be a number from 0.2 to 0.8");
  if (!(radius >= 2.2f && radius <= 5)) p.Fail("\"radius\" must be a number from 2.2 to 5");
  if (!(coins >= 0 && coins <= 5) || coins != std::floor(coins)) p.Fail("\"coins\" must be a whole number from 0 to 5");
  if (!afterGap_ || !lastFlight_) p.Fail("a ring stands over a gap: put it straight after one");
  if (!p.Error().empty()) return;
  const GapSpan& gap = lastGap_;
  auto flightAt = [&](float x) { return gap.y0 + lastFlight_->HeightAt(x - gap.x0); };
  float x = gap.x0 + (gap.x1 - gap.x0) * at;
  float cy = flightAt(x) + kRingLift;
  float stand = std::max(0.5f, cy - radius - kTube * 0.5f - gap.floor);
  json e = {{"prefab", "world/fire_ring"},
            {"name", "FireRing" + std::to_string(course.placed.size())},
            {"position", Vec(x, cy, 0)},
            {"rotation", Vec(0, 0, 0)}};
  e["overrides"]["."]["MeshRenderer"]["mesh"] = {{"name", "fire_ring"}, {"radius", radius}, {"tube", kTube}, {"stand", stand}};
  // The hoop's top where a car's roof would meet it, and the post from its bottom down.
  e["overrides"]["Top"]["position"] = Vec(0, radius, 0);
  e["overrides"]["Top"]["BoxCollider"]["size"] = Vec(kTube * 2 + 0.1f, kTube * 2 + 0.1f, radius * 1.2f);
  e["overrides"]["Post"]["position"] = Vec(0, -radius - (stand + kTube) * 0.5f, 0);
  e["overrides"]["Post"]["BoxCollider"]["size"] = Vec(kTube * 2 + 0.1f, stand + kTube, kTube * 2 + 0.1f);
  course.placed.push_back(std::move(e));
  int n = static_cast<int>(coins);
  for (int i = 0; i < n; ++i) {
    float cx = x + (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * kCoinSpacing;
    course.coins.push_back({cx, flightAt(cx) + kCoinLift * 0.8f, 0});
  }
}

}  // namespace zx::course
