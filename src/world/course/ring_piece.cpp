#include "world/course/ring_piece.h"

#include <cmath>
#include <set>

namespace zx::course {

namespace {

using nlohmann::json;

// The coins over a jump float this far over the body's path (see the gap's arc).
constexpr float kArcLift = kCoinLift * 0.8f;
// How far along a coin may lie from the ring and still tell its height.
constexpr float kCoinReach = 3.0f;

bool NumberIn(const json& piece, const char* key, float lo, float hi, float& out, std::string& error) {
  if (!piece.contains(key)) return true;
  const json& v = piece[key];
  if (!v.is_number() || !(v.get<float>() >= lo && v.get<float>() <= hi)) {
    error = std::string("\"") + key + "\" must be a number from " + std::to_string(static_cast<int>(lo)) + " to " +
            std::to_string(static_cast<int>(hi));
    return false;
  }
  out = v.get<float>();
  return true;
}

// The height of the body's path at `x` from the nearest coin within reach, or false.
bool ArcHeightAt(const Course& c, float x, float& out) {
  float best = kCoinReach;
  bool found = false;
  for (const Vector3& coin : c.coins) {
    float d = std::fabs(coin.x - x);
    if (d > best) continue;
    best = d;
    out = coin.y - kArcLift;
    found = true;
  }
  return found;
}

}  // namespace

Status RingPiece(const json& piece, const std::string& where, PieceSite& site) {
  static const std::set<std::string> keys = {"type", "x", "y", "radius", "stand"};
  for (auto it = piece.begin(); it != piece.end(); ++it) {
    if (!keys.count(it.key())) return Status::Fail(where + ": \"" + it.key() + "\" is not a setting of the ring");
  }
  float x = 0, y = 0, radius = 2.6f, stand = 0;
  std::string error;
  if (!NumberIn(piece, "x", -300, 300, x, error) || !NumberIn(piece, "y", -50, 100, y, error) ||
      !NumberIn(piece, "radius", 2, 8, radius, error) || !NumberIn(piece, "stand", 0, 30, stand, error)) {
    return Status::Fail(where + ": " + error);
  }
  Course& c = site.Built();
  float cx = site.PenX() + x, cy = site.PenY() + y;
  if (!piece.contains("y") && !ArcHeightAt(c, cx, cy)) {
    return Status::Fail(where + ": no coins within " + std::to_string(static_cast<int>(kCoinReach)) +
                        " m to set its height by; give \"y\"");
  }
  json mesh = {{"name", "fire_ring"}, {"radius", radius}, {"tube", 0.18f}, {"stand", stand}};
  c.placed.push_back({{"name", "FireRing" + std::to_string(c.placed.size())},
                      {"position", json::array({cx, cy, 0})},
                      {"rotation", json::array({0, 0, 0})},
                      {"components", json::array({{{"type", "MeshRenderer"},
                                                   {"mesh", mesh},
                                                   {"materials", json::array({"#ffffff", {{"color", "#ffffff"}, {"unlit", true}}})},
                                                   {"static", true},
                                                   {"castShadows", true}}})}});
  return Status::Ok();
}

}  // namespace zx::course
