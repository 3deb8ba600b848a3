/*
 * Drives the heavy machinery from marker volumes: trigger callbacks read a volume's tag and store
 * a direction, and the bodies are moved by force, velocity or kinematic steps. The cable car and
 * the lifting container act on the stored direction in each fixed step, while the gantry crane
 * sets its velocity only on entering a trigger. The hanging container adds its own motion to the
 * crane's. RideGate reads no markers and follows the cabin's speed. Awake looks up the bodies, and
 * the movers do nothing without one.
 */
#include "world/props/machines.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace zx {

// CableCarController

void CableCarController::Describe(TypeBuilder<CableCarController>& t) {
  t.Field("speedAdjust", &CableCarController::speedAdjust)
      .Field("isSideWays", &CableCarController::isSideWays)
      .Field("cardirection", &CableCarController::cardirection);
}

void CableCarController::Awake() { body_ = GetComponent<Rigidbody>(); }

void CableCarController::OnTriggerEnter(Collider& other) {
  const GameObject& o = other.gameObject();
  if (o.CompareTag("cablecarforward")) cardirection = 1;
  else if (o.CompareTag("cablecarbackward")) cardirection = -1;
  else if (o.CompareTag("cablecarstop")) cardirection = 0;
}

void CableCarController::FixedUpdate() {
  if (!body_) return;
  // At 0 the push vanishes but nothing here brakes, so the car coasts after a stop marker. At -1
  // with speedAdjust 1 the force is -7000 N along local x.
  float push = static_cast<float>(cardirection) * speedAdjust;
  body_->AddRelativeForce(isSideWays ? Vector3(0, 0, kSidewaysPush * push) : Vector3(kPush * push, 0, 0));
}

// RideGate

void RideGate::Describe(TypeBuilder<RideGate>& t) { t.Field("closedAbove", &RideGate::closedAbove); }

void RideGate::Awake() {
  gate_ = GetComponent<Collider>();
  cabin_ = gameObject().GetComponentInParent<Rigidbody>();
}

void RideGate::FixedUpdate() {
  if (!gate_ || !cabin_) return;
  // Squares are compared to spare a square root: a limit of 0.2 m/s becomes 0.04.
  bool travelling = cabin_->Velocity().SqrMagnitude() > closedAbove * closedAbove;
  if (gate_->Enabled() != travelling) gate_->SetEnabled(travelling);
}

// GantryCraneController

void GantryCraneController::Describe(TypeBuilder<GantryCraneController>& t) {
  t.Field("cardirection", &GantryCraneController::cardirection).Field("speed", &GantryCraneController::speed);
}

void GantryCraneController::Awake() { body_ = GetComponent<Rigidbody>(); }

void GantryCraneController::OnTriggerEnter(Collider& other) {
  const GameObject& o = other.gameObject();
  if (o.CompareTag("cranebackward")) cardirection = {-1, 0, 0};
  else if (o.CompareTag("craneforward")) cardirection = {1, 0, 0};
  // Other volumes set the current velocity again. A direction given in the scene has no effect
  // until the first trigger.
  if (body_) body_->SetVelocity(cardirection * speed);
}

// GantryContainerControl

namespace {

// The square of 0.00001 m/s, below which the crane counts as standing.
constexpr float kStillSqr = 1e-10f;

}  // namespace

void GantryContainerControl::Describe(TypeBuilder<GantryContainerControl>& t) {
  t.Field("cardirection", &GantryContainerControl::cardirection)
      .Field("speed", &GantryContainerControl::speed)
      .Field("parent", &GantryContainerControl::parent);
}

void GantryContainerControl::Awake() {
  body_ = GetComponent<Rigidbody>();
  if (!parent && transform().Parent()) parent = &transform().Parent()->gameObject();
}

Vector3 GantryContainerControl::ParentVelocity() const {
  // Without a crane, or without a body on it, the container moves by its own markers alone.
  Rigidbody* crane = parent ? parent->GetComponent<Rigidbody>() : nullptr;
  return crane ? crane->Velocity() : Vector3::Zero();
}

void GantryContainerControl::OnTriggerEnter(Collider& other) {
  const GameObject& o = other.gameObject();
  if (o.CompareTag("containerup")) cardirection = {0, 1, 0};
  else if (o.CompareTag("containerdown")) cardirection = {0, -1, 0};
  else if (o.CompareTag("containerright")) cardirection = {0, 0, -1};
  else if (o.CompareTag("containerleft")) cardirection = {0, 0, 1};
  else if (o.CompareTag("containerstop")) cardirection = Vector3::Zero();
  if (body_) body_->SetVelocity(ParentVelocity() + cardirection * speed);
}

void GantryContainerControl::FixedUpdate() {
  if (!body_) return;
  Vector3 crane = ParentVelocity();
  // While the crane stands, only entering a trigger sets the velocity.
  if (crane.SqrMagnitude() < kStillSqr) return;
  body_->SetVelocity(crane + cardirection * speed);
}

// LiftingContainer

void LiftingContainer::Describe(TypeBuilder<LiftingContainer>& t) {
  t.Field("cardirection", &LiftingContainer::cardirection)
      .Field("speed", &LiftingContainer::speed)
      .Field("slowDirectionChange", &LiftingContainer::slowDirectionChange);
}

void LiftingContainer::Awake() { body_ = GetComponent<Rigidbody>(); }

void LiftingContainer::OnTriggerEnter(Collider& other) {
  const GameObject& o = other.gameObject();
  if (o.CompareTag("containerstop")) {
    cardirection = 0;
    return;
  }
  if (o.CompareTag("containerup")) cardirection = 1;
  else if (o.CompareTag("containerdown")) cardirection = -1;
  else return;
  if (slowDirectionChange) speed = kCrawl;
}

void LiftingContainer::FixedUpdate() {
  if (!body_ || !body_->isKinematic) return;
  // Gains 0.01 before each step, so the first step after a slowed change runs at 0.02 * 3 = 0.06
  // m/s and the full rate is back after about 99 steps. The gain goes on while the container is
  // stopped.
  if (speed < 1) speed += kCrawl;
  float step = Time::DeltaTime() * speed * static_cast<float>(cardirection) * kFullRate;
  body_->MovePosition(transform().Position() + transform().Forward() * step);
}

}  // namespace zx
