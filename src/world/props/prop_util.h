#pragma once

#include <string_view>

#include "platform/math/quaternion.h"
#include "platform/scene/game_object.h"

namespace zx {

class Collider;
class World;

namespace props {

// The tag a collider answers to: its own, and that of the body it moves with.
bool Tagged(const Collider& c, std::string_view tag);
// One of the player's car parts ("car", "carmainframe", "carfront", "carback") on a body that is
// not a police car: police cars are built from the same parts.
bool IsPlayerCarPart(const Collider& c);
bool IsPoliceCar(const Collider& c);

// A live copy of an effect template (kept inactive in its prefab) at a pose; null without one.
GameObject* SpawnEffect(World& world, const Ref<GameObject>& effect, const Vector3& at, const Quaternion& rotation);

}  // namespace props
}  // namespace zx
