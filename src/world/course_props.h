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

// The top of a loop: once the car passes it, the closing quarter of the loop (the solids
// named "GateSolid..." beside it) turns solid, so a car on the way in drives under it.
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
