#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/storage/result.h"
#include "world/course/course.h"

// Pieces that place the hazards, machines and pick-ups of the courses: a general "prop" piece
// that puts any of them by name at the pen, and pieces that also shape the road around a
// prop (a level crossing, a wagon train to drive through, a bascule bridge, a cable car ride,
// a lifting container).
//
//   {"type": "prop", "name": N, "x": along, "y": up, "z": across, "yaw": degrees, settings...}
// stands prop N at the pen moved by x, y, z (z defaults to the prop's own lane) and leaves the
// pen where it was. Settings by prop (every other key is an error):
//   ExplodingBarrel   destroyTheObject; trigger (goes off as the car passes, harmless), reach
//   Train             acceleratingTrain (waits for a "cablecarforward" volume), defaultHighspeed,
//                     defaultAcceleration
//   Rails             length                          LevelFailDetector, TagChanger, Marker: size
//   TagChanger, Lever tag: changetocablecarforward | containerchangetoup; Lever: speed
//   Marker            tag: one of the marker tags (cablecarforward ... holdthegas), needed
//   CableCar          speedAdjust, isSideWays, cardirection
//   GantryCrane       range (its run along x), speed, containerSpeed
//   SlidingDoor       SlideRight, amountToSlide, slideDelta
//   Forklift          moveForward, speedX, smooth     Hammer: maxAngle
//   PoliceCar         policeSideways, policeLaneChanger, policeWhenToChase, whenToChangeLanes
//   ExplodeTheBarrel, ExplodeTheBarrelUnfreeze, RollingRock, BreakableRamp, TrainBarrier,
//   EndOfLine, SwingDoors, Cone, Bolt, Box, NitroBonus, Fireworks, Spikes: the pose only.
// Road pieces: "crossing" (length, at, distance, launchAt, speed), "wagons" (count, speed, gap,
// speedHint), "bridge" (gap, riseSpeed, speedHint, depth), "cablecar" (gap, speedAdjust, depth),
// "containerlift" (height, exitSpeed).
namespace zx::course {

// What such a piece may do to the course being built.
class PieceSite {
 public:
  virtual ~PieceSite() = default;
  virtual Course& Built() = 0;
  // The pen: where the road ends so far.
  virtual float PenX() const = 0;
  virtual float PenY() const = 0;
  virtual float Cruise() const = 0;
  // Road on from the pen for `length` metres at its height.
  virtual void Road(float length) = 0;
  // No road for `length` metres: the ground drops to `depth` below the pen, with the kill
  // volume at the bottom when `deadly`; the road goes on `rise` metres higher than it stopped.
  virtual void Drop(float length, float depth, float rise, bool deadly) = 0;
  virtual void Line(float x, float speed, Manoeuvre what) = 0;
};

bool IsPropPiece(const std::string& type);

// Builds one piece; errors name `where` ("piece 3 (prop)") and the key at fault.
Status BuildPropPiece(const nlohmann::json& piece, const std::string& type, const std::string& where, PieceSite& site);

// The names the "prop" piece takes, in a stable order.
std::vector<std::string> PropNames();

}  // namespace zx::course
