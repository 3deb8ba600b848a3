/*
 * Makes the physics component classes known to the type registry and stores six built-in materials
 * under their names.
 */
#include "platform/physics/register.h"

#include "platform/physics/physics.h"
#include "platform/physics/wheel_collider.h"

namespace zx {

void RegisterPhysicsTypes() {
  TypeRegistry::Register<Collider>();
  TypeRegistry::Register<BoxCollider>();
  TypeRegistry::Register<SphereCollider>();
  TypeRegistry::Register<CapsuleCollider>();
  TypeRegistry::Register<MeshCollider>();
  TypeRegistry::Register<Rigidbody>();
  TypeRegistry::Register<WheelCollider>();
  using C = PhysicMaterialCombine;
  PhysicMaterial::Put({"Default", 0.6f, 0.6f, 0.0f, C::Average, C::Average});
  PhysicMaterial::Put({"Rubber", 1.0f, 1.0f, 0.8f, C::Maximum, C::Maximum});
  // Both combine modes are Multiply, so ice on ice gets 0.1 * 0.1 = 0.01, more slippery than
  // either surface's own value.
  PhysicMaterial::Put({"Ice", 0.1f, 0.1f, 0.0f, C::Multiply, C::Multiply});
  PhysicMaterial::Put({"Metal", 0.25f, 0.25f, 0.0f, C::Average, C::Average});
  PhysicMaterial::Put({"Wood", 0.45f, 0.45f, 0.0f, C::Average, C::Average});
  PhysicMaterial::Put({"Bouncy", 0.3f, 0.3f, 1.0f, C::Average, C::Maximum});
}

}  // namespace zx
