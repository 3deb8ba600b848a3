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
// the car goes). Before a kicker the speed is also the one the flight needs.
inline constexpr float kFullSpeed = std::numeric_limits<float>::infinity();
enum class Manoeuvre { Drive, Launch, Loop, Seesaw, Lift, Flight };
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

  float LineSpeedAt(float x) const;
  Manoeuvre ManoeuvreAt(float x) const;
  // The nearest road surface height below `y` at `x`, or false where there is none.
  bool SurfaceBelow(float x, float y, float& out) const;
};

// The flight of a car leaving a lip at `speed` m/s and `angle` degrees: height above the lip
// after `dx` metres along x.
float ArcHeight(float speed, float angleDeg, float dx);
// How far along x the flight comes back to `rise` metres above the lip (the far root).
float ArcReach(float speed, float angleDeg, float rise);
// Slope of the flight (degrees, negative going down) after `dx` metres.
float ArcSlope(float speed, float angleDeg, float dx);

// Builds a course from its layout file contents. Unknown piece types and bad parameters are
// errors naming the piece.
Result<Course> BuildCourse(const nlohmann::json& layout);

}  // namespace zx::course
