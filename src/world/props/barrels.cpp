#include "world/props/barrels.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/types.h"
#include "platform/scene/world.h"
#include "world/props/prop_util.h"

namespace zx {

namespace {

// A blast at the first contact point: the barrel goes and, when there was a point, the effect
// shows there and the other body is thrown. A hit without contact points still uses the barrel.
void Blast(Component& barrel, const Ref<GameObject>& effect, const Collision& collision, float force, float radius,
           bool stopFirst) {
  GameObject& self = barrel.gameObject();
  self.SetActive(false);
  if (!collision.contacts.empty()) {
    Vector3 at = collision.contacts.front().point;
    props::SpawnEffect(self.world(), effect, at, self.transform().Rotation());
    if (Rigidbody* other = collision.rigidbody) {
      if (stopFirst) {
        other->SetVelocity(Vector3::Zero());
        other->SetAngularVelocity(Vector3::Zero());
      }
      other->AddExplosionForce(force, at, radius);
    }
  }
  self.world().Destroy(&self);
}

bool CarOrPolice(const Collider& c) { return props::IsPlayerCarPart(c) || props::IsPoliceCar(c); }

}  // namespace

// ExplodingBarrel

void ExplodingBarrel::Describe(TypeBuilder<ExplodingBarrel>& t) {
  t.Field("explodingEffect", &ExplodingBarrel::explodingEffect)
      .Field("amIhit", &ExplodingBarrel::amIhit)
      .Field("destroyTheObject", &ExplodingBarrel::destroyTheObject);
}

// A volume of the car sets it off by its own tag, the rear bumper's excepted; a collision by
// the body it belongs to.
void ExplodingBarrel::OnTriggerEnter(Collider& other) {
  const GameObject& part = other.gameObject();
  bool front = part.CompareTag("car") || part.CompareTag("carfront") || part.CompareTag("carmainframe");
  if (front && !props::IsPoliceCar(other)) GoOff();
}

void ExplodingBarrel::OnCollisionEnter(const Collision& collision) {
  if (collision.collider && props::Tagged(*collision.collider, "car")) GoOff();
}

void ExplodingBarrel::GoOff() {
  if (amIhit) return;
  amIhit = true;
  props::SpawnEffect(gameObject().world(), explodingEffect, transform().Position() + Vector3(0, 0.5f, 0),
                     transform().Rotation());
  if (destroyTheObject) gameObject().world().Destroy(&gameObject());
}

// ExplodeTheBarrel

void ExplodeTheBarrel::Describe(TypeBuilder<ExplodeTheBarrel>& t) {
  t.Field("barrelExplosion", &ExplodeTheBarrel::barrelExplosion);
}

void ExplodeTheBarrel::OnCollisionEnter(const Collision& collision) {
  if (!gameObject().ActiveSelf() || !collision.collider || !CarOrPolice(*collision.collider)) return;
  Blast(*this, barrelExplosion, collision, kBlastForce, kBlastRadius, true);
}

// ExplodeTheBarrelUnfreeze

void ExplodeTheBarrelUnfreeze::Describe(TypeBuilder<ExplodeTheBarrelUnfreeze>& t) {
  t.Field("barrelExplosion", &ExplodeTheBarrelUnfreeze::barrelExplosion);
}

void ExplodeTheBarrelUnfreeze::OnCollisionEnter(const Collision& collision) {
  if (!collision.collider) return;
  if (CarOrPolice(*collision.collider)) {
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::None;
    return;
  }
  if (!gameObject().ActiveSelf() || !props::Tagged(*collision.collider, "movingrock")) return;
  Blast(*this, barrelExplosion, collision, kBlastForce, kBlastRadius, false);
}

}  // namespace zx
