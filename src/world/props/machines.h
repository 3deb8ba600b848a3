#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Rigidbody;

// A cable car pushed along its cable by a constant force; the marker volumes it enters say
// which way ("cablecarforward", "cablecarbackward") or to stop ("cablecarstop").
class CableCarController : public Behaviour {
  ZX_COMPONENT(CableCarController, Behaviour)
 public:
  float speedAdjust = 1;
  bool isSideWays = false;
  int cardirection = 0;

  static constexpr float kPush = 7000;          // N along the cable
  static constexpr float kSidewaysPush = 10000;  // N across the course

  static void Describe(TypeBuilder<CableCarController>& t);
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Rigidbody* body_ = nullptr;
};

// The back of a cable car's cabin: open while it stands at a station so the car can drive in,
// closed while it travels so the car goes with it.
class RideGate : public Behaviour {
  ZX_COMPONENT(RideGate, Behaviour)
 public:
  float closedAbove = 0.2f;  // m/s of the cabin

  static void Describe(TypeBuilder<RideGate>& t);
  void Awake() override;
  void FixedUpdate() override;

 private:
  Collider* gate_ = nullptr;
  Rigidbody* cabin_ = nullptr;
};

// A gantry crane rolling along x between "craneforward" and "cranebackward" markers.
class GantryCraneController : public Behaviour {
  ZX_COMPONENT(GantryCraneController, Behaviour)
 public:
  Vector3 cardirection;
  float speed = 3;

  static void Describe(TypeBuilder<GantryCraneController>& t);
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Rigidbody* body_ = nullptr;
};

// A container hanging from a moving crane: it moves with the crane and up, down or along the
// girder as the container markers say.
class GantryContainerControl : public Behaviour {
  ZX_COMPONENT(GantryContainerControl, Behaviour)
 public:
  Vector3 cardirection;
  float speed = 3;
  // The crane it hangs from; its own parent object when not set.
  Ref<GameObject> parent;

  static void Describe(TypeBuilder<GantryContainerControl>& t);
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Vector3 ParentVelocity() const;
  Rigidbody* body_ = nullptr;
};

// A container on a kinematic body that lifts along its own z axis between "containerup",
// "containerdown" and "containerstop" markers; a change of direction starts from a crawl.
class LiftingContainer : public Behaviour {
  ZX_COMPONENT(LiftingContainer, Behaviour)
 public:
  int cardirection = 0;
  float speed = 1;
  bool slowDirectionChange = true;

  static constexpr float kCrawl = 0.01f;  // speed after a change, gained again every step
  static constexpr float kFullRate = 3;   // m/s at speed 1

  static void Describe(TypeBuilder<LiftingContainer>& t);
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Rigidbody* body_ = nullptr;
};

}  // namespace zx
