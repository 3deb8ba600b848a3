// Puts colliders and bodies into the Bullet world as their fields and hierarchy say: standalone
// statics and triggers, bodies as compounds of their parts, mass, filters and axis locks.

#include <algorithm>

#include "platform/physics/physics_world_internal.h"
#include "platform/scene/game_object.h"

namespace zx {

using namespace detail;

namespace {

constexpr int kAllGroups = -1;

}  // namespace

// Starts at the collider's own object and climbs, so the nearest body wins. A Rigidbody without a
// state is passed over and the search goes on upward; null means the collider stands alone.
BodyState* PhysicsImpl::OwnerOf(const Collider& c) {
  for (const Transform* t = &c.transform(); t; t = t->Parent()) {
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>()) {
      if (rb->State()) return rb->State();
    }
  }
  return nullptr;
}

void PhysicsImpl::RemoveObject(ColliderState& c) {
  if (!c.object) return;
  // The world keeps a raw pointer, so the object must leave it before being destroyed.
  world.removeCollisionObject(c.object.get());
  c.object.reset();
}

void PhysicsImpl::DetachFromBody(ColliderState& c) {
  if (!c.body) return;
  BodyState& b = *c.body;
  for (auto& s : b.solids) {
    // The slot is emptied, not erased, so the other solids keep the positions their childIndex
    // names. RebuildBody clears the list before ApplyMassProperties walks it, which would
    // otherwise dereference the null.
    if (s == &c) s = nullptr;
  }
  std::erase(b.triggers, &c);
  b.dirty = true;
  structureDirty = true;
  c.body = nullptr;
  c.childIndex = -1;
}

void PhysicsImpl::AddStandalone(ColliderState& c) {
  if (!c.shape) return;
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(c.shape.get());
  c.tag.kind = ObjectTag::Kind::Standalone;
  c.tag.collider = &c;
  c.tag.body = c.body;
  // The tag lives inside the ColliderState, which therefore has to outlive the collision object.
  o->setUserPointer(&c.tag);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  int group, mask;
  // Bullet pairs two objects only if each one's mask accepts the other's group. Hence plain
  // statics meet dynamic bodies and body triggers, but neither kinematic bodies nor static
  // triggers.
  if (c.body) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    group = kGroupBodyTrigger;
    mask = kAllGroups;
    o->setActivationState(DISABLE_DEACTIVATION);
  } else if (c.IsTrigger()) {
    flags |= btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    group = kGroupStaticTrigger;
    mask = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    group = kGroupStatic;
    mask = kGroupDynamic | kGroupBodyTrigger;
  }
  o->setCollisionFlags(flags);
  c.object = std::move(o);
  // Placed before being added, because Bullet computes the broadphase box from the transform on
  // adding. A body's trigger gets its pose from UpdateTriggers instead.
  if (!c.body) PlaceStatic(c);
  world.addCollisionObject(c.object.get(), group, mask);
  if (!c.body && !c.mover) c.object->setActivationState(ISLAND_SLEEPING);
}

void PhysicsImpl::PlaceStatic(ColliderState& c) {
  c.watch.Forget();
  PoseOf(c.collider->transform(), c.lastPosition, c.lastRotation);
  c.object->setWorldTransform(ToBt(c.lastPosition, c.lastRotation) * c.shapeOffset);
}

void PhysicsImpl::SyncCollider(ColliderState& c) {
  c.dirty = false;
  BodyState* owner = OwnerOf(*c.collider);
  bool moving = owner && !owner->rb->isKinematic;
  ShapeKey k = KeyOf(c, moving);
  bool rebuild = !(k == c.key) || !c.shape;
  // Nothing to do when shape and owner are unchanged. A collider without an owner also needs its
  // own object; an owned one doesn't, since its body carries it.
  if (!rebuild && owner == c.body && (owner || c.object)) return;
  DetachFromBody(c);
  // The object points at the current shape, so it goes before BuildShape may replace that shape.
  RemoveObject(c);
  if (rebuild) BuildShape(c, moving);
  c.body = owner;
  if (owner) {
    // Setting c.body is only half of the attachment: RebuildBody later collects the colliders that
    // name the body.
    owner->dirty = true;
    structureDirty = true;
  } else {
    AddStandalone(c);
  }
}

void PhysicsImpl::UpdateBodyFilter(BodyState& b) {
  // Bullet takes group and mask when a body is added, so changing them means removing and adding
  // it again.
  if (b.inWorld) world.removeRigidBody(b.body.get());
  int group = b.rb->isKinematic ? kGroupKinematic : kGroupDynamic;
  int mask = b.rb->isKinematic ? (kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger) : kAllGroups;
  // Without solids the body still moves in the world but collides with nothing, as its mask is
  // empty.
  if (b.solids.empty()) {
    group = kGroupNone;
    mask = 0;
  }
  world.addRigidBody(b.body.get(), group, mask);
  b.inWorld = true;
}

void PhysicsImpl::ApplyMassProperties(BodyState& b) {
  Rigidbody& rb = *b.rb;
  size_t n = b.solids.size();
  if (n == 0) {
    b.autoCenter = Vector3::Zero();
    b.autoInertia = Vector3::One();
    b.inertiaRotation = Quaternion::Identity();
  } else {
    btCompoundShape probe(false, static_cast<int>(n));
    std::vector<btScalar> masses(n);
    float total = 0;
    for (ColliderState* c : b.solids) total += c->volume;
    for (size_t i = 0; i < n; ++i) {
      ColliderState* c = b.solids[i];
      probe.addChildShape(c->localToBody * c->shapeOffset, c->shape.get());
      // Mass is shared out by volume: with mass 6, volumes 1 and 2 get 2 and 4. If the volumes sum
      // to zero, the parts share it equally.
      masses[i] = total > 0 ? rb.mass * c->volume / total : rb.mass / static_cast<float>(n);
    }
    btTransform principal;
    btVector3 inertia;
    probe.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    b.autoCenter = FromBt(principal.getOrigin());
    b.autoInertia = FromBt(inertia);
    b.inertiaRotation = FromBt(principal.getRotation());
  }
  // Maps the mass frame into the root's space. An explicit centre replaces only the origin; the
  // rotation still comes from the solids.
  b.principal = ToBt(rb.centerOfMass.value_or(b.autoCenter), b.inertiaRotation);
  Vector3 inertia = rb.inertiaTensor.value_or(b.autoInertia);
  // Bullet takes zero mass to mean immovable, so a dynamic body gets a tiny positive floor.
  float mass = rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-6f);
  b.body->setMassProps(mass, rb.isKinematic ? btVector3(0, 0, 0) : ToBt(inertia));
  b.body->updateInertiaTensor();
}

// Takes the body and its trigger objects out of the world, regroups the colliders, then derives
// mass, compound and pose in that order before putting everything back. Finally it stores the
// applied fields, which ApplyBodyFields compares against to spot later changes.
void PhysicsImpl::RebuildBody(BodyState& b) {
  b.dirty = false;
  Rigidbody& rb = *b.rb;
  if (b.inWorld) {
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  // Must run before the list is cleared, or the old trigger objects would stay in the world.
  for (ColliderState* t : b.triggers) RemoveObject(*t);
  b.solids.clear();
  b.triggers.clear();
  const Transform& root = rb.transform();
  b.watch.Forget();
  for (auto& c : colliders) {
    if (c->body != &b || !c->shape) continue;
    c->watch.Forget();
    c->localToBody = RelativePose(c->collider->transform(), root);
    (c->IsTrigger() ? b.triggers : b.solids).push_back(c.get());
  }
  ApplyMassProperties(b);
  // Bullet puts a body's origin at its centre of mass, so children are shifted the opposite way.
  // With the centre at (0, 1, 0) and no rotation, a part at the root becomes a child at (0, -1,
  // 0).
  btTransform inverse = b.principal.inverse();
  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
  float smallest = 1e9f;
  for (size_t i = 0; i < b.solids.size(); ++i) {
    ColliderState* c = b.solids[i];
    c->childIndex = static_cast<int>(i);
    btTransform child = inverse * c->localToBody * c->shapeOffset;
    b.compound->addChildShape(child, c->shape.get());
    btVector3 lo, hi;
    c->shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    smallest = std::min({smallest, half.x(), half.y(), half.z()});
  }
  b.body->setCollisionShape(b.solids.empty() ? static_cast<btCollisionShape*>(b.empty.get()) : b.compound.get());

  Vector3 p;
  Quaternion q;
  PoseOf(root, p, q);
  btTransform pose = ToBt(p, q) * b.principal;
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.writtenPosition = p;
  b.writtenRotation = q;
  b.written = true;

  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  // Replaces the whole flag word, which also drops the static flag that setMassProps raises for a
  // kinematic body's zero mass.
  b.body->setCollisionFlags(flags);
  // Has to be set before UpdateBodyFilter adds the body, because addRigidBody would otherwise
  // overwrite the gravity chosen below.
  b.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
  b.body->setDamping(0, 0);
  b.body->setSleepingThresholds(0.05f, 0.05f);
  if (rb.isKinematic) {
    b.body->setActivationState(DISABLE_DEACTIVATION);
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // Forced because the plain setter doesn't leave DISABLE_DEACTIVATION, the state of a body that
    // was kinematic until now.
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->activate(true);
  }
  b.body->setGravity(rb.useGravity && !rb.isKinematic ? gravity : btVector3(0, 0, 0));
  // Bullet's own swept tests skip compound shapes; ClampFastMotion uses these numbers.
  b.sweepRadius = rb.collisionDetectionMode == CollisionDetectionMode::Continuous && !b.solids.empty()
                      ? std::max(0.01f, smallest * 0.8f)
                      : 0.0f;
  b.body->setCcdMotionThreshold(0);
  b.appliedMass = rb.mass;
  b.appliedKinematic = rb.isKinematic;
  b.appliedGravity = rb.useGravity;
  b.appliedGravityVector = FromBt(gravity);
  b.appliedCenter = rb.centerOfMass;
  b.appliedInertia = rb.inertiaTensor;
  b.appliedCcd = rb.collisionDetectionMode;
  b.appliedConstraints = rb.constraints;
  b.lockedPosition = pose.getOrigin();
  b.lockedRotation = pose.getRotation();
  int c = static_cast<int>(rb.constraints);
  // A factor of 0 freezes an axis: constraints of 10 (2 + 8) freeze x and z and leave y free.
  b.body->setLinearFactor(btVector3(c & 2 ? 0 : 1, c & 4 ? 0 : 1, c & 8 ? 0 : 1));
  b.body->setAngularFactor(btVector3(c & 16 ? 0 : 1, c & 32 ? 0 : 1, c & 64 ? 0 : 1));
  UpdateBodyFilter(b);
  for (ColliderState* t : b.triggers) AddStandalone(*t);
  UpdateTriggers(b);
}

void PhysicsImpl::Sync() {
  // Colliders go first because syncing them can mark bodies dirty. That also raises structureDirty
  // again, so another pass follows and the loop ends once a pass raises nothing. A dirty flag set
  // without structureDirty waits until something else raises it.
  while (structureDirty) {
    structureDirty = false;
    for (size_t i = 0; i < colliders.size(); ++i) {
      if (colliders[i]->dirty) SyncCollider(*colliders[i]);
    }
    for (auto& b : bodies) {
      if (b->dirty) RebuildBody(*b);
    }
  }
}

void PhysicsImpl::UpdateTriggers(BodyState& b) {
  if (b.triggers.empty()) return;
  // Undoes the mass frame to get the root's pose, the space localToBody is measured in.
  btTransform objectPose = b.body->getWorldTransform() * b.principal.inverse();
  const Transform& root = b.rb->transform();
  for (ColliderState* t : b.triggers) {
    if (!t->object) continue;
    // A trigger on a child object can move relative to the root, so its offset is measured anew;
    // one on the root itself keeps its offset.
    if (&t->collider->transform() != &root) t->localToBody = RelativePose(t->collider->transform(), root);
    t->object->setWorldTransform(objectPose * t->localToBody * t->shapeOffset);
    // Refreshes the broadphase box, without which the moved trigger would be paired by its old
    // place.
    world.updateSingleAabb(t->object.get());
  }
}

void PhysicsImpl::ApplyBodyFields(BodyState& b) {
  Rigidbody& rb = *b.rb;
  if (rb.mass != b.appliedMass || rb.isKinematic != b.appliedKinematic || rb.centerOfMass != b.appliedCenter ||
      rb.inertiaTensor != b.appliedInertia || rb.collisionDetectionMode != b.appliedCcd) {
    // These fields affect mass, shapes or sweep radius, so the work is left to Sync. Returning
    // early loses nothing, as RebuildBody applies gravity and constraints too.
    b.dirty = true;
    structureDirty = true;
    if (rb.isKinematic != b.appliedKinematic) {
      // Mesh shapes differ between moving and kinematic bodies.
      for (auto& c : colliders) {
        if (c->body == &b) c->dirty = true;
      }
    }
    return;
  }
  if (rb.useGravity != b.appliedGravity || !(FromBt(gravity) == b.appliedGravityVector)) {
    b.body->setGravity(rb.useGravity && !rb.isKinematic ? gravity : btVector3(0, 0, 0));
    b.appliedGravity = rb.useGravity;
    b.appliedGravityVector = FromBt(gravity);
  }
  if (rb.constraints != b.appliedConstraints) {
    // Only newly frozen axes take a fresh lock pose, though adding one position axis recaptures
    // the whole position. Releasing axes leaves the stored pose alone.
    RigidbodyConstraints added = rb.constraints & ~b.appliedConstraints;
    const btTransform& pose = b.body->getWorldTransform();
    if (HasAny(added, RigidbodyConstraints::FreezePosition)) b.lockedPosition = pose.getOrigin();
    if (HasAny(added, RigidbodyConstraints::FreezeRotation)) b.lockedRotation = pose.getRotation();
    int c = static_cast<int>(rb.constraints);
    b.body->setLinearFactor(btVector3(c & 2 ? 0 : 1, c & 4 ? 0 : 1, c & 8 ? 0 : 1));
    b.body->setAngularFactor(btVector3(c & 16 ? 0 : 1, c & 32 ? 0 : 1, c & 64 ? 0 : 1));
    b.appliedConstraints = rb.constraints;
    // Wakes a sleeping body so that a released axis can move again.
    if (!rb.isKinematic) b.body->activate(true);
  }
}

}  // namespace zx
