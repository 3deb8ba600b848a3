#include "world/course/course.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "platform/math/mathf.h"
#include "world/course/prop_pieces.h"

namespace zx::course {

namespace {

using nlohmann::json;

constexpr float kSampleStep = 1.5f;  // length of the straight slabs that make up a curve
// A coin this close ahead of the start spot touches the waiting car and is taken before the
// first gas starts the race and resets the run's count: half a bus plus a coin's reach.
constexpr float kStartClearance = 4.5f;
constexpr float kKillDepth = 2.0f;   // height of the out-of-bounds volumes
// A car leaves a kicker flatter than the lip: its suspension gives and its wheelbase spans
// the curve. Flights are planned with this share of the lip angle (measured on the starting
// car: 0.8 to 0.9 from 14 to 38 m/s).
constexpr float kLipKeep = 0.8f;
// How hard the car is pulled down near the ground, gravity included (see FlightStep).
constexpr float kGroundPull = 12.5f;
constexpr float kBendPull = 60.0f;  // m/s² a hollow of the road may press the car with

float Rad(float deg) { return deg * mathf::kDeg2Rad; }

// One piece's parameters, with errors that name the piece.
class Params {
 public:
  Params(const json& j, std::string where) : j_(j), where_(std::move(where)) {}
  float Num(const char* key, float fallback) {
    read_.insert(key);
    if (!j_.contains(key)) return fallback;
    if (!j_[key].is_number()) {
      Fail(std::string("\"") + key + "\" must be a number");
      return fallback;
    }
    return j_[key].get<float>();
  }
  float Positive(const char* key, float fallback) {
    float v = Num(key, fallback);
    if (!(v > 0)) Fail(std::string("\"") + key + "\" must be above 0");
    return v;
  }
  std::string Str(const char* key, const std::string& fallback) {
    read_.insert(key);
    if (!j_.contains(key)) return fallback;
    if (!j_[key].is_string()) {
      Fail(std::string("\"") + key + "\" must be a string");
      return fallback;
    }
    return j_[key].get<std::string>();
  }
  bool Has(const char* key) {
    read_.insert(key);
    return j_.contains(key);
  }
  const json& Raw(const char* key) const { return j_[key]; }
  const std::string& Where() const { return where_; }
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = where_ + ": " + why;
  }
  // A key the piece never read is a typo or a leftover that would silently change nothing.
  void FailOnUnread() {
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      if (it.key() != "type" && !read_.count(it.key())) Fail("\"" + it.key() + "\" is not a key this piece uses here");
    }
  }
  const std::string& Error() const { return error_; }

 private:
  const json& j_;
  std::string where_;
  std::string error_;
  std::set<std::string> read_;
};

class Builder : PieceSite {
 public:
  Course course;

  Status Run(const json& layout) {
    if (!layout.is_object()) return Status::Fail("a layout is an object with \"pieces\"");
    for (auto it = layout.begin(); it != layout.end(); ++it) {
      if (it.key() == "cruise") {
        return Status::Fail("\"cruise\": the driver takes its speeds from the pieces; remove the key");
      }
      if (it.key() != "flyThrough" && it.key() != "sky" && it.key() != "pieces") {
        return Status::Fail("\"" + it.key() + "\": unknown key (flyThrough, sky, pieces)");
      }
    }
    Params top(layout, "the layout");
    std::string sky = top.Str("sky", "midday");
    if (sky != "midday" && sky != "dusk") top.Fail("\"sky\" is midday or dusk");
    if (layout.contains("flyThrough") && !layout["flyThrough"].is_boolean()) top.Fail("\"flyThrough\" must be true or false");
    if (!top.Error().empty()) return Status::Fail(top.Error());
    course.flyThrough = layout.value("flyThrough", false);
    course.dusk = sky == "dusk";
    if (!layout.contains("pieces") || !layout["pieces"].is_array() || layout["pieces"].empty()) {
      return Status::Fail("a layout needs a non-empty \"pieces\" list");
    }
    BeginStrip(true);
    course.startX = 6;
    course.startY = 0;
    AddLine(-1000, kFullSpeed, Manoeuvre::Drive);
    const json& pieces = layout["pieces"];
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (Status s = Piece(pieces[i], i); !s) return s;
    }
    if (course.finishX <= 0) return Status::Fail("the layout has no \"finish\" piece");
    Finish();
    return Status::Ok();
  }

 private:
  struct Strip {
    std::vector<SurfacePoint> points;
    bool fill = true;
  };

  float x_ = 0, y_ = 0;
  float floor_ = 0;         // the desert floor the course stands on
  float obstacleFloor_ = 0; // where obstacles in a gap stand
  float lastSlope_ = 0;     // degrees, of the road just behind the pen
  float launchSpeed_ = 0;   // set by a kicker for the gap after it
  float launchAngle_ = 0;
  float kickerSpeed_ = 0;
  Manoeuvre flightTurn_ = Manoeuvre::Flight;  // how the car flies off the last kicker
  bool launched_ = false;
  bool afterGap_ = false;   // the last piece was a gap; its far edge is at gapEdge_
  SurfacePoint gapEdge_;
  float edgeClearance_ = 0; // how high over that edge the planned flight passes
  std::vector<Strip> strips_;
  // Canyons and pits cut into the desert floor.
  struct Cut {
    float x0, x1, bottom;
  };
  std::vector<Cut> cuts_;
  // Before a kicker the driver holds its speed, and before a loop it has at least its speed,
  // whatever the pieces there ask; over a seesaw or onto a lift it keeps to a crawl.
  struct Hold {
    float from, to, speed;
    Manoeuvre what;
    bool atLeast;
  };
  std::vector<Hold> holds_;
  int groups_ = 0;
  uint32_t seed_ = 7;

  Status Piece(const json& piece, size_t index) {
    std::string where = "piece " + std::to_string(index);
    if (!piece.is_object() || !piece.contains("type") || !piece["type"].is_string()) {
      return Status::Fail(where + ": needs a \"type\"");
    }
    std::string type = piece["type"].get<std::string>();
    where += " (" + type + ")";
    static const std::map<std::string, void (Builder::*)(Params&)> table = {
        {"flat", &Builder::Flat},           {"slope", &Builder::Slope},     {"hill", &Builder::Hill},
        {"kicker", &Builder::Kicker},       {"gap", &Builder::Gap},         {"step", &Builder::Step},
        {"loop", &Builder::Loop},           {"seesaw", &Builder::Seesaw},   {"elevator", &Builder::Elevator},
        {"pile", &Builder::Pile},           {"containers", &Builder::ContainerTrack},
        {"platform", &Builder::Platform},   {"wall", &Builder::Wall},       {"checkpoint", &Builder::Checkpoint},
        {"zone", &Builder::Zone},           {"finish", &Builder::FinishPiece},  {"tunnel", &Builder::Tunnel},
    };
    if (IsPropPiece(type)) {
      launched_ = false;
      return BuildPropPiece(piece, type, where, *this);
    }
    auto it = table.find(type);
    if (it == table.end()) return Status::Fail(where + ": unknown piece type");
    Params p(piece, where);
    if (type != "gap" && type != "checkpoint" && type != "zone" && type != "pile") launched_ = false;
    bool afterGap = afterGap_;
    afterGap_ = false;
    if (type == "tunnel") afterGap_ = afterGap;
    (this->*(it->second))(p);
    p.FailOnUnread();
    if (!p.Error().empty()) return Status::Fail(p.Error());
    return Status::Ok();
  }

  // What the prop pieces may do.
  Course& Built() override { return course; }
  float PenX() const override { return x_; }
  float PenY() const override { return y_; }
  float Cruise() const override { return kFullSpeed; }
  void Road(float length) override {
    size_t m = Mark();
    To(x_ + length, y_);
    Slabs(m, "Untagged", Look::Road);
  }
  void Drop(float length, float depth, float rise, bool deadly) override {
    float x0 = x_, bottom = y_ - depth;
    Dip(x0, x0 + length, bottom);
    Slab({x0 - 1, bottom}, {x0 + length + 1, bottom}, "Untagged", Look::Sand);
    Vector3 kill{x0 + length * 0.5f, bottom + kKillDepth * 0.5f, 0};
    if (deadly) course.volumes.push_back({kill, {length + 2, kKillDepth, 30}, "outofbounds"});
    x_ = x0 + length;
    y_ += rise;
    BeginStrip(strips_.back().fill);
  }
  void Line(float x, float speed, Manoeuvre what) override { AddLine(x, speed, what); }

  // Road surface.

  void BeginStrip(bool fill) {
    strips_.push_back({{{x_, y_}}, fill});
  }
  void To(float x, float y) {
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
  void Slabs(size_t from, const std::string& tag, Look look) {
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
  static bool Straight(const std::vector<SurfacePoint>& pts, size_t a, size_t b) {
    float dx = pts[b].x - pts[a].x, dy = pts[b].y - pts[a].y;
    float len = std::hypot(dx, dy);
    if (len < 1e-4f) return false;
    for (size_t k = a + 1; k < b; ++k) {
      float off = ((pts[k].x - pts[a].x) * dy - (pts[k].y - pts[a].y) * dx) / len;
      if (std::fabs(off) > 0.02f) return false;
    }
    return true;
  }
  void Slab(SurfacePoint a, SurfacePoint b, const std::string& tag, Look look, float thickness = kSlabThickness,
            float back = 0) {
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
  size_t Mark() const { return strips_.back().points.size() - 1; }

  // Follows y = f(t) for t in [0, 1] over `length` metres.
  void Curve(float length, const std::function<float(float)>& f) {
    int n = std::max(2, static_cast<int>(std::ceil(length / kSampleStep)));
    float x0 = x_;
    for (int i = 1; i <= n; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(n);
      To(x0 + length * t, f(t));
    }
  }

  // Narrows a stretch that coins are spread over to the part clear of the waiting car.
  bool ClearOfStart(float& x0, float& length) const {
    float from = course.startX + kStartClearance;
    if (x0 >= from) return true;
    length -= from - x0;
    x0 = from;
    return length > 0;
  }

  void CoinsAlong(float x0, float length, int count, float lift = kCoinLift) {
    if (!ClearOfStart(x0, length)) return;
    for (int i = 0; i < count; ++i) {
      float x = x0 + length * (static_cast<float>(i) + 1.0f) / (static_cast<float>(count) + 1.0f);
      float y = 0;
      if (!SurfaceAtStrip(x, y)) continue;
      course.coins.push_back({x, y + lift, 0});
    }
  }
  bool SurfaceAtStrip(float x, float& y) const {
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

  void AddLine(float x, float speed, Manoeuvre what) { course.line.push_back({x, speed, what}); }
  // A piece may ask for a lower speed than full; most ask for none.
  float Speed(Params& p) { return p.Positive("speed", kFullSpeed); }

  // Pieces.

  void Flat(Params& p) {
    float len = p.Positive("length", 20);
    float x0 = x_;
    size_t m = Mark();
    AddLine(x0, Speed(p), Manoeuvre::Drive);
    To(x_ + len, y_);
    Slabs(m, "Untagged", p.Str("look", "road") == "sand" ? Look::Sand : Look::Road);
    CoinsAlong(x0, len, static_cast<int>(p.Num("coins", 0)));
  }

  void Slope(Params& p) {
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

  // Over a bump taken faster than this the car leaves the crest and meets the next rise
  // nose first: it may hop a little (a fifth over the speed at which it weighs nothing there).
  static float CrestSpeed(float length, float height) {
    if (std::fabs(height) < 1e-3f) return kFullSpeed;
    float radius = length * length / (2 * mathf::kPi * mathf::kPi * std::fabs(height));
    return 1.2f * std::sqrt(kGroundPull * radius);
  }

  // Into a hollow of the road (the foot of a climb, a step) faster than this the springs give
  // out and the body strikes the road hard enough to stop the car: about 6 g.
  static float BendSpeed(float length, float height) {
    if (std::fabs(height) < 1e-3f) return kFullSpeed;
    float radius = 2 * length * length / (mathf::kPi * mathf::kPi * std::fabs(height));
    return std::sqrt(kBendPull * radius);
  }

  void Hill(Params& p) {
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

  void Kicker(Params& p) {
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
  void Gap(Params& p) {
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
    Flight flight(speed, angle, FloorBelowLip(p, rise));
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
  }

  void GapFloor(Params& p, float x0, float x1, float low, float landingY) {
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

  void Obstacles(Params& p, float x0, float x1) {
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
  void FarWall(float x, float bottom, float top) {
    float h = top - kSlabThickness - bottom;
    if (h <= 0.1f) return;
    course.solids.push_back({{x + 0.5f, bottom + h * 0.5f, 0}, {1, h, kRoadWidth}, 0, "Untagged", Look::Rock});
  }

  void Obstacle(Params& o, float at, int defaultCount) {
    std::string kind = o.Str("kind", "containers");
    if (kind == "bus") {
      course.solids.push_back({{at, obstacleFloor_ + 1.6f, 0}, {10.5f, 3.2f, 2.6f}, 0, "Untagged", Look::Bus});
      return;
    }
    if (kind != "containers") {
      o.Fail("\"kind\" is containers or bus");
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

  void ArcCoins(const Flight& flight, float x0, float y0, float x1, int count) {
    float far = std::max(x1 - x0, flight.ReachTo(0));
    int n = count >= 0 ? count : std::max(3, static_cast<int>(far / 3.0f));
    for (int i = 1; i <= n; ++i) {
      float dx = far * 0.85f * static_cast<float>(i) / static_cast<float>(n + 1) + 1.0f;
      course.coins.push_back({x0 + dx, y0 + flight.HeightAt(dx) + kCoinLift * 0.8f, 0});
    }
  }

  // How far under the lip of a gap its floor lies, for the flight over it.
  float FloorBelowLip(Params& p, float rise) {
    std::string floor = p.Str("floor", "canyon");
    float low = std::min(0.0f, rise);
    if (floor == "canyon") return p.Num("depth", 14) - low;
    if (floor == "solid") return p.Num("depth", 2.5f) - low;
    return y_ - floor_;
  }

  void Step(Params& p) {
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

  // The way up a loop from its foot, in travel order: the bend tightens evenly over the
  // first `ease` degrees of turn (a car takes a sudden bend from the road into the circle as
  // a blow that flattens its springs) and then follows the top circle of radius `r`.
  static std::vector<SurfacePoint> LoopClimb(float r, float easeDeg) {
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

  void Loop(Params& p) {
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
    int group = groups_++;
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
  Solid LoopSlab(SurfacePoint a, SurfacePoint b, float back) const {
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
  void Seesaw(Params& p) {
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
    s.group = groups_++;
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
  void Elevator(Params& p) {
    float height = p.Positive("height", 10);
    float width = p.Positive("width", 9);
    float x0 = x_, y0 = y_;
    int group = groups_++;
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

  // Containers stacked from the floor up to the road, which runs on their tops.
  void ContainerTrack(Params& p) {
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

  // Coins on a straight that is not part of the current strip.
  void CoinsAt(float x0, float length, int count) {
    if (!ClearOfStart(x0, length)) return;
    for (int i = 0; i < count; ++i) {
      float x = x0 + length * (static_cast<float>(i) + 1.0f) / (static_cast<float>(count) + 1.0f);
      course.coins.push_back({x, y_ + kCoinLift, 0});
    }
  }

  // A container stack standing on the floor at the pen, as scenery or an obstacle.
  void Pile(Params& p) {
    Obstacle(p, x_ + p.Num("offset", 0), 2);
  }

  void Platform(Params& p) {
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

  // Road into a cliff, under `mouth` metres of headroom. Straight after a gap its face stands
  // on the gap's far edge: a low, good flight goes in, one that comes too high and too fast
  // hits the rock above the mouth and drops into the gap.
  void Tunnel(Params& p) {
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

  void Wall(Params& p) {
    float h = p.Positive("height", 3);
    course.solids.push_back({{x_ + 0.5f, y_ + h * 0.5f, 0}, {1, h, kRoadWidth}, 0, "Untagged", Look::Wall});
  }

  void Checkpoint(Params&) {
    course.checkpoints.push_back({x_, y_, 0});
    course.volumes.push_back({{x_, y_ + 2.5f, 0}, {1, 5, 8}, "checkpoint"});
    course.props.push_back({PropKind::Flags, {x_, y_, 0}, 1, 0, 0});
  }

  // A trigger zone over the next `length` metres ("holdthegas", for one).
  void Zone(Params& p) {
    float len = p.Positive("length", 20);
    float h = p.Num("height", 30);
    course.volumes.push_back({{x_ + len * 0.5f, y_ + h * 0.5f - 5, 0}, {len, h, 8}, p.Str("tag", "holdthegas")});
  }

  void FinishPiece(Params& p) {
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

  uint32_t Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ >> 8;
  }
  float Random01() { return static_cast<float>(Next() % 10000) / 10000.0f; }

  void Finish() {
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

  void ApplyHold(const Hold& h) {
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

  void Dip(float x0, float x1, float bottom) { cuts_.push_back({x0, x1, bottom}); }

  const Cut* CutAt(float x) const {
    for (const Cut& c : cuts_) {
      if (x > c.x0 && x < c.x1) return &c;
    }
    return nullptr;
  }
  bool OverCanyon(float x) const { return CutAt(x) != nullptr; }

  // The desert floor follows the road where the road runs below it, so the road never sits
  // in a trench, and drops into every cut.
  float FloorAt(float x) const {
    if (const Cut* c = CutAt(x)) return c->bottom;
    float y = floor_;
    for (const Strip& s : strips_) {
      if (!s.fill) continue;
      for (size_t i = 0; i + 1 < s.points.size(); ++i) {
        const SurfacePoint& a = s.points[i];
        const SurfacePoint& b = s.points[i + 1];
        if (x < a.x || x > b.x || b.x - a.x < 1e-4f) continue;
        y = std::min(y, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) - 0.05f);
      }
    }
    return y;
  }

  std::vector<SurfacePoint> Terrain() const {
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
  void Scenery() {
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
};

}  // namespace

FlightState FlightStep(const FlightState& s, float clearance) {
  // Measured on the starting car: it falls at 10.8 m/s² on its own, 1.7 faster near the
  // ground and 24 faster with every wheel over 10 m clear, until it falls at 11.5 m/s.
  const float gravity = 10.8f, pull = 1.7f, pullClear = 24.0f, clear = 10.0f, pullUntil = -11.5f;
  float down = gravity + (s.vy > pullUntil ? (clearance > clear ? pullClear : pull) : 0.0f);
  FlightState n = s;
  n.vy -= down * kFlightStep;
  n.x += (s.vx + n.vx) * 0.5f * kFlightStep;
  n.y += (s.vy + n.vy) * 0.5f * kFlightStep;
  return n;
}

Flight::Flight(float speed, float angleDeg, float floorBelow) {
  FlightState s{0, 0, speed * std::cos(Rad(angleDeg)), speed * std::sin(Rad(angleDeg))};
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
    if (b.vy < 0 && a.y >= rise && b.y < rise) return a.x + (b.x - a.x) * (a.y - rise) / std::max(1e-5f, a.y - b.y);
  }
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
