#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/math/mathf.h"
#include "platform/storage/result.h"
#include "world/course/course.h"
#include "world/course/prop_pieces.h"

// The course builder, private to this folder. Its pieces live in files by kind:
//   builder.cpp          the layout's top keys, the piece table and what the prop pieces may do
//   road_surface.cpp     strips, slabs, curves, coins on the road, the flat piece
//   jump_pieces.cpp      kicker, gap and its floor, obstacles, pile, tunnel
//   shaped_pieces.cpp    slope, hill, step, loop, seesaw, elevator, containers, platform, wall
//   course_end.cpp       checkpoint, zone, finish, and what Finish() adds: floor, line holds, scenery
//   ring_piece.cpp       a burning ring standing in the flight over the gap before it
//   floor_hazards.cpp    spike beds and barrel rows on the floor of a gap
//   course.cpp           the flight model, line lookups and BuildCourse
//
// To add a piece type: declare `void Name(Params&)` under "Pieces" below, add one line for it to
// the table in Builder::Piece (builder.cpp), and write the function in the file of its kind (or
// a new .cpp here, which the build picks up). It reads its keys through Params, so an unread key
// is an error naming it, and it builds from the pen (x_, y_), leaving the pen at its exit.
namespace zx::course {

inline constexpr float kSampleStep = 1.5f;  // length of the straight slabs that make up a curve
// A coin this close ahead of the start spot touches the waiting car and is taken before the
// first gas starts the race and resets the run's count: half a bus plus a coin's reach.
inline constexpr float kStartClearance = 4.5f;
inline constexpr float kKillDepth = 2.0f;  // height of the out-of-bounds volumes
// A car leaves a kicker flatter than the lip: its suspension gives and its wheelbase spans
// the curve. Flights are planned with this share of the lip angle (measured on the starting
// car: 0.8 to 0.9 from 14 to 38 m/s).
inline constexpr float kLipKeep = 0.8f;
// How hard the car is pulled down near the ground, gravity included (see FlightStep).
inline constexpr float kGroundPull = 12.5f;
inline constexpr float kBendPull = 60.0f;  // m/s² a hollow of the road may press the car with

inline float Rad(float deg) { return deg * mathf::kDeg2Rad; }

// One piece's parameters, with errors that name the piece.
class Params {
 public:
  Params(const nlohmann::json& j, std::string where) : j_(j), where_(std::move(where)) {}
  float Num(const char* key, float fallback);
  float Positive(const char* key, float fallback);
  std::string Str(const char* key, const std::string& fallback);
  bool Has(const char* key);
  const nlohmann::json& Raw(const char* key) const { return j_[key]; }
  const std::string& Where() const { return where_; }
  void Fail(const std::string& why);
  // A key the piece never read is a typo or a leftover that would silently change nothing.
  void FailOnUnread();
  const std::string& Error() const { return error_; }

 private:
  const nlohmann::json& j_;
  std::string where_;
  std::string error_;
  std::set<std::string> read_;
};

class Builder : PieceSite {
 public:
  Course course;

  Status Run(const nlohmann::json& layout);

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
  // That gap and the flight it was planned for, for what stands in the flight.
  struct GapSpan {
    float x0 = 0, y0 = 0;  // the lip
    float x1 = 0;          // the far edge
    float floor = 0;       // what a car that comes down short lands on
  } lastGap_;
  std::optional<Flight> lastFlight_;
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
  uint32_t seed_ = 7;
  // A moving piece's group is the index of the mechanism it is about to add; prop pieces add
  // mechanisms of their own, so a count kept apart from the list would drift.
  int NextGroup() const { return static_cast<int>(course.mechanisms.size()); }

  Status Piece(const nlohmann::json& piece, size_t index);

  // What the prop pieces may do.
  Course& Built() override { return course; }
  float PenX() const override { return x_; }
  float PenY() const override { return y_; }
  float Cruise() const override { return kFullSpeed; }
  void Road(float length) override;
  void Drop(float length, float depth, float rise, bool deadly) override;
  void Line(float x, float speed, Manoeuvre what) override { AddLine(x, speed, what); }

  // Road surface.
  void BeginStrip(bool fill);
  void To(float x, float y);
  void Slabs(size_t from, const std::string& tag, Look look);
  static bool Straight(const std::vector<SurfacePoint>& pts, size_t a, size_t b);
  void Slab(SurfacePoint a, SurfacePoint b, const std::string& tag, Look look, float thickness = kSlabThickness,
            float back = 0);
  size_t Mark() const { return strips_.back().points.size() - 1; }
  void Curve(float length, const std::function<float(float)>& f);
  bool ClearOfStart(float& x0, float& length) const;
  void CoinsAlong(float x0, float length, int count, float lift = kCoinLift);
  void CoinsAt(float x0, float length, int count);
  bool SurfaceAtStrip(float x, float& y) const;
  void AddLine(float x, float speed, Manoeuvre what) { course.line.push_back({x, speed, what}); }
  // A piece may ask for a lower speed than full; most ask for none.
  float Speed(Params& p) { return p.Positive("speed", kFullSpeed); }

  // Pieces.
  void Flat(Params& p);
  void Slope(Params& p);
  void Hill(Params& p);
  void Kicker(Params& p);
  void Gap(Params& p);
  void Step(Params& p);
  void Loop(Params& p);
  Solid LoopSlab(SurfacePoint a, SurfacePoint b, float back) const;
  void Seesaw(Params& p);
  void Elevator(Params& p);
  void ContainerTrack(Params& p);
  void Pile(Params& p);
  void Platform(Params& p);
  void Wall(Params& p);
  void Tunnel(Params& p);
  void Checkpoint(Params& p);
  void Zone(Params& p);
  void FinishPiece(Params& p);
  void Ring(Params& p);

  // What the jump pieces share.
  void GapFloor(Params& p, float x0, float x1, float low, float landingY);
  void Obstacles(Params& p, float x0, float x1);
  void FarWall(float x, float bottom, float top);
  void Obstacle(Params& o, float at, int defaultCount);
  void FloorHazard(Params& o, const std::string& kind, float at);
  void ArcCoins(const Flight& flight, float x0, float y0, float x1, int count);
  float FloorBelowLip(Params& p, float rise);

  uint32_t Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ >> 8;
  }
  float Random01() { return static_cast<float>(Next() % 10000) / 10000.0f; }

  // The course's end and its surroundings.
  void Finish();
  void ApplyHold(const Hold& h);
  void Dip(float x0, float x1, float bottom) { cuts_.push_back({x0, x1, bottom}); }
  const Cut* CutAt(float x) const;
  bool OverCanyon(float x) const { return CutAt(x) != nullptr; }
  float FloorAt(float x) const;
  std::vector<SurfacePoint> Terrain() const;
  void Scenery();
};

}  // namespace zx::course
