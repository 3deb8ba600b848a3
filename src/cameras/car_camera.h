#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Rigidbody;
class Camera;

// Where the side-on race camera wants to be for a car, and how wide it looks.
struct FollowPose {
  Vector3 position;  // F
  Vector3 aim;       // O
  float fieldOfView = 54;
  float lookBack = 7.5f;
};

struct FollowRule {
  float height = 1;
  float fovMin = 54, fovMax = 69;
  float dist1 = 7.5f, dist2 = 6.5f;
  float speedAdjuster = 0.5f;
  Vector3 offsets{1, 3.5f, -14};
};

// The follow position for a car at `car` moving at `speed` with smoothed velocity `smoothed`;
// `wallHit`, when set, is where a wall cuts the look-back short.
FollowPose ComputeFollow(const FollowRule& rule, const Vector3& car, float speed, const Vector3& smoothed,
                         const Vector3* wallHit);

// Replaces the placeholder tagged "car" with the player's car from the hub's car templates and
// hands it to everything in the level that needs it. Null when there is no placeholder.
GameObject* SpawnPlayerCar(World& world, float raise, bool faceForward);

// The side camera of a level; it also brings the player's car.
class CarCamera : public Behaviour {
  ZX_COMPONENT(CarCamera, Behaviour)
 public:
  Ref<GameObject> target;
  float height = 1;
  float velocityDamping = 3;
  int ignoreLayers = ~0;
  bool startWithCameraDrive = true;
  float mfovMin = 54;
  float mfovMax = 69;
  float timeToMoveCameraY = 4;
  float dist1 = 7.5f;
  float dist2 = 6.5f;
  float speedAdjusterForCameraDistance = 0.5f;
  Vector3 positionKerroin;
  bool endCameraRun = false;
  Vector3 endCameraPosition{5, 4, 3};
  float endRunTime = 1;
  float timeleft = 1;
  float h = 25;

  Vector3 currentVelocity;
  Vector3 prevVelocity;
  bool isItSanFrancisco = false;
  Vector3 startDrivePos;
  Vector3 startDriveStep;
  Vector3 startCameraPosition;
  Vector3 y;
  bool done = false;

  static void Describe(TypeBuilder<CarCamera>& t);
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  void LoadTheRightCar();
  // In arenas and racing levels: every race opponent of the level replays its drive.
  void LoadRacingOpponentRaceCar();
  // The level-start event: level number, theme name and car.
  void LogLevelStart();
  bool DriveInRunning() const { return driveIn_; }
  FollowRule Rule() const;

 private:
  void SmoothVelocity(float dt);
  FollowPose Follow() const;
  void Place(float dt);
  void EndOrbit();

  Camera* camera_ = nullptr;
  bool driveIn_ = false;
  int wallMask_ = ~0;
};

// The tutorial camera: flies through way-points first, then follows the car.
class CameraMovement : public Behaviour {
  ZX_COMPONENT(CameraMovement, Behaviour)
 public:
  std::vector<Ref<GameObject>> runThroughPositions;
  std::vector<Ref<GameObject>> lookAtPositions;
  Ref<GameObject> startFromPosition;
  float smooth = 1.5f;
  int currentTarget = 0;
  bool wasAtTheFirstPos = false;
  bool startCarFollow = false;
  Ref<GameObject> skipButton;
  Ref<GameObject> assistantObject;
  Ref<GameObject> gameCanvas;
  Ref<GameObject> tutorialObject;
  Ref<GameObject> player;

  Vector3 currentVelocity;

  static void Describe(TypeBuilder<CameraMovement>& t);
  void Start() override;
  void FixedUpdate() override;
  void SkipCameraDrive();

 private:
  FollowPose Follow() const;
  void BeginFollow();

  Ref<GameObject> car_;
  Camera* camera_ = nullptr;
  bool firstFrame_ = true;
};

// Keeps a backdrop level with the camera.
class FollowCamera : public Behaviour {
  ZX_COMPONENT(FollowCamera, Behaviour)
 public:
  bool doFollow = true;
  Ref<GameObject> theCam;

  static void Describe(TypeBuilder<FollowCamera>& t);
  void LateUpdate() override;
};

}  // namespace zx
