#pragma once

#include <vector>

#include "platform/math/quaternion.h"
#include "platform/physics/types.h"
#include "platform/scene/component.h"

namespace zx {

class Rigidbody;
class CarController;
class CarHealthHandler;
class SkidMarks;

// Breaks a box that a wheel rolls over. The car's coin and box handler implements it; the wheel
// only asks when the player's tyres can break boxes.
class BoxShatterer {
 public:
  virtual ~BoxShatterer() = default;
  virtual void ShatterTheBox(GameObject& box, float carSpeed) = 0;
};

// One wheel of a car: casts its ray, pushes the body up with a spring-damper, grips the
// ground with a slip-ratio / slip-angle tyre model in sub-steps and integrates its own spin.
class Wheel : public Behaviour {
  ZX_COMPONENT(Wheel, Behaviour)
 public:
  float radius = 0.34f;
  float suspensionTravel = 0.2f;
  float damping = 5000;
  float inertia = 2.2f;
  float grip = 10;
  float brakeFrictionTorque = 40000;
  float handbrakeFrictionTorque = 0;
  float frictionTorque = 100;
  float maxSteeringAngle = 28;
  float massFraction = 0.25f;
  float maxSkidSpeed = 25;
  Ref<GameObject> model;
  bool amIBikeWheel = false;
  bool isThisChangingTire = false;
  bool dontChangeTireSize = false;
  std::vector<float> wheelModelRadius;
  std::vector<float> wheelModelSuspensionTravel;
  float testikerroin = 1;
  // Bump stop rate beyond full compression, in multiples of the spring rate.
  float bumpStop = 10;
  std::vector<float> a{1.0f,  -60.0f,     1688.0f,   4140.0f, 6.026f, 0.0f, -0.3589f, 1.0f,
                       0.0f,  -0.006111f, -0.03244f, 0.0f,    0.0f,   0.0f, 0.0f};
  std::vector<float> b{1.0f, -60.0f, 1588.0f, 0.0f, 229.0f, 0.0f, 0.0f, 0.0f, -10.0f, 0.0f, 0.0f};

  // Written by the drivetrain, the controller and the anti-roll link.
  float driveTorque = 0;
  float drivetrainInertia = 0;
  float driveFrictionTorque = 0;
  float brake = 0;
  float handbrake = 0;
  float steering = 0;
  float suspensionForceInput = 0;

  // State.
  float angularVelocity = 0;
  float slipRatio = 0;
  float slipAngle = 0;
  float slipVelo = 0;
  float compression = 0;
  float normalForce = 0;
  float fullCompressionSpringForce = 0;
  Vector3 wheelVelo, localVelo, groundNormal;
  Vector3 up, right, forward;
  Quaternion localRotation, inverseLocalRotation;
  float oldAngle = 0;
  float rotation = 0;
  Vector3 suspensionForce, roadForce;
  float maxSlip = 0;
  float maxAngle = 0;
  bool isOnGround = false;
  bool isRampHit = false;
  bool isPowerrampHit = false;
  bool isSpikeHit = false;
  bool wellInAir = false;
  bool isWheelSkidding = false;
  int lastSkid = -1;
  bool noSkidMarks = false;
  bool useGhostOpponentImprovements = false;
  int currentWheel = 0;
  Vector3 baseWheelPosition;
  float tiresSetting = 0;
  float suspensioForceScaler = 1;

  static void Describe(TypeBuilder<Wheel>& t);
  void Start() override;
  void FixedUpdate() override;

  bool IsWheelOnGround() const { return isOnGround; }
  bool IsRampHit() const { return isRampHit; }
  bool IsPowerRampHit() const { return isPowerrampHit; }

  float CalcLongitudinalForce(float fz, float slip) const;
  float CalcLateralForce(float fz, float slipAngle) const;
  float CalcLongitudinalForceUnit(float fz, float s) const { return CalcLongitudinalForce(fz, s * maxSlip); }
  // Uses the longitudinal curve, stretched to the lateral peak.
  float CalcLateralForceUnit(float fz, float s) const { return CalcLongitudinalForce(fz, s * maxAngle); }
  Vector3 CombinedForce(float fz, float slip, float angle) const;
  Vector3 SuspensionForce() const;
  float SlipRatio() const;
  float SlipAngle() const;
  Vector3 RoadForce();

  void ControlsStatus(bool accelKey, bool brakeKey);
  void ChangeTire();
  void setWheelParameters();
  bool WouldBiggerWheelBeOnGround() const;
  void InitSlipMaxima();

  Rigidbody* Body() const { return body_; }

 private:
  bool PolicePaused() const;
  void Simulate(float dt);
  bool FindGround(RaycastHit& hit, bool& ramp, bool& seesaw);
  bool FindReplayGround(const Vector3& origin, float reach, RaycastHit& hit);
  void BreakBox(GameObject& box);
  void OnGround(const RaycastHit& hit, bool seesaw, float dt);
  void InAir(float dt);
  void LaySkidMark(const RaycastHit* hit);
  void MoveModel(float dt);
  void ApplyUpgradeSize();
  Routine TyreCheck();

  Rigidbody* body_ = nullptr;
  CarController* car_ = nullptr;
  CarController* policeControl_ = nullptr;
  bool replaying_ = false;  // on a race opponent: it rides on the course and moves nothing
  CarHealthHandler* policeHealth_ = nullptr;
  SkidMarks* skid_ = nullptr;
  BoxShatterer* collisionHandler_ = nullptr;
  bool started_ = false;
};

}  // namespace zx
