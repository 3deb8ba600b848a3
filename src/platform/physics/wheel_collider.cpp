/*
 * Simulates each wheel as a ray cast down from the body rather than as a rolling shape. The length
 * of the ray gives the spring's load, and load and slip give the tyre forces, which are added to
 * the rigid body before Bullet steps. Simulate does this once per fixed step and calls UpdateSpin
 * on the way, which leaves the forward force and slip in members for it. Spin, roll angle and
 * compression carry over between steps, and the pose and ground queries read what the last step
 * left.
 */
#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"

namespace zx {

namespace {

float SmoothRise(float t) { return t * (2.0f - t); }                 // 0 -> 1, flat at the top
// Flat at both ends, so the falling part of the curve joins its neighbours without a kink.
float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

// Keys that are absent leave their member as it was, and an unlisted key is an error. Members read
// before a failure keep their new values.
template <typename T>
Status ReadMembers(T& v, const Json& j, FieldContext& ctx, std::initializer_list<std::pair<const char*, float T::*>> members) {
  if (!j.is_object()) return detail::TypeError(ctx, "an object");
  std::string where = ctx.where;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // The path names the key for error messages. It is put back only on success, so a failure
    // leaves it at the culprit.
    ctx.where = where + "." + it.key();
    float T::*member = nullptr;
    for (const auto& [name, m] : members) {
      if (it.key() == name) member = m;
    }
    if (!member) return Status::Fail(ctx.where + ": unknown key");
    if (Status s = FieldCodec<float>::Read(v.*member, *it, ctx); !s) return s;
  }
  ctx.where = where;
  return Status::Ok();
}

}  // namespace

// The sign of the slip is dropped, so callers choose the direction. With the extremum at slip 0.4,
// value 1, and the asymptote at 0.8, value 0.5, a slip of 0.2 gives 0.75, 0.6 gives 0.75 and 2
// gives 0.5, each times the stiffness.
float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  float value;
  // The tests on the slips also keep both divisions away from zero.
  if (extremumSlip > 0 && s < extremumSlip) {
    value = extremumValue * SmoothRise(s / extremumSlip);
  } else if (s < asymptoteSlip && asymptoteSlip > extremumSlip) {
    value = extremumValue + (asymptoteValue - extremumValue) * SmoothStep((s - extremumSlip) / (asymptoteSlip - extremumSlip));
  } else {
    value = asymptoteValue;
  }
  return value * stiffness;
}

Status FieldCodec<WheelFrictionCurve>::Read(WheelFrictionCurve& v, const Json& j, FieldContext& ctx) {
  return ReadMembers(v, j, ctx,
                     {{"extremumSlip", &WheelFrictionCurve::extremumSlip},
                      {"extremumValue", &WheelFrictionCurve::extremumValue},
                      {"asymptoteSlip", &WheelFrictionCurve::asymptoteSlip},
                      {"asymptoteValue", &WheelFrictionCurve::asymptoteValue},
                      {"stiffness", &WheelFrictionCurve::stiffness}});
}

// Read fails on unknown keys, so the names here must match its list.
Json FieldCodec<WheelFrictionCurve>::Write(const WheelFrictionCurve& v) {
  return Json{{"extremumSlip", v.extremumSlip}, {"extremumValue", v.extremumValue},
              {"asymptoteSlip", v.asymptoteSlip}, {"asymptoteValue", v.asymptoteValue},
              {"stiffness", v.stiffness}};
}

Status FieldCodec<JointSpring>::Read(JointSpring& v, const Json& j, FieldContext& ctx) {
  return ReadMembers(v, j, ctx,
                     {{"spring", &JointSpring::spring},
                      {"damper", &JointSpring::damper},
                      {"targetPosition", &JointSpring::targetPosition}});
}

Json FieldCodec<JointSpring>::Write(const JointSpring& v) {
  return Json{{"spring", v.spring}, {"damper", v.damper}, {"targetPosition", v.targetPosition}};
}

void WheelCollider::Describe(TypeBuilder<WheelCollider>& t) {
  t.Field("center", &WheelCollider::center)
      .Field("radius", &WheelCollider::radius)
      .Field("mass", &WheelCollider::mass)
      .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
      .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
      .Field("suspensionSpring", &WheelCollider::suspensionSpring)
      .Field("forwardFriction", &WheelCollider::forwardFriction)
      .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .Field("motorTorque", &WheelCollider::motorTorque)
      .Field("brakeTorque", &WheelCollider::brakeTorque)
      .Field("steerAngle", &WheelCollider::steerAngle);
}

void WheelCollider::OnEnable() { gameObject().world().GetSystem<PhysicsWorld>().AddWheel(*this); }

void WheelCollider::OnDisable() {
  // The system may be gone by now, hence the lookup that can give null.
  if (auto* p = gameObject().world().FindSystem<PhysicsWorld>()) p->RemoveWheel(*this);
  // Otherwise GetGroundHit would go on reporting the last contact.
  grounded_ = false;
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  speedThreshold_ = speedThreshold;
  // UpdateSpin divides the step by this count, so it must be at least 1.
  stepsBelow_ = std::max(1, stepsBelow);
  stepsAbove_ = std::max(1, stepsAbove);
}

int WheelCollider::Substeps(float speed) const { return speed < speedThreshold_ ? stepsBelow_ : stepsAbove_; }

Rigidbody* WheelCollider::AttachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  // `hit` is left untouched when the wheel is in the air.
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  Rigidbody* rb = AttachedRigidbody();
  Quaternion body = rb ? rb->Rotation() : transform().Rotation();
  Vector3 up = body * Vector3::Up();
  // Full compression puts the wheel at the top of its travel. With distance 0.4 and compression
  // 0.25 it hangs 0.3 below.
  float travel = suspensionDistance * (1.0f - compression_);
  position = transform().TransformPoint(center) - up * travel;
  // Read from the right: the wheel rolls about its axle, is then steered, and then follows the
  // body.
  rotation = body * Quaternion::AngleAxis(steerAngle, Vector3::Up()) * Quaternion::AngleAxis(rotationAngle_, Vector3::Right());
}

// A load of 0 means no grip: motor, damping and brake alone change the spin.
void WheelCollider::UpdateSpin(float dt, float groundForwardSpeed, float load, Rigidbody& body) {
  (void)body;
  float r = std::max(radius, 1e-3f);
  // Inertia of a solid disc: mass 20 and radius 0.5 give 2.5. The floors keep the divisions below
  // finite.
  float inertia = std::max(0.5f * mass * r * r, 1e-4f);
  int n = Substeps(std::fabs(groundForwardSpeed));
  float h = dt / static_cast<float>(n);
  // The part of the vehicle's mass that this wheel carries, worked back from its load.
  float shareMass = load / 9.81f;
  float total = 0.0f;
  for (int i = 0; i < n; ++i) {
    float force = 0.0f;
    if (load > 0) {
      float slipSpeed = angularVelocity_ * r - groundForwardSpeed;
      // The floor of 1 keeps the slip from blowing up near standstill.
      float slip = slipSpeed / std::max(std::fabs(groundForwardSpeed), 1.0f);
      force = forwardFriction.Evaluate(slip) * load * (slip >= 0 ? 1.0f : -1.0f);
      // Never more than what brings the tyre and the road to the same speed in this slice.
      float limit = std::fabs(slipSpeed) / (h * (r * r / inertia + (shareMass > 0 ? 1.0f / shareMass : 0.0f)));
      // A force changes the rim's speed by r * r / inertia and the road's by 1 / shareMass, per
      // unit of time. Without the limit a stiff curve would overshoot and make the spin flip sign
      // from slice to slice.
      force = std::clamp(force, -limit, limit);
    }
    float torque = motorTorque - force * r - wheelDampingRate * angularVelocity_;
    angularVelocity_ += torque / inertia * h;
    float brake = std::max(0.0f, brakeTorque) / inertia * h;
    // The brake stops the wheel but cannot turn it backwards: if it can take 0.8 in this slice and
    // the spin is 0.5, the result is 0.
    angularVelocity_ = std::fabs(angularVelocity_) <= brake ? 0.0f : angularVelocity_ - std::copysign(brake, angularVelocity_);
    // The body receives one force for the whole step, so the slices are averaged.
    total += force / static_cast<float>(n);
  }
  hit_.forwardSlip = load > 0 ? (angularVelocity_ * r - groundForwardSpeed) / std::max(std::fabs(groundForwardSpeed), 1.0f) : 0.0f;
  lastForwardForce_ = total;
}

void WheelCollider::Simulate(float dt) {
  Rigidbody* rb = AttachedRigidbody();
  // The step length is a divisor further down, so zero must not get through.
  if (!rb || rb->isKinematic || !rb->State() || dt <= 0) {
    grounded_ = false;
    return;
  }
  PhysicsWorld& world = gameObject().world().GetSystem<PhysicsWorld>();
  Quaternion bodyRotation = rb->Rotation();
  Vector3 up = bodyRotation * Vector3::Up();
  Vector3 top = transform().TransformPoint(center);
  float travel = std::max(suspensionDistance, 0.0f);
  float r = std::max(radius, 1e-3f);
  RaycastHit ground;
  // Travel plus radius reaches the bottom of a fully extended wheel.
  bool hit = world.Raycast(top, -up, ground, travel + r, kDefaultRaycastLayers, false, rb);
  if (!hit) {
    grounded_ = false;
    compression_ = 0.0f;
    lastForwardForce_ = 0.0f;
    // Passing the rim's own speed makes the slip zero and still picks the substep count by how
    // fast the wheel turns.
    UpdateSpin(dt, angularVelocity_ * r, 0.0f, *rb);
    rpm_ = angularVelocity_ * 60.0f / (2.0f * mathf::kPi);
    rotationAngle_ = mathf::Repeat(rotationAngle_ + angularVelocity_ * dt * mathf::kRad2Deg, 360.0f);
    return;
  }
  // With travel 0.3, radius 0.35 and ground at 0.55, the length is 0.2 and x is 0.1. Ground nearer
  // than the radius counts as full compression.
  float length = std::clamp(ground.distance - r, 0.0f, travel);
  float x = travel - length;
  compression_ = travel > 0 ? x / travel : 1.0f;

  Vector3 velocity = rb->GetPointVelocity(ground.point);
  // On a moving body, slip and damping depend on the speed relative to it.
  if (ground.rigidbody) velocity -= ground.rigidbody->GetPointVelocity(ground.point);
  float compressionSpeed = -Dot(velocity, up);
  float load = suspensionSpring.spring * (x - suspensionSpring.targetPosition * travel) +
               suspensionSpring.damper * compressionSpeed;
  // The ground can push but not pull, so a rebounding spring gives no negative load.
  load = std::max(0.0f, load);

  Quaternion steer = Quaternion::AngleAxis(steerAngle, up);
  Vector3 n = ground.normal;
  // Projected onto the ground so that the tyre forces run along a slope, not into it.
  Vector3 forward = ProjectOnPlane(steer * transform().Forward(), n).Normalized();
  Vector3 side = Cross(n, forward).Normalized();
  float vf = Dot(velocity, forward);
  float vs = Dot(velocity, side);

  // Must run before the forces are summed, since it sets `lastForwardForce_`.
  UpdateSpin(dt, vf, load, *rb);
  // In radians. The floor keeps a tiny sideways drift at standstill from counting as a full
  // sideways slide.
  float slipAngle = std::atan2(vs, std::max(std::fabs(vf), 0.1f));
  float lateral = -sidewaysFriction.Evaluate(slipAngle) * load * (vs >= 0 ? 1.0f : -1.0f);
  // The force that would stop the slide within this step: 0.1 sideways with a load of 3924 carries
  // 400 of mass, and at dt 0.02 gives 2000. More would throw the wheel back the other way.
  float lateralLimit = std::fabs(vs) * (load / 9.81f) / dt;
  lateral = std::clamp(lateral, -lateralLimit, lateralLimit);

  Vector3 force = up * load + forward * lastForwardForce_ + side * lateral;
  // Raising the point towards the centre of mass makes the tyre forces tip the body less.
  Vector3 at = ground.point + up * forceAppPointDistance;
  rb->AddForceAtPosition(force, at);
  // The ground body gets the opposite push.
  if (ground.rigidbody && !ground.rigidbody->isKinematic) ground.rigidbody->AddForceAtPosition(-force, ground.point);

  grounded_ = true;
  // Filled field by field because UpdateSpin has already stored the forward slip in `hit_`.
  hit_.point = ground.point;
  hit_.normal = n;
  hit_.forwardDir = forward;
  hit_.sidewaysDir = side;
  hit_.force = load;
  hit_.sidewaysSlip = slipAngle;
  hit_.collider = ground.collider;
  lastCompressionDistance_ = x;
  rpm_ = angularVelocity_ * 60.0f / (2.0f * mathf::kPi);
  // Wrapped to one turn so that the angle does not lose precision on a long drive.
  rotationAngle_ = mathf::Repeat(rotationAngle_ + angularVelocity_ * dt * mathf::kRad2Deg, 360.0f);
}

}  // namespace zx
