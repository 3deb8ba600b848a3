#pragma once

#include "platform/scene/component.h"

namespace zx {

class Rigidbody;

// A lift deck: once the car has stood on it for `wait` seconds it rises `travel` metres at
// `speed` and stays up.
class CourseLift : public Behaviour {
  ZX_COMPONENT(CourseLift, Behaviour)
 public:
  float travel = 10;
  float speed = 2.5f;
  float wait = 0.6f;

  static void Describe(TypeBuilder<CourseLift>& t);
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  bool Rising() const { return riding_ && waited_ >= wait && risen_ < travel; }
  float Risen() const { return risen_; }

 private:
  Rigidbody* body_ = nullptr;
  Vector3 bottom_;
  int riders_ = 0;
  bool riding_ = false;
  float waited_ = 0;
  float risen_ = 0;
};

// A plank on a pivot. It rests on its near end until a car rolls past the pivot, then tips
// over onto its far end the way a balanced plank does, gathering speed as it goes, and stays.
class CourseSeesaw : public Behaviour {
  ZX_COMPONENT(CourseSeesaw, Behaviour)
 public:
  float tilt = 10;            // degrees at rest, near end down
  float tipAcceleration = 90; // degrees per second squared
  float maxTurnRate = 45;     // degrees per second

  static void Describe(TypeBuilder<CourseSeesaw>& t);
  void Start() override;
  void FixedUpdate() override;

  float Angle() const { return angle_; }

 private:
  bool CarPastPivot() const;
  Rigidbody* body_ = nullptr;
  Vector3 pivot_;
  float angle_ = 0;
  float rate_ = 0;
  bool tipping_ = false;
};

// The top of a loop: once the car passes it, the closing quarter of the loop (the solids
// named "GateSolid..." beside it) turns solid, so a car on the way in drives under it, and
// the opening quarter ("EntrySolid...") gives way, so the car on the way out drives on.
class LoopGate : public Behaviour {
  ZX_COMPONENT(LoopGate, Behaviour)
 public:
  static void Describe(TypeBuilder<LoopGate>&) {}
  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  bool Closed() const { return closed_; }

 private:
  void SetGate(bool solid);
  bool closed_ = false;
};

}  // namespace zx
