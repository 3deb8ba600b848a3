#pragma once

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/storage/result.h"

// A course is a chain of pieces along +x in the x-y play plane. Each piece starts where the
// previous one ended (the pen) and leaves the pen at its own exit. Building a layout gives
// plain geometry: solid boxes, trigger volumes, coin spots, props and the line a driver
// should take, which the scene side turns into objects.
namespace zx::course {

inline constexpr float kGravity = 9.81f;
inline constexpr float kRoadWidth = 6.0f;
inline constexpr float kSlabThickness = 1.0f;
inline constexpr float kContainerHeight = 2.6f;
inline constexpr float kContainerLength = 6.1f;
inline constexpr float kCoinLift = 1.0f;  // coin centres above the road, at body height

// How a solid looks; the scene side maps these to meshes and materials.
enum class Look { Road, Sand, Ramp, Rock, Container, Steel, Wood, Loop, Seesaw, Lift, Wall, Bus };

// What a solid does beyond standing still.
enum class Motion { Static, Seesaw, Lift, LoopGate, LoopEntry };

// A box, rotated about z by `angle` degrees (positive turns +x towards +y).
struct Solid {
  Vector3 center;
  Vector3 size;
  float angle = 0;
  std::string tag = "Untagged";
  Look look = Look::Road;
  Motion motion = Motion::Static;
  int group = -1;     // seesaws, lifts and loop gates: which one it belongs to
  int colorIndex = 0; // containers
};

struct Volume {
  Vector3 center;
  Vector3 size;
  std::string tag;
  int group = -1;
};

// The road's top surface as a polyline, for ground meshes and for drivers looking ahead.
struct SurfacePoint {
  float x = 0, y = 0;
};

// What a good driver does from `x` on: go no faster than `speed` m/s (kFullSpeed: as fast as
// the car goes). Before a kicker the speed is also the one the flight needs. A flight that
// lands only after a full turn says which way; a crossing's point stands where a train runs
// across the road.
inline constexpr float kFullSpeed = std::numeric_limits<float>::infinity();
enum class Manoeuvre { Drive, Launch, Loop, Seesaw, Lift, Flight, BackFlip, FrontFlip, Crossing };
struct LinePoint {
  float x = 0;
  float speed = 0;
  Manoeuvre what = Manoeuvre::Drive;
};

enum class PropKind { Cactus, Bush, Rock, Mesa, Flags, Arch, Lamp };
struct Prop {
  PropKind kind = PropKind::Cactus;
  Vector3 position;
  float scale = 1;
  float yaw = 0;
  int seed = 0;
};

// A seesaw plank turning about a pivot, a lift moving between two heights, a loop whose
// closing quarter turns solid only once the car is past the top.
struct Mechanism {
  Motion motion = Motion::Static;
  Vector3 pivot;      // seesaw pivot, lift bottom centre, loop centre
  float tilt = 0;     // seesaw rest tilt (degrees)
  float travel = 0;   // lift rise
  float radius = 0;   // loop radius
  bool byProp = false;  // moved by a prop the layout places, which the course makes no object for
};

struct Course {
  std::string name;  // the layout it was read from ("arizona/level02")
  bool flyThrough = false;  // the camera tours the course before the start
  bool dusk = false;        // a canyon at dusk instead of the midday desert
  float startX = 0, startY = 0;   // placeholder car spot on the road
  float finishX = 0;
  float endX = 0;
  float lowestY = 0;
  std::vector<Solid> solids;
  std::vector<Volume> volumes;
  std::vector<Vector3> coins;
  std::vector<Vector3> checkpoints;
  std::vector<Prop> props;
  std::vector<Mechanism> mechanisms;
  // Ground-level road profile (flat, slopes, hills, ramps), in x order; gaps break it.
  std::vector<std::vector<SurfacePoint>> surfaces;
  // The desert floor, with canyons and pits cut into it.
  std::vector<SurfacePoint> terrain;
  std::vector<LinePoint> line;
  // The props the layout places (prefab instances), as scene entries in course coordinates.
  std::vector<nlohmann::json> placed;

  float LineSpeedAt(float x) const;
  Manoeuvre ManoeuvreAt(float x) const;
  // The nearest road surface height below `y` at `x`, or false where there is none.
  bool SurfaceBelow(float x, float y, float& out) const;
};

// How the starting car flies, as measured: heavier than a thrown stone. In the air it pulls
// itself down, hard while more than 10 m clear of what is below it, until it falls at 11.5 m/s.
struct FlightState {
  float x = 0, y = 0, vx = 0, vy = 0;
};
inline constexpr float kFlightStep = 0.02f;
// One physics step of a flight `clearance` metres above whatever is below the car.
FlightState FlightStep(const FlightState& s, float clearance);

// A flight from a lip at the origin at `speed` m/s and `angleDeg` degrees, over a floor
// `floorBelow` metres under the lip.
class Flight {
 public:
  Flight(float speed, float angleDeg, float floorBelow);
  // Height above the lip after `dx` metres along x.
  float HeightAt(float dx) const;
  // How far along x the flight comes down to `rise` metres above the lip; 0 when its top is lower.
  float ReachTo(float rise) const;
  // Slope of the flight after `dx` metres, in degrees (negative going down).
  float SlopeAt(float dx) const;

 private:
  const FlightState& At(float dx) const;
  std::vector<FlightState> path_;
};

// Builds a course from its layout file contents. Unknown piece types and bad parameters are
// errors naming the piece.
Result<Course> BuildCourse(const nlohmann::json& layout);

}  // namespace zx::course
