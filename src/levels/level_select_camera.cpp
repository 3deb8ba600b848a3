/*
 * Both scripts take their starting transform in Start and have Update measure against it, so the
 * camera's swing gathers no drift and the pointer's travel stays tied to the height where it was
 * placed.
 */
#include "levels/level_select_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace zx {

void CameraLevelSelectScript::Describe(TypeBuilder<CameraLevelSelectScript>& t) {
  t.Field("runningNumber", &CameraLevelSelectScript::runningNumber);
}

void CameraLevelSelectScript::Start() {
  origRotation = transform().Rotation();
  origY = origRotation.y;
}

void CameraLevelSelectScript::Update() {
  runningNumber += kPace * Time::DeltaTime();
  Quaternion q = origRotation;
  // The sine's argument grows by 0.2 a second, so a full swing takes 2 pi / 0.2, about 31 seconds.
  q.y = origY + kSwing * std::sin(runningNumber);
  // Our transforms take unit rotations only; a bare component swap would also scale the view.
  transform().SetRotation(q.Normalized());
}

void LevelPointerMovement::Describe(TypeBuilder<LevelPointerMovement>& t) {
  t.Field("MoveDownDelta", &LevelPointerMovement::MoveDownDelta)
      .Field("movingDown", &LevelPointerMovement::movingDown)
      .Field("moveDelta", &LevelPointerMovement::moveDelta)
      .Field("target", &LevelPointerMovement::target);
}

void LevelPointerMovement::Start() {
  startPos = transform().Position();
  if (!target) target = gameObject().world().FindWithTag("MainCamera");
}

void LevelPointerMovement::Update() {
  float dt = Time::DeltaTime();
  Vector3 p = transform().Position();
  if (movingDown) {
    // The turn comes on the frame after the drop passes MoveDownDelta, so the pointer can
    // overshoot by up to one step.
    if (startPos.y - p.y <= MoveDownDelta) {
      p.y -= moveDelta;
      moveDelta += 5 * dt;
    } else {
      movingDown = false;
    }
  } else if (p.y <= startPos.y) {
    p.y += moveDelta;
    moveDelta -= 5 * dt;
  } else {
    movingDown = true;
  }
  transform().SetPosition(p);
  if (GameObject* camera = target.Get()) transform().LookAt(camera->transform().Position());
  // Keeps the step between 10 and 20 units a second: with dt at 0.02, between 0.2 and 0.4 a frame.
  moveDelta = std::min(moveDelta, 20 * dt);
  moveDelta = std::max(moveDelta, 10 * dt);
}

}  // namespace zx
