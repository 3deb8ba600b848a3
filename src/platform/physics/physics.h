#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/types.h"
#include "platform/scene/world.h"

namespace zx {

class WheelCollider;

namespace detail {
struct PhysicsImpl;
}

// The simulation of one World: get it with World::Current()->GetSystem<PhysicsWorld>().
// Each fixed step it takes in what scripts moved (static and kinematic colliders, bodies
// placed through their Transform), steps the simulation by exactly dt, applies drag and
// locks, writes the bodies' poses to their Transforms, and then delivers trigger and
// collision events, each pair once, to both sides that are still alive.
class PhysicsWorld : public WorldSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;
  static constexpr SystemKind kKind = SystemKind::Physics;

  Vector3 Gravity() const;
  void SetGravity(const Vector3& g);
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
               bool hitTriggers, const Rigidbody* ignore = nullptr);
  // Every hit along the ray, nearest first; returns their number.
  int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits, float maxDistance,
                 int layerMask, bool hitTriggers);
  int OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out, int layerMask,
                    bool hitTriggers);

  // Component side.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void AddWheel(WheelCollider& w);
  void RemoveWheel(WheelCollider& w);

  detail::PhysicsImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<detail::PhysicsImpl> impl_;
};

// Shorthands on the current world's physics.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static Vector3 Gravity();
  static void SetGravity(const Vector3& g);
  // Restitution applies only to contacts closing faster than this (m/s); read every step.
  inline static float bounceThreshold = 2.0f;

  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                                            bool hitTriggers = true);
  static std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius,
                                              int layerMask = kAllLayers, bool hitTriggers = true);

 private:
  static PhysicsWorld& Current();
};

}  // namespace zx
