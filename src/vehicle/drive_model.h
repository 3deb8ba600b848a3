#pragma once

#include <vector>

#include "platform/math/vector.h"

namespace zx {

// Pure maths of the engine, the gearboxes, the push force and the flip counter.
namespace drive {

struct EngineCurve {
  float maxTorque = 664;
  float torqueRPM = 4000;
  float maxPower = 317000;
  float powerRPM = 5000;
  float maxRPM = 6400;
};

// Engine torque (N·m) at `rpm`: a parabola up to the torque peak, then falling to the torque of
// the power peak, cut off above the rev limit.
float EngineTorque(const EngineCurve& e, float rpm);

// Slope and loop multiplier of the push along the nose.
struct UpPowerInput {
  bool gasHeld = false;
  bool upsideDown = false;
  bool arena = false;
  float speed = 0;
  float forwardY = 0;
};
float UpPowerCoeff(const UpPowerInput& in);

// The automatic gearbox of the physical drivetrain. Gear 0 is reverse, 1 neutral, 2 first.
struct GearboxInput {
  int gear = 2;
  int gearCount = 0;
  float rpm = 0;
  float minRPM = 800;
  float maxRPM = 6400;
  float throttleInput = 0;
  bool userForward = false;
  bool userBackward = false;
};
int NextAutomaticGear(const GearboxInput& in);

// Speed limit of the push for engine value `e` (0.16 .. 2.4).
float PushSpeedLimit(float e, float speed1, float speed2);
// Push strength left at speed `speed`: the weaker of the speed and engine fades, scaled down
// for light cars; 1 in arena levels before the limit.
float PushFade(float e, float limit, float speed, float mass, bool arena);

// Counts completed flips while the car is in the air. The angle is that of the nose against
// +x, positive nose-up; a flip completes when the nose comes back level from the other side.
class FlipCounter {
 public:
  enum class Flip { None, Front, Back };
  // `detecting` is false on the ground (and for cars that do not count flips).
  Flip Step(bool detecting, const Vector3& forward);
  int Status() const { return status_; }

 private:
  int status_ = 0;  // 1 nose went up past 45°, 2 nose went down past 45°
  float previousAngle_ = 0;
};
// Signed pitch of the nose against +x in degrees, negative when it points down or level.
float SignedNoseAngle(const Vector3& forward);

// The cosmetic gearbox of the wheel-collider car: real gear changes and the revs shown.
struct CosmeticGearbox {
  std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};
  float shiftUpRPM = 5000;
  float shiftDownRPM = 2000;
  float newGearUpRPM = 3000;
  float newGearDownRPM = 4500;
  float idleRPM = 500;
  int currentGear = 1;
  float rpm = 0;
  // The revs the wheels turn the engine at through the current gear, never below idle.
  void FollowWheels(float wheelRpm);
  void Step(bool forward, bool backward, bool anyWheelOnGround);
};

// Bounds of the shown gears, biased towards low or high revs.
std::vector<float> FakeGearBounds(int numOfFakeGears, float bias);
// The shown gear plus the position between its bounds; negative in reverse.
struct FakeRevs {
  int shownGear = 0;
  float value = 0;
};
FakeRevs CalculateFakeRevs(const std::vector<float>& bounds, int shownGear, int currentGear, float revFraction);

// The gauge shows the part of the current nitro unit left; a full unit shows full.
float NitroGaugeFill(float nitroLevel);
// The nitro tank after burning for `dt` seconds (one unit lasts 5 s).
float BurnNitro(float nitroLevel, float dt);

}  // namespace drive

}  // namespace zx
