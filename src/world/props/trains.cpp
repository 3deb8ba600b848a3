/*
 * Runs trains along their own forward axis and handles what they and the wagons meet. A train's
 * Update raises currentSpeed, a share of full speed from 0 to 1, and FixedUpdate turns it into
 * steps. Ramps and other breakable objects switch off when a train arrives, and EndOfLine switches
 * off the train itself. The two wagon detectors work together through tags: a wagon the car has
 * touched is renamed, so the fail detector ignores it.
 */
#include "world/props/trains.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/types.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "vehicle/level_run.h"
#include "world/props/prop_util.h"

namespace zx {

// TrainForceScript

void TrainForceScript::Describe(TypeBuilder<TrainForceScript>& t) {
  t.Field("trainForce", &TrainForceScript::trainForce)
      .Field("trainSpeed", &TrainForceScript::trainSpeed)
      .Field("acceleratingTrain", &TrainForceScript::acceleratingTrain)
      .Field("trainLaunched", &TrainForceScript::trainLaunched)
      .Field("defaultAcceleration", &TrainForceScript::defaultAcceleration)
      .Field("defaultHighspeed", &TrainForceScript::defaultHighspeed);
}

void TrainForceScript::Awake() {
  body_ = GetComponent<Rigidbody>();
  // A train that does not accelerate starts at the full share, so it moves without waiting for a
  // launch.
  currentSpeed = acceleratingTrain ? 0.0f : 1.0f;
}

void TrainForceScript::Update() {
  if (!trainLaunched) return;
  // With an acceleration of 0.25, for example, the full share is reached 4 s after the launch.
  currentSpeed = std::min(1.0f, currentSpeed + defaultAcceleration * Time::DeltaTime());
}

void TrainForceScript::FixedUpdate() {
  if (!body_ || !body_->isKinematic) return;
  // From the object's own pose: the body's is not taken from it until the first step.
  float step = currentSpeed * defaultHighspeed * Time::DeltaTime();
  body_->MovePosition(transform().Position() + transform().Forward() * step);
}

void TrainForceScript::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("cablecarforward")) trainLaunched = true;
}

// RampCollision

void RampCollision::Describe(TypeBuilder<RampCollision>& t) {
  t.Field("rampShattering", &RampCollision::rampShattering);
}

void RampCollision::OnCollisionEnter(const Collision& collision) {
  if (collision.collider && props::Tagged(*collision.collider, "train")) Smash();
}

// A train runs on a kinematic body, which meets standing geometry only through its trigger.
void RampCollision::OnTriggerEnter(Collider& other) {
  if (props::Tagged(other, "train")) Smash();
}

void RampCollision::Smash() {
  // Both callbacks may report the same train; once the ramp is inactive, a second call spawns no
  // second effect.
  if (!gameObject().ActiveSelf()) return;
  props::SpawnEffect(gameObject().world(), rampShattering, transform().Position(), transform().Rotation());
  gameObject().SetActive(false);
}

// DestroyWhenTriggeredByTrain

void DestroyWhenTriggeredByTrain::OnTriggerEnter(Collider& other) {
  if (gameObject().ActiveSelf() && props::Tagged(other, "train")) gameObject().SetActive(false);
}

// EndOfLine

void EndOfLine::OnTriggerEnter(Collider& other) {
  Rigidbody* body = other.attachedRigidbody();
  // The script, not a tag, marks a train here. The body's object is the one switched off, because
  // the collider may sit on a child of it.
  if (!body || !body->GetComponent<TrainForceScript>()) return;
  body->gameObject().SetActive(false);
}

// EmptyWagonDetectorScript

void EmptyWagonDetectorScript::OnTriggerEnter(Collider& other) {
  if (props::IsPlayerCarPart(other)) gameObject().tag = "passedwagon";
}

// LevelFailDetectorScript

void LevelFailDetectorScript::Describe(TypeBuilder<LevelFailDetectorScript>& t) {
  t.Field("gameFailCanvas", &LevelFailDetectorScript::gameFailCanvas)
      .Field("calledFailedCanvas", &LevelFailDetectorScript::calledFailedCanvas);
}

// The level's own failure screen when it has one: a second overlay would stack on it.
void LevelFailDetectorScript::Start() {
  if (LevelResultScreens::current || !gameFailCanvas) return;
  // From here on the field refers to the copy, no longer to the template.
  gameFailCanvas = gameObject().world().Instantiate(*gameFailCanvas, Vector3::Zero(), Quaternion::Identity());
  gameFailCanvas->SetActive(true);
}

void LevelFailDetectorScript::OnTriggerEnter(Collider& other) {
  if (calledFailedCanvas || !other.gameObject().CompareTag("emptywagon") || !run::IsLive()) return;
  LevelResultScreens* screens = LevelResultScreens::current;
  if (screens && screens->FailedCanvasVisible()) return;
  // Set before the screen is toggled and not cleared here, so a second wagon cannot toggle it
  // again.
  calledFailedCanvas = true;
  // Without a screen to say so the run still ends.
  if (screens) screens->ToggleFailedCanvas();
  // Asked again because the toggle comes in between: if the run is no longer live after it, no new
  // reason is written.
  if (run::IsLive()) run::SetFailreason(FailReason::EUnspecifiedFail);
}

}  // namespace zx
