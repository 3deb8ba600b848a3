#pragma once

#include <cstddef>
#include <vector>

#include "platform/math/vector.h"

namespace zx {

class GameObject;

// One sample of a drive: where the car was in the play plane, its heading and which pedals were
// held, stamped with the race clock.
struct driveData {
  float x = 0;
  float y = 0;
  float t = 0;
  float a = 0;  // degrees against +x, negative while the nose points down (or level)
  bool g = false;  // gas
  bool n = false;  // nitro
  bool b = false;  // brake / back

  bool operator==(const driveData&) const = default;
};

// A drive: its points in the order of their race clock.
using Drive = std::vector<driveData>;

// Replaying a drive: the car is steered by its velocity towards the recorded path and turned to
// the recorded heading; these are the sums of one frame.
namespace ghost {

// The first point whose clock is at or past `T`, else the last one. The drive is not empty.
size_t NextPoint(const Drive& drive, float T);

struct Steer {
  bool velocitySet = false;  // false when the aim lies in no future (repeated clock values)
  Vector3 velocity;          // the new velocity, z = 0
  bool gasFlag = false;      // what the skid marks, flame and sound show
  bool brakeFlag = false;
  bool accel = false;        // what the drivetrain gets
  bool brake = false;
  bool turned = false;       // false when the blended heading cancels out
  Vector3 look;              // the heading in the play plane
  Vector3 up;                // of its two perpendiculars, the one nearer to the car's up
};

// One frame of playback at race clock `T` for a car at `position` moving at `velocity` with its
// up axis `up`. The drive has at least two points and has not run out (its last clock >= T).
Steer Follow(const Drive& drive, float T, const Vector3& position, const Vector3& velocity, const Vector3& up,
             float deltaSpeed);

// Where the recorded car was at race clock `T`, between the points around it (z = 0). The drive
// is not empty.
Vector3 RecordedAt(const Drive& drive, float T);

// `position` brought back to within `reach` of where the recorded car was at `T`, straight
// towards it; z is kept. The drive is not empty.
Vector3 KeepWithin(const Drive& drive, float T, const Vector3& position, float reach);

}  // namespace ghost

// Where the player's drive goes while it is sampled. The drive manager's library installs it
// when its types are registered; without it no drive is sampled.
class DriveRecorder {
 public:
  static const DriveRecorder* current;
  // The link while the live hub holds its drive manager.
  static const DriveRecorder* ForHub();
  virtual ~DriveRecorder() = default;

  // Whether the player's drive is sampled in the level now running.
  virtual bool Records() const = 0;
  // The player's `car` starts a run: a new empty recording.
  virtual void StartRecording(GameObject& car) const = 0;
  // A point stamped with the race clock now.
  virtual void AddRecordingPoint(float x, float y, float a, bool g, bool b, bool n) const = 0;
};

}  // namespace zx
