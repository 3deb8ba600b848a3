/*
 * Answers which car a collider belongs to, by its own tag or that of its rigid body, and spawns
 * effects from templates.
 */
#include "world/props/prop_util.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/world.h"
#include "world/coins.h"

namespace zx::props {

namespace {

GameObject* BodyObject(const Collider& c) {
  Rigidbody* body = c.attachedRigidbody();
  return body ? &body->gameObject() : nullptr;
}

}  // namespace

bool Tagged(const Collider& c, std::string_view tag) {
  if (c.gameObject().CompareTag(tag)) return true;
  // A collider with no body is judged by its own tag alone.
  GameObject* body = BodyObject(c);
  return body && body->CompareTag(tag);
}

bool IsPoliceCar(const Collider& c) { return Tagged(c, "policecar") || Tagged(c, "policecarjava"); }

bool IsPlayerCarPart(const Collider& c) {
  // Comes first, since a police car's parts can carry the player's tags and would pass the tests
  // below.
  if (IsPoliceCar(c)) return false;
  if (IsCarPartTag(c.gameObject().tag)) return true;
  GameObject* body = BodyObject(c);
  return body && body->CompareTag("car");
}

GameObject* SpawnEffect(World& world, const Ref<GameObject>& effect, const Vector3& at, const Quaternion& rotation) {
  if (!effect) return nullptr;
  GameObject* copy = world.Instantiate(*effect, at, rotation);
  copy->SetActive(true);
  return copy;
}

}  // namespace zx::props
