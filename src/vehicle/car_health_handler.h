/*
 * Declares the health and end-of-run state that physics callbacks, messages and the per-frame
 * Update work on together. Collisions and triggers write carHealth and the flags, and Update reads
 * them later to decide when to show the failed screen. A second, independent behaviour frees the
 * constraints of its own body on a car's touch.
 */
#pragma once

#include "platform/math/quaternion.h"
#include "platform/physics/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Rigidbody;
class CarController;

// Decides when the run is over: wrecks, roof landings, spikes, out of bounds; the finish
// line, checkpoints and continuing from them; nitro burning.
class CarHealthHandler : public Behaviour {
  ZX_COMPONENT(CarHealthHandler, Behaviour)
 public:
  // Anything at or below 0 means wrecked; the code sets only 1 or 0.
  float carHealth = 1;
  bool amIPoliceCar = false;
  Ref<GameObject> explosion;
  Ref<GameObject> carFire;
  Ref<GameObject> nitroEmitter;
  Ref<GameObject> bikeRider;
  // Distance in world units and time in seconds, used together by the arena idle check.
  float tolerance = 1;
  float timelimit = 10;
  Ref<GameObject> keepMoving;

  bool reachedGoal = false;
  bool checkpointreached = false;
  Vector3 checkpointPosition;
  // Taken in Start and left unchanged by later checkpoints.
  Quaternion checkpointRotation;
  Vector3 originalCarPosition;
  RigidbodyConstraints defaulconstraints = RigidbodyConstraints::None;
  float timeSinceDeath = 0;
  bool calledFailedCanvas = false;
  bool exploded = false;
  // Anchor of the idle check, not the position of the last frame.
  Vector3 previousPosition;
  float timeInPreviousPosition = 0;

  static void Describe(TypeBuilder<CarHealthHandler>& t);
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  void SpikesHit();
  void ExplodeGhostCar();
  void RemoveTheRider();
  void startFromCheckPoint();
  void HandlePoliceCarFinished();

 private:
  void ArenaIdleCheck(float dt);
  void BurnNitro(float dt);
  bool StuckOnRoof() const;
  void Explode(bool attached);
  void ShowFire(bool shown);
  void Wreck(bool attached);
  void PlayerCollision(const Collision& collision);
  void PoliceCollision(const Collision& collision);
  void FinishLine(GameObject& line);
  void Checkpoint(GameObject& point);
  void PoliceFinish(GameObject& line);
  Routine WinSequence();

  // Looked up in Start and null if the component is absent, so uses are guarded.
  Rigidbody* body_ = nullptr;
  CarController* car_ = nullptr;
};

// Frozen props that wake up when a car touches their trigger.
class UnFreezeDetector : public Behaviour {
  ZX_COMPONENT(UnFreezeDetector, Behaviour)
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace zx
