#pragma once

#include "platform/physics/types.h"
#include "platform/scene/component.h"

namespace zx {

namespace detail {
struct ColliderState;
// An engine-side handle that a copy (Instantiate) does not share.
template <typename T>
struct PhysicsHandle {
  T* state = nullptr;
  PhysicsHandle() = default;
  PhysicsHandle(const PhysicsHandle&) {}
  PhysicsHandle& operator=(const PhysicsHandle&) { return *this; }
};
}  // namespace detail

// A shape that takes part in contacts, triggers and ray casts. Colliders on an object with a
// Rigidbody, or below one (and not below a nearer Rigidbody), move with that body as one
// compound shape; every other collider is static. Disabling the component or deactivating
// its object removes it from the world at once (triggers it was inside get their exit).
// Shape fields may be changed at run time; the change takes effect at the next fixed step.
class Collider : public Component {
  ZX_COMPONENT(Collider, Component)
 public:
  Collider() = default;
  Collider(const Collider&) = default;
  ~Collider() override;

  static void Describe(TypeBuilder<Collider>& t);

  bool isTrigger = false;
  PhysicMaterial material;

  // The body this collider moves with, null when static.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  detail::ColliderState* State() const { return handle_.state; }
  void SetState(detail::ColliderState* s) { handle_.state = s; }

 private:
  detail::PhysicsHandle<detail::ColliderState> handle_;
};

class BoxCollider : public Collider {
  ZX_COMPONENT(BoxCollider, Collider)
 public:
  static void Describe(TypeBuilder<BoxCollider>& t);
  Vector3 center;
  Vector3 size = Vector3::One();
};

class SphereCollider : public Collider {
  ZX_COMPONENT(SphereCollider, Collider)
 public:
  static void Describe(TypeBuilder<SphereCollider>& t);
  Vector3 center;
  float radius = 0.5f;
};

// A capsule along the local axis `direction` (0 x, 1 y, 2 z); `height` includes both caps.
class CapsuleCollider : public Collider {
  ZX_COMPONENT(CapsuleCollider, Collider)
 public:
  static void Describe(TypeBuilder<CapsuleCollider>& t);
  Vector3 center;
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
};

// A triangle mesh, or its convex hull when `convex` is set. A non-convex mesh only stands
// still or moves as part of a kinematic body; on a dynamic body its hull is used instead.
class MeshCollider : public Collider {
  ZX_COMPONENT(MeshCollider, Collider)
 public:
  static void Describe(TypeBuilder<MeshCollider>& t);
  Vector3 center;
  bool convex = false;
  CollisionMesh mesh;
  // Replaces the mesh; editing `mesh` in place only shows when its sizes change.
  void SetMesh(CollisionMesh data);
  uint32_t MeshRevision() const { return meshRevision_; }

 private:
  uint32_t meshRevision_ = 0;
};

}  // namespace zx
