#pragma once

#include <optional>

#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/types.h"
#include "platform/scene/component.h"

namespace zx {

namespace detail {
struct BodyState;
}

// A simulated body made of the colliders on its object and below it. The public fields may
// be changed at any time; changes apply at the next fixed step. Forces accumulate until the
// next fixed step. Every fixed step the velocity is multiplied by max(0, 1 - drag * dt) and
// the spin by max(0, 1 - angularDrag * dt). Axis locks are in world axes and keep the value
// the axis had when it was locked.
class Rigidbody : public Component {
  ZX_COMPONENT(Rigidbody, Component)
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody&) = default;
  ~Rigidbody() override;

  static void Describe(TypeBuilder<Rigidbody>& t);

  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7.0f;  // rad/s
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
  // Local to the body's object; worked out from the colliders while unset.
  std::optional<Vector3> centerOfMass;
  // Diagonal inertia in the frame `InertiaTensorRotation()`; from the colliders while unset.
  std::optional<Vector3> inertiaTensor;

  Vector3 Velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(const Vector3& w);
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;
  Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

  Vector3 CenterOfMass() const;       // local
  Vector3 WorldCenterOfMass() const;
  void SetCenterOfMass(const Vector3& local) { centerOfMass = local; }
  void ResetCenterOfMass() { centerOfMass.reset(); }
  Vector3 InertiaTensor() const;
  Quaternion InertiaTensorRotation() const;  // local
  void SetInertiaTensor(const Vector3& diagonal) { inertiaTensor = diagonal; }
  void ResetInertiaTensor() { inertiaTensor.reset(); }

  Vector3 Position() const;
  Quaternion Rotation() const;
  // Kinematic bodies travel there during the next fixed step and push what is in the way;
  // dynamic bodies are placed there.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  // Pushes away from `centre` along the line from it to the centre of mass, scaled by
  // 1 - distance / radius; nothing at or beyond the radius. A positive upwardsModifier moves
  // the centre that far down, so the push also lifts.
  void AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  detail::BodyState* State() const { return handle_.state; }
  void SetState(detail::BodyState* s) { handle_.state = s; }

 private:
  detail::PhysicsHandle<detail::BodyState> handle_;
};

}  // namespace zx
