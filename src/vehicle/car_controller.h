#pragma once

#include <vector>

#include "platform/physics/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "vehicle/car_controller_ghost.h"

namespace zx {

class Rigidbody;
class Wheel;
class Drivetrain;
class CarHealthHandler;

// Turns the driver's intent (keys and on-screen buttons, a chase rule for police cars) into
// smoothed throttle and brake for the drivetrain and the wheels, and holds the car still
// until the race starts.
class CarController : public Behaviour {
  ZX_COMPONENT(CarController, Behaviour)
 public:
  std::vector<Ref<Wheel>> wheels;
  Ref<GameObject> centerOfMass;
  float inertiaFactor = 0.5f;
  float throttleTime = 1;
  float throttleTimeTraction = 10;
  float throttleReleaseTime = 0.5f;
  float throttleReleaseTimeTraction = 0.1f;
  bool tractionControl = true;
  float shiftSpeed = 0.8f;
  float lastShiftTime = -1;
  bool KeepStillUntilStart = true;
  bool automaticGasControl = false;
  bool isRaceCarOpponent = false;
  bool policeLaneChanger = false;
  bool policeSideways = false;
  float policeWhenToChase = 50;
  float whenToChangeLanes = 10;
  bool amIBike = false;
  Ref<GameObject> bikeDriverPrefab;
  Ref<GameObject> bikeDriverObj;
  float deltaSpeed = 0.15f;  // how much of the way to the recorded path's velocity a frame goes
  float recordingTimeInterval = 0.1f;
  float origPosZ = -1;  // the lane a replaying car keeps

  // State.
  float throttle = 0;
  float throttleInput = 0;
  float brake = 0;
  float handbrake = 0;
  float steering = 0;
  bool previousAccelKey = false;
  bool gas = false;
  bool isChasingCar = false;
  Ref<GameObject> carToChase;
  RigidbodyConstraints origConstraints = RigidbodyConstraints::None;
  int colliderCount = 0;
  bool inElevator = false;
  bool isGhostGasOn = false;
  bool isGhostBrakeOn = false;
  bool bikerRemoved = false;
  Ref<GameObject> BikeDriverDummy;
  Drive mDriveData;  // replayed by a race opponent once the race runs
  bool oneMore = true;

  static void Describe(TypeBuilder<CarController>& t);
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  float SlipVelo() const;
  bool IsAnyWheelOnGround() const;
  bool IsCarWellInTheAir() const;
  bool WouldBiggerWheelBeOnGround() const;
  void UpdateTires();
  void RemoveBikeDriver();
  void PutDriverBack();
  void getUIAccelKeys(bool& accel, bool& brake);
  void SetPoliceTarget(Object* target);
  // Playback of mDriveData for this frame: velocity, heading, lane and the pedals it gives.
  void TryToControlTheOpponentCarFromDataNew(bool& accel, bool& brake);

  bool IsPoliceCar() const { return automaticGasControl && !isRaceCarOpponent; }
  Drivetrain* drivetrain() const { return drivetrain_; }

 private:
  void UpdateLocks();
  void UpdateGroundFlags();
  void PlayerKeys(bool& accel, bool& brake);
  void ComputerKeys(bool& accel, bool& brake);
  void ChaseKeys(bool& accel);
  void Smooth(bool accel, bool brake, float dt);
  void StartRaceIfNeeded();
  bool WheelOnGround(size_t i) const;
  void BeginRecording();
  Routine RecordDrive();
  void SampleDrive();
  void PinLane();

  Rigidbody* body_ = nullptr;
  Drivetrain* drivetrain_ = nullptr;
  CarHealthHandler* health_ = nullptr;
  bool sidewaysLocked_ = false;
  int dragZoneContacts_ = 0;
  bool laneTaken_ = false;
};

}  // namespace zx
