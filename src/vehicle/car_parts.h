#pragma once

#include <vector>

#include "platform/math/quaternion.h"
#include "platform/scene/component.h"

namespace zx {

// The underbody colliders follow the tyre size: bigger tyres lift the car, so a deeper
// underbody takes over.
class CarBottomScript : public Behaviour {
  ZX_COMPONENT(CarBottomScript, Behaviour)
 public:
  Ref<GameObject> collider1;
  Ref<GameObject> collider2;
  Ref<GameObject> collider3;

  static void Describe(TypeBuilder<CarBottomScript>& t);
  void Start() override;
  void Refresh();

 private:
  Routine Follow();
};

// The bike rider leans with the flip buttons; the drop-rider action (Q) drops him off the bike.
class Rider : public Behaviour {
  ZX_COMPONENT(Rider, Behaviour)
 public:
  // Moving parts and, index for index, the poses they lean to (local position and rotation).
  std::vector<Ref<GameObject>> parts;
  std::vector<Ref<GameObject>> leanForwardPoses;
  std::vector<Ref<GameObject>> leanBackPoses;
  float leanSpeed = 5;

  bool detached = false;

  static void Describe(TypeBuilder<Rider>& t);
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  struct Pose {
    Vector3 position;
    Quaternion rotation;
  };
  std::vector<Pose> defaults_;
};

}  // namespace zx
