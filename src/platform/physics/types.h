#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/scene/fields.h"
#include "platform/scene/scene_file.h"

namespace zx {

class Collider;
class Rigidbody;
class GameObject;

// How two colliders' friction or bounciness become one. When the two sides differ, the
// later member wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };
ZX_ENUM_NAMES(PhysicMaterialCombine, "Average", "Minimum", "Multiply", "Maximum")

// Surface of a collider. The simulation uses one friction coefficient per contact, the
// combined dynamic friction; staticFriction is kept for content that states it.
struct PhysicMaterial {
  std::string name;
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  bool operator==(const PhysicMaterial&) const = default;

  // Named materials that scene files can refer to by name ("Rubber", "Ice", ...).
  static void Put(const PhysicMaterial& material);
  static const PhysicMaterial* Find(const std::string& name);
};

float CombinePhysicValues(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);

// Vertex and index lists of a mesh collider; three indices per triangle.
struct CollisionMesh {
  std::vector<Vector3> vertices;
  std::vector<uint32_t> indices;
  bool operator==(const CollisionMesh&) const = default;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
ZX_ENUM_NAMES(ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")

// Per-axis locks of a body, in world axes. Scene files write a name, a list of names or the number.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<int>(set) & static_cast<int>(flags)) != 0;
}

// Discrete bodies are tested where they are at each step; continuous ones are also swept
// along their motion so that they cannot pass through thin geometry at speed.
enum class CollisionDetectionMode { Discrete, Continuous };
ZX_ENUM_NAMES(CollisionDetectionMode, "Discrete", "Continuous")

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // null for static colliders
  GameObject* gameObject() const;
  Transform* transform() const;
};

struct ContactPoint {
  Vector3 point;
  Vector3 normal;        // points from the other side towards this side
  float separation = 0;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a behaviour receives in OnCollisionEnter, seen from its own side. `collider`,
// `gameObject` and `rigidbody` belong to the object that was hit; `otherCollider` is this
// side's own collider that touched (the naming of the two-dimensional engines).
struct Collision {
  Collider* collider = nullptr;
  Collider* otherCollider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  std::vector<ContactPoint> contacts;
  // Velocity of the other side relative to this side at the first contact, before the
  // contact was resolved.
  Vector3 relativeVelocity;
  Transform* transform() const;
};

inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr int kAllLayers = ~0;

// Field codecs of the physics types.
template <>
struct FieldCodec<PhysicMaterial> {
  static Status Read(PhysicMaterial& v, const Json& j, FieldContext& ctx);
  static Json Write(const PhysicMaterial& v);
};

template <>
struct FieldCodec<CollisionMesh> {
  static Status Read(CollisionMesh& v, const Json& j, FieldContext& ctx);
  static Json Write(const CollisionMesh& v);
};

template <>
struct FieldCodec<RigidbodyConstraints, void> {
  static Status Read(RigidbodyConstraints& v, const Json& j, FieldContext& ctx);
  static Json Write(const RigidbodyConstraints& v);
};

// Optional values: null (or absent) means "worked out by the engine".
template <typename T>
struct FieldCodec<std::optional<T>> {
  static Status Read(std::optional<T>& v, const Json& j, FieldContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return Status::Ok();
    }
    T value{};
    if (Status s = FieldCodec<T>::Read(value, j, ctx); !s) return s;
    v = value;
    return Status::Ok();
  }
  static Json Write(const std::optional<T>& v) { return v ? FieldCodec<T>::Write(*v) : Json(nullptr); }
};

}  // namespace zx
