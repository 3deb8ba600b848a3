#include "world/course_props.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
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

void CourseLift::OnTriggerEnter(Collider& other) {
  if (!IsCar(other)) return;
  ++riders_;
  riding_ = true;
}

void CourseLift::OnTriggerExit(Collider& other) {
  if (!IsCar(other)) return;
  riders_ = std::max(0, riders_ - 1);
  if (riders_ == 0 && risen_ < travel) {
    riding_ = false;
    waited_ = 0;
  }
}

void CourseLift::FixedUpdate() {
  if (!riding_ || risen_ >= travel) return;
  float dt = Time::DeltaTime();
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

void LoopGate::Start() { SetGate(false); }

void LoopGate::OnTriggerEnter(Collider& other) {
  if (closed_ || !IsCar(other)) return;
  SetGate(true);
}

void LoopGate::SetGate(bool solid) {
  closed_ = solid;
  Transform* parent = transform().Parent();
  if (!parent) return;
  for (Transform* child : parent->Children()) {
    if (child->gameObject().name.rfind("GateSolid", 0) != 0) continue;
    if (auto* c = child->gameObject().GetComponent<Collider>()) c->SetEnabled(solid);
  }
}

}  // namespace zx
