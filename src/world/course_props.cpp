/*
 * Moves a lift deck and a seesaw plank step by step, and switches a loop's solids when a car goes
 * over its top. The lift's triggers only keep a count and a flag, while the seesaw looks for cars
 * itself; each FixedUpdate then moves the rigidbody, or the transform where there is none. Both
 * motions are measured from the position or angle set in Start and run one way only.
 */
#include "world/course_props.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "world/coins.h"

namespace zx {

namespace {

bool IsCar(Collider& c) {
  Rigidbody* body = c.attachedRigidbody();
  GameObject& o = body ? body->gameObject() : c.gameObject();
  return o.CompareTag("car") || IsCarPartTag(c.gameObject().tag);
}

}  // namespace

void CourseLift::Describe(TypeBuilder<CourseLift>& t) {
  t.Field("travel", &CourseLift::travel).Field("speed", &CourseLift::speed).Field("wait", &CourseLift::wait);
}

void CourseLift::Start() {
  body_ = GetComponent<Rigidbody>();
  bottom_ = transform().Position();
}

// Counts colliders, not cars: a car made of several parts can enter several times, and the lift
// keeps going until the last of them has left.
void CourseLift::OnTriggerEnter(Collider& other) {
  if (!IsCar(other)) return;
  ++riders_;
  riding_ = true;
}

void CourseLift::OnTriggerExit(Collider& other) {
  if (!IsCar(other)) return;
  riders_ = std::max(0, riders_ - 1);
  // Leaving before the top stops the deck where it is. The height is kept, so the next rider waits
  // again and then rises from there.
  if (riders_ == 0 && risen_ < travel) {
    riding_ = false;
    waited_ = 0;
  }
}

void CourseLift::FixedUpdate() {
  if (!riding_ || risen_ >= travel) return;
  float dt = Time::DeltaTime();
  // The step that completes the wait does not move the deck yet. At the defaults the climb then
  // takes 10 / 2.5 = 4 seconds.
  if (waited_ < wait) {
    waited_ += dt;
    return;
  }
  risen_ = std::min(travel, risen_ + speed * dt);
  Vector3 p = bottom_ + Vector3(0, risen_, 0);
  if (body_) {
    body_->MovePosition(p);
  } else {
    transform().SetPosition(p);
  }
}

void CourseSeesaw::Describe(TypeBuilder<CourseSeesaw>& t) {
  t.Field("tilt", &CourseSeesaw::tilt)
      .Field("tipAcceleration", &CourseSeesaw::tipAcceleration)
      .Field("maxTurnRate", &CourseSeesaw::maxTurnRate);
}

void CourseSeesaw::Start() {
  body_ = GetComponent<Rigidbody>();
  pivot_ = transform().Position();
  angle_ = tilt;
}

bool CourseSeesaw::CarPastPivot() const {
  auto* plank = GetComponent<BoxCollider>();
  // With a plank 10 long, half is 5 and a car counts from just past the pivot to 13 beyond it
  // along +x.
  float half = plank ? plank->size.x * 0.5f : 5;
  for (GameObject* car : gameObject().world().FindAllWithTag("car")) {
    if (!car->GetComponent<Rigidbody>()) continue;
    Vector3 p = car->transform().Position();
    if (p.x > pivot_.x && p.x < pivot_.x + half + 8 && p.y > pivot_.y - 3 && p.y < pivot_.y + 6) return true;
  }
  return false;
}

void CourseSeesaw::FixedUpdate() {
  if (angle_ <= -tilt) return;
  if (!tipping_) tipping_ = CarPastPivot();
  if (!tipping_) return;
  float dt = Time::DeltaTime();
  // At the defaults the rate reaches its cap after 45 / 90 = 0.5 s, about 11 of the 20 degrees;
  // the rest takes some 0.2 s.
  rate_ = std::min(maxTurnRate, rate_ + tipAcceleration * dt);
  angle_ = std::max(-tilt, angle_ - rate_ * dt);
  Quaternion r = Quaternion::Euler(0, 0, angle_);
  if (body_) {
    body_->MoveRotation(r);
  } else {
    transform().SetRotation(r);
  }
}

void LoopGate::Start() { SetGate(false); }

void LoopGate::OnTriggerEnter(Collider& other) {
  // Only the player's pass turns the way down solid: a police car over the top first would
  // leave a wall at the foot for the player.
  Rigidbody* body = other.attachedRigidbody();
  if (closed_ || !IsCar(other) || (body && body->gameObject().CompareTag("policecar"))) return;
  SetGate(true);
}

void LoopGate::SetGate(bool solid) {
  closed_ = solid;
  Transform* parent = transform().Parent();
  if (!parent) return;
  for (Transform* child : parent->Children()) {
    const std::string& name = child->gameObject().name;
    // Both are prefix tests, so numbered names match too. The two groups are always set opposite
    // ways: Start leaves the entry solid and the gate open.
    bool closing = name.rfind("GateSolid", 0) == 0, opening = name.rfind("EntrySolid", 0) == 0;
    if (!closing && !opening) continue;
    if (auto* c = child->gameObject().GetComponent<Collider>()) c->SetEnabled(closing ? solid : !solid);
  }
}

}  // namespace zx
