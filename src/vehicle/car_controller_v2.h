#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "vehicle/drive_model.h"
#include "vehicle/tyre_model.h"

namespace zx {

class Rigidbody;
class WheelCollider;
class CarHealthHandler;

// The simpler car: the physics layer's wheel colliders carry it, and this pushes it along the
// nose, spins it in the air, keeps it facing +x, sizes the wheels by the tyre upgrade and keeps
// a cosmetic gear and rev count.
class CarControllerV2 : public Behaviour {
  ZX_COMPONENT(CarControllerV2, Behaviour)
 public:
  // Front right, front left, back right, back left.
  std::vector<Ref<WheelCollider>> wheelColliders;
  std::vector<Ref<GameObject>> wheelModels;
  float t = 0.5f;
  float minEngine = 4.24f;
  float maxEngine = 7;
  float maxSpeed0 = 60;
  float maxSpeed1 = 100;
  float nitro = 2;
  float gee = 0.5f;
  std::vector<float> scale{1.0f, 1.15f, 1.3f};
  std::vector<float> radius{0.33f, 0.42f, 0.55f};
  std::vector<float> distance{0.3f, 0.6f, 0.6f};
  std::vector<float> center{0, 0, 0.2f};
  std::vector<float> wheelFactors{1, 1, 1};
  std::vector<float> forceAppPoint{0, 0, 0};
  float baseTorque = 1.1f;
  float shiftUpRPM = 5000;
  float shiftDownRPM = 2000;
  float newGearUpRPM = 3000;
  float newGearDownRPM = 4500;
  float idleRPM = 500;
  float maxRPM = 5500;
  std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};
  int currentGear = 1;
  int numOfFakeGears = 5;
  float gearDistributionBias = 0.2f;
  float kerroin = 1.5f;
  float transformToY = 90;

  // State.
  float originalZposition = 0;
  bool isGhost = false;
  bool isAnyWheelOnGround = false;
  bool isRampHit = false;
  float torque = 0;
  float rpm = 0;
  int shownGear = 0;
  float shownRevs = 0;

  static void Describe(TypeBuilder<CarControllerV2>& t);
  void Start() override;
  void FixedUpdate() override;

  int TyreClass() const { return tyre::TyreSizeClass(tyreValue_); }
  // The revs shown on the gauge: the shown gear plus the position within it.
  float CalculateFakeRPM(bool yes);

 private:
  Routine TyreRoutine();
  void ApplyTyreClass(int c);
  void UpdateWheels(float dt);
  void Push(bool forward, bool backward, float dt);
  void SpinInTheAir(float dt);
  void LockYaw();
  bool NitroBurning() const;
  float MeanWheelRpm() const;

  Rigidbody* body_ = nullptr;
  CarHealthHandler* health_ = nullptr;
  drive::CosmeticGearbox gearbox_;
  std::vector<float> bounds_;
  std::vector<Vector3> modelPositions_;
  std::vector<Vector3> modelScales_;
  float tyreValue_ = -1;
};

}  // namespace zx
