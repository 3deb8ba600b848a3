#pragma once

#include <vector>

#include "platform/math/quaternion.h"
#include "platform/scene/component.h"
#include "vehicle/drive_model.h"

namespace zx {

class Rigidbody;
class Wheel;
class CarController;

// Engine, gearbox and the game's own forces: the push along the nose, the pitch torque on the
// ground, spin control in the air, the flip count and the plane correction.
class Drivetrain : public Behaviour {
  ZX_COMPONENT(Drivetrain, Behaviour)
 public:
  std::vector<Ref<Wheel>> poweredWheels;
  std::vector<float> gearRatios;
  float finalDriveRatio = 3.23f;
  float minRPM = 800;
  float maxRPM = 6400;
  float maxTorque = 664;
  float torqueRPM = 4000;
  float maxPower = 317000;
  float powerRPM = 5000;
  float engineInertia = 0.3f;
  float engineBaseFriction = 25;
  float engineRPMFriction = 0.02f;
  Vector3 engineOrientation{0, 0, 1};
  float differentialLockCoefficient = 0;
  Vector3 torqueToStabilize;
  bool automatic = true;
  bool skidDisabled = true;
  bool automaticAirControl = false;
  bool isRaceCar = false;
  bool garageCar = false;
  float powerCoeff = 1;
  float nitro = 2;
  float kerroin = 1;
  float kerroin2 = 1;
  float busFactor = 4;
  float chevyFactor = 2;
  float speed1 = 45;
  float speed2 = 80;

  // Written by the controller.
  float throttle = 0;
  float throttleInput = 0;
  bool userForward = false;
  bool userBackward = false;
  bool areFrontWheelsOnTheGround = false;
  bool areBackWheelsOnTheGround = false;
  bool simulatedGhostDrive = false;

  // State.
  int gear = 2;
  float rpm = 0;
  float slipRatio = 0;
  float engineAngularVelo = 0;
  bool areAllWheelsOnTheGround_previously = true;
  Quaternion originalOrientation;
  float originalZPostion = 0;
  int forwardFlips = 0;
  int backFlips = 0;
  Ref<GameObject> UItext;

  static void Describe(TypeBuilder<Drivetrain>& t);
  void Start() override;
  void FixedUpdate() override;

  float CalcEngineTorque() const;
  void StraightenCar();
  float GetTheUpPowerCoeff() const;
  int FlipStatus() const { return flips_.Status(); }

 private:
  bool ReferenceWheelOnGround() const;
  void CountFlips();
  float DriveWheels(float dt);
  void PitchOnGround(float dir, float drive, float dt);
  void Push(float dir, float drive, float dt);
  void ControlSpin(float dir, float dt);
  void Shift();
  bool NitroBurning() const;

  Rigidbody* body_ = nullptr;
  CarController* car_ = nullptr;
  drive::FlipCounter flips_;
  bool tiltControl_ = false;
  float tiltTurn_ = 1;
  float sign_ = 1;
};

// Extra down-force in the air: stronger engines fall faster, to a higher terminal speed.
class AerodynamicResistance : public Behaviour {
  ZX_COMPONENT(AerodynamicResistance, Behaviour)
 public:
  Ref<CarController> carController;
  Ref<Drivetrain> drivetrain;
  float fixedEngineMinPower = -20000;
  float minvalue = -30000;
  float maxdeltavalue = -10;

  static void Describe(TypeBuilder<AerodynamicResistance>& t);
  void Update() override;
};

// Links two wheels' suspensions so the car leans less.
class AntiRollBar : public Behaviour {
  ZX_COMPONENT(AntiRollBar, Behaviour)
 public:
  Ref<Wheel> wheel1;
  Ref<Wheel> wheel2;
  float coefficient = 10000;

  static void Describe(TypeBuilder<AntiRollBar>& t);
  void FixedUpdate() override;
};

}  // namespace zx
