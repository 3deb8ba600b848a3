/*
 * Simulates the car's flight in small steps, answers lookups on a finished course and starts the
 * building of one. A flight is played through once, in its constructor, and later questions search
 * the stored samples by x; this works because no step changes vx, so x keeps rising. The course
 * lookups likewise rely on the line and each surface strip being in x order.
 */
#include "world/course/course.h"

#include <algorithm>
#include <cmath>

#include "world/course/builder.h"

namespace zx::course {

FlightState FlightStep(const FlightState& s, float clearance) {
  // Measured on the starting car: it falls at 10.8 m/s² on its own, 1.7 faster near the
  // ground and 24 faster with every wheel over 10 m clear, until it falls at 11.5 m/s.
  const float gravity = 10.8f, pull = 1.7f, pullClear = 24.0f, clear = 10.0f, pullUntil = -11.5f;
  // At vy 0 with 12 m of clearance the pull is 34.8 m/s², so one step takes about 0.7 m/s off vy;
  // with 5 m of clearance it is 12.5 m/s².
  float down = gravity + (s.vy > pullUntil ? (clearance > clear ? pullClear : pull) : 0.0f);
  FlightState n = s;
  n.vy -= down * kFlightStep;
  n.x += (s.vx + n.vx) * 0.5f * kFlightStep;
  n.y += (s.vy + n.vy) * 0.5f * kFlightStep;
  return n;
}

Flight::Flight(float speed, float angleDeg, float floorBelow) {
  FlightState s{0, 0, speed * std::cos(Rad(angleDeg)), speed * std::sin(Rad(angleDeg))};
  // The lip itself is the first sample, so the path is never empty and the lookups may use its
  // front and back.
  path_.push_back(s);
  // The wheels hang half a metre under the body the flight follows.
  for (int i = 0; i < 1000 && s.y > -floorBelow && s.vx > 0.1f; ++i) {
    s = FlightStep(s, s.y + floorBelow - 0.5f);
    path_.push_back(s);
  }
}

const FlightState& Flight::At(float dx) const {
  auto it = std::lower_bound(path_.begin(), path_.end(), dx, [](const FlightState& s, float x) { return s.x < x; });
  return it == path_.end() ? path_.back() : *it;
}

float Flight::HeightAt(float dx) const {
  auto it = std::lower_bound(path_.begin(), path_.end(), dx, [](const FlightState& s, float x) { return s.x < x; });
  if (it == path_.begin()) return path_.front().y;
  if (it == path_.end()) return path_.back().y;
  const FlightState& a = *std::prev(it);
  const FlightState& b = *it;
  return a.y + (b.y - a.y) * (dx - a.x) / std::max(1e-5f, b.x - a.x);
}

float Flight::ReachTo(float rise) const {
  for (size_t i = 1; i < path_.size(); ++i) {
    const FlightState& a = path_[i - 1];
    const FlightState& b = path_[i];
    // Only a falling step counts, so passing the height on the way up is ignored. A step from 1.2
    // m to 0.9 m meets a rise of 1 m two thirds of the way along.
    if (b.vy < 0 && a.y >= rise && b.y < rise) return a.x + (b.x - a.x) * (a.y - rise) / std::max(1e-5f, a.y - b.y);
  }
  // Also the answer when the stored flight ends before it has come down to the height asked for.
  return 0;
}

float Flight::SlopeAt(float dx) const {
  const FlightState& s = At(dx);
  return std::atan2(s.vy, s.vx) * mathf::kRad2Deg;
}

namespace {

// The last line point at or before x (the line is in x order), or null before the first.
const LinePoint* LineAt(const std::vector<LinePoint>& line, float x) {
  auto it = std::upper_bound(line.begin(), line.end(), x, [](float v, const LinePoint& p) { return v < p.x; });
  return it == line.begin() ? nullptr : &*std::prev(it);
}

}  // namespace

float Course::LineSpeedAt(float x) const {
  if (line.empty()) return 0;
  const LinePoint* p = LineAt(line, x);
  // Before the first point its speed already applies, whereas ManoeuvreAt answers Drive there.
  return p ? p->speed : line.front().speed;
}

Manoeuvre Course::ManoeuvreAt(float x) const {
  const LinePoint* p = LineAt(line, x);
  return p ? p->what : Manoeuvre::Drive;
}

bool Course::SurfaceBelow(float x, float y, float& out) const {
  bool found = false;
  for (const auto& strip : surfaces) {
    if (strip.size() < 2 || x < strip.front().x || x > strip.back().x) continue;
    auto it = std::upper_bound(strip.begin(), strip.end(), x, [](float v, const SurfacePoint& p) { return v < p.x; });
    if (it == strip.begin()) continue;
    if (it == strip.end()) --it;
    const SurfacePoint& b = *it;
    const SurfacePoint& a = *std::prev(it);
    if (b.x - a.x < 1e-5f) continue;
    float h = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    // A surface up to half a metre above y still counts, and the highest one that qualifies wins.
    // Without one, out keeps the caller's value.
    if (h <= y + 0.5f && (!found || h > out)) {
      out = h;
      found = true;
    }
  }
  return found;
}

Result<Course> BuildCourse(const nlohmann::json& layout) {
  Builder b;
  if (Status s = b.Run(layout); !s) return Result<Course>::Fail(s.error());
  return std::move(b.course);
}

}  // namespace zx::course
