/*
 * Holds the component side of physics: materials and their JSON forms, colliders, and the
 * rigidbody calls layered over Bullet. Enabling a component registers it with the world's
 * PhysicsWorld, while disabling or destroying it takes it out again; in between, a handle points
 * at its engine-side state. Rigidbody methods treat a null handle as having no body, so reads fall
 * back to defaults or the transform and writes are ignored. Queries that need mass properties or
 * the collider's body first sync a dirty state. Setting a velocity changes the Bullet body at
 * once, whereas forces and torques add up in deltaV and deltaW.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/physics/world_state.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace zx {

using namespace detail;

namespace {

// May return null, so callers on the disable and query paths test it. MakeSystemOf returns a
// reference and serves OnEnable, which needs a system to register with.
PhysicsWorld* SystemOf(const Component& c) { return c.gameObject().world().FindSystem<PhysicsWorld>(); }
PhysicsWorld& MakeSystemOf(const Component& c) { return c.gameObject().world().GetSystem<PhysicsWorld>(); }

// One registry shared by the whole process, built on the first call, so it can be used during
// static initialisation too.
std::map<std::string, PhysicMaterial>& Materials() {
  static std::map<std::string, PhysicMaterial> m;
  return m;
}

// The enumerator's numeric value is its rank, so reordering the enum changes which rule wins when
// two materials disagree.
int Priority(PhysicMaterialCombine m) { return static_cast<int>(m); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Materials

void PhysicMaterial::Put(const PhysicMaterial& material) { Materials()[material.name] = material; }

// The pointer leads into the registry. Later additions do not move it, since std::map nodes stay
// put, but a Put with the same name changes the material it points to.
const PhysicMaterial* PhysicMaterial::Find(const std::string& name) {
  auto it = Materials().find(name);
  return it == Materials().end() ? nullptr : &it->second;
}

// The rule with the higher rank decides for both sides, so swapping the two materials gives the
// same result. For 0.2 and 0.6, Minimum gives 0.2, Average 0.4, Maximum 0.6 and Multiply 0.12.
float CombinePhysicValues(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
  PhysicMaterialCombine m = Priority(ma) >= Priority(mb) ? ma : mb;
  switch (m) {
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    case PhysicMaterialCombine::Average: break;
  }
  return (a + b) * 0.5f;
}

// A string copies a registered material, so it must have been Put before this read, and later
// changes to the registry do not reach the copy. An object sets only the keys it has; the other
// fields keep what v already held.
Status FieldCodec<PhysicMaterial>::Read(PhysicMaterial& v, const Json& j, FieldContext& ctx) {
  if (j.is_string()) {
    const PhysicMaterial* m = PhysicMaterial::Find(j.get<std::string>());
    if (!m) return Status::Fail(ctx.where + ": unknown physics material '" + j.get<std::string>() + "'");
    v = *m;
    return Status::Ok();
  }
  if (!j.is_object()) return detail::TypeError(ctx, "a material name or an object");
  std::string where = ctx.where;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Built from the saved prefix on each pass, so an error names the exact key and the path does
    // not grow from one key to the next.
    ctx.where = where + "." + it.key();
    Status s = Status::Ok();
    if (it.key() == "name") {
      s = FieldCodec<std::string>::Read(v.name, *it, ctx);
    } else if (it.key() == "dynamicFriction") {
      s = FieldCodec<float>::Read(v.dynamicFriction, *it, ctx);
    } else if (it.key() == "staticFriction") {
      s = FieldCodec<float>::Read(v.staticFriction, *it, ctx);
    } else if (it.key() == "bounciness") {
      s = FieldCodec<float>::Read(v.bounciness, *it, ctx);
    } else if (it.key() == "frictionCombine") {
      s = FieldCodec<PhysicMaterialCombine>::Read(v.frictionCombine, *it, ctx);
    } else if (it.key() == "bounceCombine") {
      s = FieldCodec<PhysicMaterialCombine>::Read(v.bounceCombine, *it, ctx);
    } else {
      s = Status::Fail(ctx.where + ": unknown key");
    }
    if (!s) return s;
  }
  ctx.where = where;
  return Status::Ok();
}

// The output is the object form with values spelled out, even for a material that was read by
// name, so reading it back needs no registry entry. The keys must match those in Read, which
// rejects unknown ones.
Json FieldCodec<PhysicMaterial>::Write(const PhysicMaterial& v) {
  return Json{{"name", v.name},
              {"dynamicFriction", v.dynamicFriction},
              {"staticFriction", v.staticFriction},
              {"bounciness", v.bounciness},
              {"frictionCombine", std::string(EnumName(v.frictionCombine))},
              {"bounceCombine", std::string(EnumName(v.bounceCombine))}};
}

Status FieldCodec<CollisionMesh>::Read(CollisionMesh& v, const Json& j, FieldContext& ctx) {
  if (!j.is_object() || !j.contains("vertices") || !j.contains("indices")) {
    return detail::TypeError(ctx, "{\"vertices\": [[x, y, z], ...], \"indices\": [...]}");
  }
  std::string where = ctx.where;
  ctx.where = where + ".vertices";
  if (Status s = FieldCodec<std::vector<Vector3>>::Read(v.vertices, j["vertices"], ctx); !s) return s;
  ctx.where = where + ".indices";
  if (Status s = FieldCodec<std::vector<uint32_t>>::Read(v.indices, j["indices"], ctx); !s) return s;
  ctx.where = where;
  // Three indices make one triangle, so a list of 7 fails and one of 6 passes.
  if (v.indices.size() % 3 != 0) return Status::Fail(where + ": the index count is not a multiple of 3");
  // Needs the vertices already read: with 4 of them the valid indices are 0 to 3, and with none
  // any index fails.
  for (uint32_t i : v.indices) {
    if (i >= v.vertices.size()) return Status::Fail(where + ": index " + std::to_string(i) + " is past the vertices");
  }
  return Status::Ok();
}

Json FieldCodec<CollisionMesh>::Write(const CollisionMesh& v) {
  return Json{{"vertices", FieldCodec<std::vector<Vector3>>::Write(v.vertices)}, {"indices", v.indices}};
}

namespace {
// Serves both directions: reading accepts the combined names as well, while writing uses just the
// single-bit entries, in this order.
constexpr std::pair<const char*, RigidbodyConstraints> kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// Adds the flag to what out already holds, which lets a list build up a mask over several calls.
// The caller must start out at None. Names match exactly, including case.
bool ConstraintFromName(const std::string& name, RigidbodyConstraints& out) {
  for (const auto& [n, v] : kConstraintNames) {
    if (name == n) {
      out = out | v;
      return true;
    }
  }
  return false;
}
}  // namespace

// Takes a bit mask, one name or a list of names; an empty list means no locks. The result is
// collected in a local, so v stays unchanged when a name is wrong.
Status FieldCodec<RigidbodyConstraints, void>::Read(RigidbodyConstraints& v, const Json& j, FieldContext& ctx) {
  if (j.is_number_integer()) {
    int bits = j.get<int>();
    if (bits & ~static_cast<int>(RigidbodyConstraints::FreezeAll)) return Status::Fail(ctx.where + ": unknown lock bits");
    v = static_cast<RigidbodyConstraints>(bits);
    return Status::Ok();
  }
  RigidbodyConstraints out = RigidbodyConstraints::None;
  if (j.is_string()) {
    if (!ConstraintFromName(j.get<std::string>(), out)) return detail::TypeError(ctx, "a lock name");
    v = out;
    return Status::Ok();
  }
  if (!j.is_array()) return detail::TypeError(ctx, "a lock name, a list of them or a number");
  for (const Json& e : j) {
    if (!e.is_string() || !ConstraintFromName(e.get<std::string>(), out)) return detail::TypeError(ctx, "lock names");
  }
  v = out;
  return Status::Ok();
}

Json FieldCodec<RigidbodyConstraints, void>::Write(const RigidbodyConstraints& v) {
  Json out = Json::array();
  for (const auto& [n, f] : kConstraintNames) {
    int bit = static_cast<int>(f);
    // The bit test keeps only single flags: 4 & 3 is 0 and passes, while 7 & 6 is 6 and is
    // skipped. A combined lock is therefore written as its separate parts, and no locks give an
    // empty array.
    if ((bit & (bit - 1)) == 0 && bit != 0 && HasAny(v, f)) out.push_back(n);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Colliders

Collider::~Collider() {
  // A null state means there is nothing to take out of the world, as with a copy that was never
  // enabled. The system is found through the current world, so this path does not depend on the
  // owning object.
  if (!handle_.state) return;
  if (World* w = World::Current()) {
    if (auto* p = w->FindSystem<PhysicsWorld>()) p->RemoveCollider(*this);
  }
}

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger).Field("material", &Collider::material);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  t.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
  t.Field("center", &MeshCollider::center).Field("convex", &MeshCollider::convex).Field("mesh", &MeshCollider::mesh);
}

// The revision tells a replacement apart even when the new mesh has the same vertex and index
// counts as the old one.
void MeshCollider::SetMesh(CollisionMesh data) {
  mesh = std::move(data);
  ++meshRevision_;
}

// A dirty state may not have its body link settled yet, so the world is synced before the link is
// read. The call can therefore do real work despite being const.
Rigidbody* Collider::attachedRigidbody() const {
  if (handle_.state && handle_.state->dirty) {
    if (PhysicsWorld* p = SystemOf(*this)) p->Impl().Sync();
  }
  // Read from the handle again after the sync rather than kept from before it.
  ColliderState* s = handle_.state;
  return s && s->body ? s->body->rb : nullptr;
}

void Collider::OnEnable() { MakeSystemOf(*this).AddCollider(*this); }

void Collider::OnDisable() {
  if (PhysicsWorld* p = SystemOf(*this)) p->RemoveCollider(*this);
}

// ---------------------------------------------------------------------------------------------
// Rigidbody

namespace {

// Brings a dirty body up to date before its mass properties are used, then reads the handle
// afresh. Returns null when the component has no body.
BodyState* Ready(const Rigidbody& rb) {
  BodyState* b = rb.State();
  if (!b) return nullptr;
  if (b->dirty) {
    if (PhysicsWorld* p = rb.gameObject().world().FindSystem<PhysicsWorld>()) p->Impl().Sync();
  }
  return rb.State();
}

// An explicit tensor wins over the one computed for the body; with neither, the answer is one on
// each axis.
Vector3 InertiaOf(const Rigidbody& rb) {
  BodyState* b = Ready(rb);
  return rb.inertiaTensor.value_or(b ? b->autoInertia : Vector3::One());
}

// World inverse inertia of the body as it will be at the next step.
btVector3 AngularChange(BodyState& b, const btVector3& torqueImpulse) {
  btMatrix3x3 basis = b.body->getWorldTransform().getBasis();
  Vector3 inertia = b.rb->inertiaTensor.value_or(b.autoInertia);
  // A vector times a matrix in Bullet applies the transpose, which for a rotation is the inverse,
  // so this turns world axes into body axes.
  btVector3 local = torqueImpulse * basis;  // into the principal frame
  // Zero inertia gives a zero inverse, so that axis does not turn and nothing divides by zero. A
  // local impulse of (2, 2, 2) with inertia (2, 4, 0) gives (1, 0.5, 0).
  btVector3 inv(inertia.x > 0 ? 1 / inertia.x : 0, inertia.y > 0 ? 1 / inertia.y : 0, inertia.z > 0 ? 1 / inertia.z : 0);
  return basis * (local * inv);
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (!handle_.state) return;
  if (World* w = World::Current()) {
    if (auto* p = w->FindSystem<PhysicsWorld>()) p->RemoveBody(*this);
  }
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  // centerOfMass and inertiaTensor are optional: left unset, the values computed for the body are
  // used.
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("constraints", &Rigidbody::constraints)
      .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
      .Field("centerOfMass", &Rigidbody::centerOfMass)
      .Field("inertiaTensor", &Rigidbody::inertiaTensor);
}

void Rigidbody::OnEnable() { MakeSystemOf(*this).AddBody(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* p = SystemOf(*this)) p->RemoveBody(*this);
}

// Reads Bullet's current velocity, so changes still waiting in deltaV are not included.
Vector3 Rigidbody::Velocity() const {
  BodyState* b = State();
  return b ? FromBt(b->body->getLinearVelocity()) : Vector3::Zero();
}

void Rigidbody::SetVelocity(const Vector3& v) {
  BodyState* b = State();
  if (!b || isKinematic) return;
  // The linear factor works per axis: (3, 4, 0) with a factor of (1, 0, 1) becomes (3, 0, 0).
  b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
  // Bullet does not move a sleeping body, so a real velocity has to wake it. Setting zero leaves a
  // sleeper asleep.
  if (v.SqrMagnitude() > 0) b->body->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
  BodyState* b = State();
  return b ? FromBt(b->body->getAngularVelocity()) : Vector3::Zero();
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  BodyState* b = State();
  if (!b || isKinematic) return;
  btVector3 v = ToBt(w);
  // Shortens the spin but keeps its axis: with a limit of 7, (6, 8, 0) has length 10 and becomes
  // (4.2, 5.6, 0). A negative limit turns the clamp off, and a zero spin never reaches the
  // division.
  if (maxAngularVelocity >= 0 && v.length2() > maxAngularVelocity * maxAngularVelocity) v *= maxAngularVelocity / v.length();
  b->body->setAngularVelocity(v * b->body->getAngularFactor());
  if (w.SqrMagnitude() > 0) b->body->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  BodyState* b = State();
  if (!b) return Vector3::Zero();
  // Bullet expects an offset from the centre of mass in world axes here, despite the function's
  // name, so the point is not rotated into the body's frame.
  return FromBt(b->body->getVelocityInLocalPoint(ToBt(worldPoint) - b->body->getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
  return GetPointVelocity(transform().TransformPoint(localPoint));
}

// An explicit centre is returned without a sync; only the computed one depends on the colliders
// being up to date.
Vector3 Rigidbody::CenterOfMass() const {
  if (centerOfMass) return *centerOfMass;
  BodyState* b = Ready(*this);
  return b ? b->autoCenter : Vector3::Zero();
}

Vector3 Rigidbody::WorldCenterOfMass() const {
  BodyState* b = Ready(*this);
  if (!b) return transform().Position();
  // Only rotation and translation apply, not the object's scale. A body at (1, 0, 0), unrotated,
  // with its centre at (0, 0.5, 0) gives (1, 0.5, 0).
  return Position() + Rotation() * CenterOfMass();
}

Vector3 Rigidbody::InertiaTensor() const { return InertiaOf(*this); }

Quaternion Rigidbody::InertiaTensorRotation() const {
  BodyState* b = Ready(*this);
  return b ? b->inertiaRotation : Quaternion::Identity();
}

Vector3 Rigidbody::Position() const {
  BodyState* b = State();
  if (!b) return transform().Position();
  // Bullet's transform sits at the centre of mass along the principal axes, so the principal
  // offset is undone to get the object's own pose. Unrotated, a Bullet origin of (0, 2, 0) with an
  // offset of (0, 0.5, 0) gives (0, 1.5, 0).
  return FromBt((b->body->getWorldTransform() * b->principal.inverse()).getOrigin());
}

Quaternion Rigidbody::Rotation() const {
  BodyState* b = State();
  if (!b) return transform().Rotation();
  return FromBt((b->body->getWorldTransform() * b->principal.inverse()).getRotation());
}

// Only records a target and leaves the Bullet transform alone; a second call before the target is
// used replaces the first.
void Rigidbody::MovePosition(const Vector3& position) {
  if (BodyState* b = State()) b->movePosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  // Normalised because only a unit quaternion is a pure rotation.
  if (BodyState* b = State()) b->moveRotation = rotation.Normalized();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  BodyState* b = Ready(*this);
  if (!b || isKinematic) return;
  // Force and Acceleration act over one fixed step, while the other two modes apply in full. With
  // a mass of 2 and a step of 0.02, a force of 10 adds 0.1 to the speed, but an impulse of 10 adds
  // 5.
  float dt = Time::FixedDeltaTime();
  // The lower bound keeps a zero or negative mass from reaching the division.
  float m = std::max(mass, 1e-6f);
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      b->deltaV += f * (dt / m);
      // The share from lasting forces is also summed apart from the total; impulses and velocity
      // changes go into deltaV alone.
      b->steadyDeltaV += f * (dt / m);
      break;
    case ForceMode::Acceleration:
      b->deltaV += f * dt;
      b->steadyDeltaV += f * dt;
      break;
    case ForceMode::Impulse: b->deltaV += f / m; break;
    case ForceMode::VelocityChange: b->deltaV += f; break;
  }
  if (!f.isZero()) b->body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(Rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  BodyState* b = Ready(*this);
  if (!b || isKinematic) return;
  float dt = Time::FixedDeltaTime();
  btVector3 t = ToBt(torque);
  switch (mode) {
    // Force and Impulse go through the inertia, so the same torque turns a heavy axis less.
    // Acceleration and VelocityChange are already changes of spin and skip it.
    case ForceMode::Force: b->deltaW += AngularChange(*b, t * dt); break;
    case ForceMode::Acceleration: b->deltaW += t * dt; break;
    case ForceMode::Impulse: b->deltaW += AngularChange(*b, t); break;
    case ForceMode::VelocityChange: b->deltaW += t; break;
  }
  if (!t.isZero()) b->body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(Rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  BodyState* b = Ready(*this);
  if (!b || isKinematic) return;
  AddForce(force, mode);
  Vector3 arm = position - FromBt(b->body->getCenterOfMassPosition());
  Vector3 torque = Cross(arm, force);
  // The torque of an acceleration or velocity change at a point still goes through the inertia.
  ForceMode angular = mode == ForceMode::Acceleration ? ForceMode::Force
                      : mode == ForceMode::VelocityChange ? ForceMode::Impulse
                                                          : mode;
  // An acceleration at a point equals a force of mass times that value, so the torque needs the
  // mass before it is divided by the inertia. With mass 3, an acceleration of (0, 2, 0) and an arm
  // of (1, 0, 0), the torque is (0, 0, 6).
  float scale = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? std::max(mass, 1e-6f) : 1.0f;
  AddTorque(torque * scale, angular);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  BodyState* b = Ready(*this);
  // Written as a negated comparison so that a NaN radius is turned away along with zero and
  // negative ones.
  if (!b || isKinematic || !(radius > 0)) return;
  Vector3 com = FromBt(b->body->getCenterOfMassPosition());
  // Lowering the origin tilts the push upwards but does not affect its strength, which uses the
  // distance from the true centre. With a modifier of 1, a body level with the centre and 1 away
  // is pushed at 45 degrees.
  Vector3 from = centre - Vector3::Up() * upwardsModifier;
  Vector3 d = com - from;
  float distance = (com - centre).Magnitude();
  if (distance >= radius) return;
  // A body right on the origin has no direction to normalise, so it goes straight up.
  Vector3 dir = d.SqrMagnitude() > 1e-12f ? d.Normalized() : Vector3::Up();
  // Falls off linearly to zero at the radius: a force of 100 with radius 10 at distance 4 gives
  // 60.
  AddForce(dir * (force * (1.0f - distance / radius)), mode);
}

bool Rigidbody::IsSleeping() const {
  BodyState* b = State();
  // Bullet has an earlier state for a body that is about to sleep; that one still counts as awake.
  return b && b->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  BodyState* b = State();
  if (!b || isKinematic) return;
  // Both velocities are cleared first, or the body would carry on with its old motion once woken.
  b->body->setLinearVelocity(btVector3(0, 0, 0));
  b->body->setAngularVelocity(btVector3(0, 0, 0));
  // The forcing call is needed because the plain setter leaves a body unchanged when its
  // deactivation is disabled.
  b->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  BodyState* b = State();
  // Also resets Bullet's idle timer, so the body does not drop straight back to sleep.
  if (b && !isKinematic) b->body->activate(true);
}

}  // namespace zx
