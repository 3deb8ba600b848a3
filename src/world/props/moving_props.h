#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Animator;
struct Collision;

// A bridge leaf that starts rising about its hinge (its z axis) once the car's body reaches
// its trigger, up to a fixed tilt. A leaf mirrored by scale.x = -1 rises the other way.
class BasculeBridgeHandler : public Behaviour {
  ZX_COMPONENT(BasculeBridgeHandler, Behaviour)
 public:
  float riseSpeed = 0.05f;
  bool riseUp = false;

  // The z component of the leaf's rotation at its highest (about 41 degrees).
  static constexpr float kTopZ = 0.34906587f;

  static void Describe(TypeBuilder<BasculeBridgeHandler>& t);
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
};

// A door that slides aside along z once anything car-like reaches its trigger. It moves a fixed
// step every frame.
class SlidingDoor : public Behaviour {
  ZX_COMPONENT(SlidingDoor, Behaviour)
 public:
  bool SlideRight = true;
  float amountToSlide = 5;
  float slideDelta = 0.1f;
  float startZ = 0;
  bool isSliding = false;

  static void Describe(TypeBuilder<SlidingDoor>& t);
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
};

// A pair of swing doors: anything entering the trigger plays "Door Open" on both.
class DoorOpen : public Behaviour {
  ZX_COMPONENT(DoorOpen, Behaviour)
 public:
  Ref<Animator> doorOpenL;
  Ref<Animator> doorOpenR;

  static void Describe(TypeBuilder<DoorOpen>& t);
  void OnTriggerEnter(Collider& other) override;
};

// A forklift shuttling up and down its lane (the parent's forward axis), turning round at
// each end.
class ForkliftMove : public Behaviour {
  ZX_COMPONENT(ForkliftMove, Behaviour)
 public:
  float moveForward = 20;
  float speedX = 0.1f;  // per 1/60 s
  float runningPosX = 0;
  Vector3 origPos;
  bool turn180 = false;
  float smooth = 2;
  Vector3 targetAngles;
  bool directionRight = true;

  static void Describe(TypeBuilder<ForkliftMove>& t);
  void Awake() override;
  void Update() override;

 private:
  void Drive(float dt);
  void Turn(float dt);
};

// A hammer swinging to and fro about its z axis.
class hammermove : public Behaviour {
  ZX_COMPONENT(hammermove, Behaviour)
 public:
  float maxAngle = 85;
  float runningTime = 0;
  float angle = 0;
  Ref<GameObject> theHammer;  // its own object when not set

  static void Describe(TypeBuilder<hammermove>& t);
  void Awake() override;
  void Update() override;
};

// A traffic cone that flies off when the car hits it.
class ConeHitHandler : public Behaviour {
  ZX_COMPONENT(ConeHitHandler, Behaviour)
 public:
  bool amIhit = false;
  // Kept for scenes that set them; the cone shows no marker on screen.
  float sizeOfSprite = 40;
  float screenScaler = 1;

  static constexpr float kKick = 1000;  // N, for one step

  static void Describe(TypeBuilder<ConeHitHandler>& t);
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace zx
