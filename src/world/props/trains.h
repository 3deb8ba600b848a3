#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Rigidbody;
struct Collision;

// A train on a kinematic body that runs along its own forward axis. A train that accelerates
// waits until it enters a launch volume ("cablecarforward"); the others run from the start.
class TrainForceScript : public Behaviour {
  ZX_COMPONENT(TrainForceScript, Behaviour)
 public:
  float trainForce = 0;
  Vector3 trainSpeed;  // kept for scenes that set it; the speed comes from the two below
  float currentSpeed = 0;
  bool acceleratingTrain = false;
  bool trainLaunched = false;
  float defaultAcceleration = 0.25f;  // share of full speed gained per second
  float defaultHighspeed = 20;        // m/s at full speed

  static void Describe(TypeBuilder<TrainForceScript>& t);
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Rigidbody* body_ = nullptr;
};

// A ramp that a train smashes.
class RampCollision : public Behaviour {
  ZX_COMPONENT(RampCollision, Behaviour)
 public:
  Ref<GameObject> rampShattering;

  static void Describe(TypeBuilder<RampCollision>& t);
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void Smash();
};

// Scenery in a train's way that is gone once the train reaches it.
class DestroyWhenTriggeredByTrain : public Behaviour {
  ZX_COMPONENT(DestroyWhenTriggeredByTrain, Behaviour)
 public:
  static void Describe(TypeBuilder<DestroyWhenTriggeredByTrain>&) {}
  void OnTriggerEnter(Collider& other) override;
};

// The end of a line, out of sight: a train that runs into it is taken off the course, so it
// does not roll on for ever into whatever lies beyond.
class EndOfLine : public Behaviour {
  ZX_COMPONENT(EndOfLine, Behaviour)
 public:
  static void Describe(TypeBuilder<EndOfLine>&) {}
  void OnTriggerEnter(Collider& other) override;
};

// The inside of an empty wagon: once the car has been through, it says so by its tag.
class EmptyWagonDetectorScript : public Behaviour {
  ZX_COMPONENT(EmptyWagonDetectorScript, Behaviour)
 public:
  static void Describe(TypeBuilder<EmptyWagonDetectorScript>&) {}
  void OnTriggerEnter(Collider& other) override;
};

// Where the wagons end up: a wagon that arrives still empty fails the run, once.
class LevelFailDetectorScript : public Behaviour {
  ZX_COMPONENT(LevelFailDetectorScript, Behaviour)
 public:
  // The failure overlay to make when the level has none of its own; then its copy.
  Ref<GameObject> gameFailCanvas;
  bool calledFailedCanvas = false;

  static void Describe(TypeBuilder<LevelFailDetectorScript>& t);
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace zx
