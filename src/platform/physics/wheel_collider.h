#pragma once

#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"

namespace zx {

class Rigidbody;

// Tyre force as a function of slip: rises from (0, 0) to the extremum, falls to the
// asymptote, then stays flat. The value is a friction coefficient (times the load) and is
// multiplied by `stiffness`. Forward slip is the slip ratio (wheel surface speed minus ground
// speed, over the ground speed), sideways slip the slip angle in radians.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;
  float Evaluate(float slip) const;
};

// Spring and damper of the suspension. targetPosition is the rest point as a fraction of
// the travel: 0 fully extended, 1 fully compressed.
struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;
};

struct WheelHit {
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;
  Vector3 sidewaysDir;
  float force = 0.0f;  // suspension force, N
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
  Collider* collider = nullptr;
};

template <>
struct FieldCodec<WheelFrictionCurve> {
  static Status Read(WheelFrictionCurve& v, const Json& j, FieldContext& ctx);
  static Json Write(const WheelFrictionCurve& v);
};
template <>
struct FieldCodec<JointSpring> {
  static Status Read(JointSpring& v, const Json& j, FieldContext& ctx);
  static Json Write(const JointSpring& v);
};

// A ray-cast wheel of the nearest Rigidbody above it. Each fixed step, before the bodies
// move, it casts along the body's down axis from its centre (suspension fully compressed at
// the wheel's position, `suspensionDistance` of travel below it), pushes the body up with
// the spring and damper, and applies tyre forces from the friction curves at the force
// application point. Its spin follows motor torque, brake torque and the ground, in
// `substeps` slices of the step.
class WheelCollider : public Component {
  ZX_COMPONENT(WheelCollider, Component)
 public:
  WheelCollider() = default;
  WheelCollider(const WheelCollider&) = default;
  static void Describe(TypeBuilder<WheelCollider>& t);

  Vector3 center;
  float radius = 0.5f;
  float mass = 20.0f;
  float wheelDampingRate = 0.25f;
  float suspensionDistance = 0.3f;
  float forceAppPointDistance = 0.0f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque = 0.0f;
  float brakeTorque = 0.0f;
  float steerAngle = 0.0f;  // degrees about the body's up axis

  float Rpm() const { return rpm_; }
  float AngularVelocity() const { return angularVelocity_; }  // rad/s
  bool IsGrounded() const { return grounded_; }
  bool GetGroundHit(WheelHit& hit) const;
  // Compression 0 (extended) .. 1 (fully compressed) after the last step.
  float Compression() const { return compression_; }
  // Below `speedThreshold` (m/s) the step is cut into `stepsBelow` slices, else `stepsAbove`.
  void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
  int Substeps(float speed) const;
  // Where the wheel's centre and rotation are now (for the visible model).
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  Rigidbody* AttachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  // Called by the physics world once per fixed step before the bodies move.
  void Simulate(float dt);

 private:
  void UpdateSpin(float dt, float groundForwardSpeed, float load, Rigidbody& body);
  float speedThreshold_ = 5.0f;
  int stepsBelow_ = 5;
  int stepsAbove_ = 1;
  float rpm_ = 0.0f;
  float angularVelocity_ = 0.0f;
  float rotationAngle_ = 0.0f;  // degrees, for the pose
  float compression_ = 0.0f;
  float lastCompressionDistance_ = 0.0f;
  float lastForwardForce_ = 0.0f;
  bool grounded_ = false;
  WheelHit hit_;
};

}  // namespace zx
