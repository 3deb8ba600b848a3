#pragma once

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

// Sways the menu camera slowly from side to side while the level select is shown.
class CameraLevelSelectScript : public Behaviour {
  ZX_COMPONENT(CameraLevelSelectScript, Behaviour)
 public:
  Quaternion origRotation;
  float origY = 0;
  float runningNumber = 0;

  static constexpr float kPace = 0.2f;   // per second
  static constexpr float kSwing = 0.1f;  // of the rotation's y component

  static void Describe(TypeBuilder<CameraLevelSelectScript>& t);
  void Start() override;
  void Update() override;
};

// The pointer that bobs over the current level of a 3D level map, turned to the camera.
class LevelPointerMovement : public Behaviour {
  ZX_COMPONENT(LevelPointerMovement, Behaviour)
 public:
  float MoveDownDelta = 3;
  Vector3 startPos;
  bool movingDown = true;
  float moveDelta = 0.1f;
  Ref<GameObject> target;  // the main camera when not set

  static void Describe(TypeBuilder<LevelPointerMovement>& t);
  void Start() override;
  void Update() override;
};

}  // namespace zx
