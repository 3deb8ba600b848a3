#include "world/course/ring_piece.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zx::course {

namespace {

using nlohmann::json;

constexpr float kTube = 0.18f;
// The flight is planned for the car's body; its middle rides a little above that line.
constexpr float kRingLift = 0.1f;
constexpr float kCoinSpacing = 1.8f;

json Vec(float x, float y, float z) { return json::array({x, y, z}); }

std::string Text(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// A number from `lo` to `hi`, or an error naming the piece and the key.
bool Number(const json& piece, const char* key, float lo, float hi, float& out, std::string& error,
            const std::string& where) {
  if (!piece.contains(key)) return true;
  const json& v = piece[key];
  if (v.is_number() && v.get<float>() >= lo && v.get<float>() <= hi) {
    out = v.get<float>();
    return true;
  }
  error = where + ": \"" + key + "\" must be a number from " + Text(lo) + " to " + Text(hi);
  return false;
}

}  // namespace

Status BuildRing(const json& piece, const std::string& where, PieceSite& site) {
  static const std::set<std::string> keys = {"type", "at", "radius", "coins"};
  for (auto it = piece.begin(); it != piece.end(); ++it) {
    if (!keys.count(it.key())) return Status::Fail(where + ": \"" + it.key() + "\" is not a setting of a ring");
  }
  float at = 0.5f, radius = 3, coins = 3;
  std::string error;
  if (!Number(piece, "at", 0.2f, 0.8f, at, error, where) || !Number(piece, "radius", 2.2f, 5, radius, error, where) ||
      !Number(piece, "coins", 0, 5, coins, error, where)) {
    return Status::Fail(error);
  }
  if (coins != std::floor(coins)) return Status::Fail(where + ": \"coins\" must be a whole number from 0 to 5");
  PlannedGap gap;
  if (!site.LastGap(gap)) return Status::Fail(where + ": a ring stands over a gap: put it straight after one");
  float x = gap.x0 + (gap.x1 - gap.x0) * at, y = 0;
  if (!gap.FlightAt(x, y)) return Status::Fail(where + ": the flight over the gap before it never gets that far");
  float cy = y + kRingLift;
  float stand = std::max(0.5f, cy - radius - kTube * 0.5f - gap.floor);
  Course& c = site.Built();
  json e = {{"prefab", "world/fire_ring"},
            {"name", "FireRing" + std::to_string(c.placed.size())},
            {"position", Vec(x, cy, 0)},
            {"rotation", Vec(0, 0, 0)}};
  e["overrides"]["."]["MeshRenderer"]["mesh"] = {{"name", "fire_ring"}, {"radius", radius}, {"tube", kTube}, {"stand", stand}};
  // The hoop's top where a car's roof would meet it, and the post from its bottom down.
  e["overrides"]["Top"]["position"] = Vec(0, radius, 0);
  e["overrides"]["Top"]["BoxCollider"]["size"] = Vec(kTube * 2 + 0.1f, kTube * 2 + 0.1f, radius * 1.2f);
  e["overrides"]["Post"]["position"] = Vec(0, -radius - (stand + kTube) * 0.5f, 0);
  e["overrides"]["Post"]["BoxCollider"]["size"] = Vec(kTube * 2 + 0.1f, stand + kTube, kTube * 2 + 0.1f);
  c.placed.push_back(std::move(e));
  int n = static_cast<int>(coins);
  for (int i = 0; i < n; ++i) {
    float cx = x + (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * kCoinSpacing;
    float fy = y;
    if (!gap.FlightAt(cx, fy)) continue;
    c.coins.push_back({cx, fy + kCoinLift * 0.8f, 0});
  }
  return Status::Ok();
}

}  // namespace zx::course
