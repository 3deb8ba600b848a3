#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/world_state.h"
#include "platform/scene/game_object.h"
#include "platform/storage/log.h"

namespace zx {

using namespace detail;

namespace {

constexpr int kAllGroups = -1;
// A new contact or overlap needs the shapes to actually touch; a known one lasts while the
// shapes stay within Bullet's contact breaking distance, so resting contacts do not flicker.
constexpr float kTouchDistance = 0.001f;

ObjectTag* TagOf(const btCollisionObject* o) { return static_cast<ObjectTag*>(o->getUserPointer()); }

ColliderState* ColliderOf(const btCollisionObject* o, int index) {
  ObjectTag* tag = TagOf(o);
  if (!tag) return nullptr;
  if (tag->kind == ObjectTag::Kind::Standalone) return tag->collider;
  const auto& solids = tag->body->solids;
  if (solids.empty()) return nullptr;
  if (index < 0 || index >= static_cast<int>(solids.size())) index = 0;
  return solids[static_cast<size_t>(index)];
}

BodyState* BodyOf(const btCollisionObject* o) {
  ObjectTag* tag = TagOf(o);
  return tag ? tag->body : nullptr;
}

bool IsTriggerObject(const btCollisionObject* o) {
  ObjectTag* tag = TagOf(o);
  return tag && tag->kind == ObjectTag::Kind::Standalone && tag->collider && tag->collider->IsTrigger();
}

// Friction and bounciness of each new contact from the two colliders' materials.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
  ColliderState* a = ColliderOf(w0->getCollisionObject(), index0);
  ColliderState* b = ColliderOf(w1->getCollisionObject(), index1);
  if (!a || !b || !a->collider || !b->collider) return false;
  const PhysicMaterial& ma = a->collider->material;
  const PhysicMaterial& mb = b->collider->material;
  cp.m_combinedFriction = CombinePhysicValues(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine);
  cp.m_combinedRestitution = CombinePhysicValues(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
  return true;
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    BodyState* b0 = BodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    BodyState* b1 = BodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    return !(b0 && b0 == b1);  // a body's own triggers do not meet it
  }
};

// World pose without scale.
void PoseOf(const Transform& t, Vector3& p, Quaternion& q) {
  p = t.Position();
  q = t.Rotation();
}

btTransform RelativePose(const Transform& t, const Transform& root) {
  if (&t == &root) return btTransform::getIdentity();
  Vector3 rp, tp;
  Quaternion rq, tq;
  PoseOf(root, rp, rq);
  PoseOf(t, tp, tq);
  Quaternion inv = rq.Inverse();
  return ToBt(inv * (tp - rp), inv * tq);
}

Vector3 AbsScale(const Vector3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Face planes of the hull of `points`, facing away from its centre (Newell normals, which stay
// sound on faces of many nearly collinear points).
std::vector<std::array<double, 4>> HullPlanes(const std::vector<btVector3>& points) {
  std::vector<std::array<double, 4>> planes;
  btConvexHullComputer hull;
  hull.compute(&points[0][0], static_cast<int>(sizeof(btVector3)), static_cast<int>(points.size()), 0, 0);
  if (hull.vertices.size() < 4) return planes;
  double centre[3] = {0, 0, 0};
  for (int i = 0; i < hull.vertices.size(); ++i) {
    for (int k = 0; k < 3; ++k) centre[k] += hull.vertices[i][k] / hull.vertices.size();
  }
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    double n[3] = {0, 0, 0}, mid[3] = {0, 0, 0};
    int count = 0;
    const btConvexHullComputer::Edge* e = first;
    do {
      const btVector3& a = hull.vertices[e->getSourceVertex()];
      const btVector3& b = hull.vertices[e->getTargetVertex()];
      n[0] += (double(a.y()) - b.y()) * (double(a.z()) + b.z());
      n[1] += (double(a.z()) - b.z()) * (double(a.x()) + b.x());
      n[2] += (double(a.x()) - b.x()) * (double(a.y()) + b.y());
      for (int k = 0; k < 3; ++k) mid[k] += a[k];
      ++count;
      e = e->getNextEdgeOfFace();
    } while (e != first);
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length == 0) continue;
    double d = 0, out = 0;
    for (int k = 0; k < 3; ++k) {
      n[k] /= length;
      d -= n[k] * mid[k] / count;
      out += n[k] * centre[k];
    }
    if (out + d > 0) {
      for (double& v : n) v = -v;
      d = -d;
    }
    planes.push_back({n[0], n[1], n[2], d});
  }
  return planes;
}

bool ReceiverLive(const Collider* c) { return c && c->Alive() && c->gameObject().ActiveInHierarchy(); }

// Calls fn on every live, enabled component of the collider's object and, for a part of a
// body, of the body's object.
template <typename Fn>
void ForEachReceiver(Collider& c, Fn&& fn) {
  auto visit = [&](GameObject& g) {
    const auto& comps = g.Components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* r = comps[i].get();
      if (r && r->Alive() && r->Enabled() && g.ActiveInHierarchy()) fn(*r);
    }
  };
  GameObject& own = c.gameObject();
  visit(own);
  Rigidbody* rb = c.attachedRigidbody();
  if (rb && &rb->gameObject() != &own) visit(rb->gameObject());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PhysicsImpl

PhysicsImpl::PhysicsImpl() {
  world.setGravity(gravity);
  world.setForceUpdateAllAabbs(false);
  // Penetration is always pushed out apart from the velocities, so a landing without a
  // bounce does not pop back up.
  world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
  filter = std::make_unique<PairFilter>();
  world.getPairCache()->setOverlapFilterCallback(filter.get());
  world.getDispatchInfo().m_useContinuous = true;
  gContactAddedCallback = CombineMaterials;
}

PhysicsImpl::~PhysicsImpl() {
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    if (b->rb) b->rb->SetState(nullptr);
  }
  for (auto& c : colliders) {
    if (c->object) world.removeCollisionObject(c->object.get());
    if (c->collider) c->collider->SetState(nullptr);
  }
}

ColliderState* PhysicsImpl::Find(const Collider& c) { return c.State(); }
BodyState* PhysicsImpl::Find(const Rigidbody& rb) { return rb.State(); }

ColliderState* PhysicsImpl::ColliderAt(const btCollisionObject* o, int childIndex) const {
  return ColliderOf(o, childIndex);
}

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
  world.removeCollisionObject(c.object.get());
  c.object.reset();
}

void PhysicsImpl::DetachFromBody(ColliderState& c) {
  if (!c.body) return;
  BodyState& b = *c.body;
  for (auto& s : b.solids) {
    if (s == &c) s = nullptr;
  }
  std::erase(b.triggers, &c);
  b.dirty = true;
  structureDirty = true;
  c.body = nullptr;
  c.childIndex = -1;
}

namespace {

// The shape class of a collider, found once: its dynamic type never changes.
int ShapeClassOf(const Collider& c) {
  if (dynamic_cast<const BoxCollider*>(&c)) return 0;
  if (dynamic_cast<const SphereCollider*>(&c)) return 1;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return 2;
  if (dynamic_cast<const MeshCollider*>(&c)) return 3;
  return -1;
}

ShapeKey KeyOf(const Collider& c, int shapeClass, bool forMovingBody) {
  ShapeKey k;
  k.isTrigger = c.isTrigger;
  k.scale = AbsScale(c.transform().LossyScale());
  switch (shapeClass) {
    case 0: {
      const auto& box = static_cast<const BoxCollider&>(c);
      k.kind = 0;
      k.center = box.center;
      k.size = box.size;
      break;
    }
    case 1: {
      const auto& sphere = static_cast<const SphereCollider&>(c);
      k.kind = 1;
      k.center = sphere.center;
      k.radius = sphere.radius;
      break;
    }
    case 2: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      k.kind = 2;
      k.center = capsule.center;
      k.radius = capsule.radius;
      k.height = capsule.height;
      k.direction = std::clamp(capsule.direction, 0, 2);
      break;
    }
    case 3: {
      const auto& mesh = static_cast<const MeshCollider&>(c);
      k.convex = mesh.convex || forMovingBody;
      k.kind = k.convex ? 3 : 4;
      k.center = mesh.center;
      k.mesh = &mesh.mesh;
      k.meshVertices = mesh.mesh.vertices.size();
      k.meshIndices = mesh.mesh.indices.size();
      k.meshRevision = mesh.MeshRevision();
      k.forMovingBody = forMovingBody;
      break;
    }
    default:
      break;
  }
  return k;
}

ShapeKey KeyOf(const ColliderState& c, bool forMovingBody) { return KeyOf(*c.collider, c.shapeKind, forMovingBody); }

// KeyOf(c, forMovingBody) == c.key, without building the key: this runs for every collider
// every step. The key was built by KeyOf for the same class, so the fields it leaves at their
// defaults are equal on both sides.
bool KeyStillHolds(const ColliderState& c, bool forMovingBody, bool scaleKnown) {
  const ShapeKey& k = c.key;
  const Collider& col = *c.collider;
  if (col.isTrigger != k.isTrigger) return false;
  switch (c.shapeKind) {
    case 0: {
      const auto& box = static_cast<const BoxCollider&>(col);
      if (k.kind != 0 || !(box.center == k.center) || !(box.size == k.size)) return false;
      break;
    }
    case 1: {
      const auto& sphere = static_cast<const SphereCollider&>(col);
      if (k.kind != 1 || !(sphere.center == k.center) || sphere.radius != k.radius) return false;
      break;
    }
    case 2: {
      const auto& capsule = static_cast<const CapsuleCollider&>(col);
      if (k.kind != 2 || !(capsule.center == k.center) || capsule.radius != k.radius || capsule.height != k.height ||
          std::clamp(capsule.direction, 0, 2) != k.direction) {
        return false;
      }
      break;
    }
    default:
      return KeyOf(c, forMovingBody) == k;
  }
  return scaleKnown || AbsScale(c.transform->LossyScale()) == k.scale;
}

}  // namespace

void PhysicsImpl::BuildShape(ColliderState& c, bool forMovingBody) {
  const Collider& col = *c.collider;
  ShapeKey k = KeyOf(c, forMovingBody);
  c.key = k;
  c.scaleMatchesKey = false;
  c.shape.reset();
  c.meshArray.reset();
  c.meshVertices.clear();
  c.meshIndices.clear();
  c.hullPlanes.clear();
  c.volume = 0;
  const Vector3& s = k.scale;
  c.shapeOffset = btTransform(btQuaternion::getIdentity(), ToBt(Scale(k.center, s)));
  switch (k.kind) {
    case 0: {
      btVector3 half = ToBt(AbsScale(Scale(k.size, s)) * 0.5f);
      half.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
      c.shape = std::make_unique<btBoxShape>(half);
      c.volume = 8 * half.x() * half.y() * half.z();
      break;
    }
    case 1: {
      float r = std::max(1e-4f, std::fabs(k.radius) * std::max({s.x, s.y, s.z}));
      c.shape = std::make_unique<btSphereShape>(r);
      c.volume = 4.18879f * r * r * r;
      break;
    }
    case 2: {
      int d = k.direction;
      float across = d == 0 ? std::max(s.y, s.z) : (d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      float r = std::max(1e-4f, std::fabs(k.radius) * across);
      float h = std::fabs(k.height) * s[d];
      float cyl = std::max(0.0f, h - 2 * r);
      if (d == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      if (d == 1) c.shape = std::make_unique<btCapsuleShape>(r, cyl);
      if (d == 2) c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      c.volume = 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
      break;
    }
    case 3:
    case 4: {
      const CollisionMesh& m = *k.mesh;
      size_t triangles = m.indices.size() / 3;
      if (m.vertices.empty() || (k.kind == 4 && triangles == 0)) {
        log::Error("physics: mesh collider on '" + col.gameObject().name + "' has no triangles");
        break;
      }
      if (k.kind == 4 && static_cast<const MeshCollider&>(col).convex == false && forMovingBody) {
        log::Error("physics: '" + col.gameObject().name + "': a moving body uses the convex hull of its mesh");
      }
      c.meshVertices.reserve(m.vertices.size());
      for (const Vector3& v : m.vertices) c.meshVertices.push_back(ToBt(Scale(v, s)));
      btVector3 lo = c.meshVertices[0], hi = c.meshVertices[0];
      for (const btVector3& v : c.meshVertices) {
        lo.setMin(v);
        hi.setMax(v);
      }
      btVector3 ext = hi - lo;
      c.volume = ext.x() * ext.y() * ext.z();
      if (k.kind == 3) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (size_t i = 0; i < c.meshVertices.size(); ++i) {
          hull->addPoint(c.meshVertices[i], i + 1 == c.meshVertices.size());
        }
        hull->setMargin(0.01f);
        c.shape = std::move(hull);
        c.hullPlanes = HullPlanes(c.meshVertices);
        break;
      }
      for (size_t i = 0; i < triangles * 3; ++i) {
        uint32_t idx = m.indices[i];
        if (idx >= m.vertices.size()) {
          log::Error("physics: mesh collider on '" + col.gameObject().name + "' has an index past its vertices");
          c.meshVertices.clear();
          c.meshIndices.clear();
          return;
        }
        c.meshIndices.push_back(static_cast<int>(idx));
      }
      c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(triangles), c.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(c.meshVertices.size()), &c.meshVertices[0][0], static_cast<int>(sizeof(btVector3)));
      c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
      break;
    }
    default:
      break;
  }
}

void PhysicsImpl::AddStandalone(ColliderState& c) {
  if (!c.shape) return;
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(c.shape.get());
  c.tag.kind = ObjectTag::Kind::Standalone;
  c.tag.collider = &c;
  c.tag.body = c.body;
  o->setUserPointer(&c.tag);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  int group, mask;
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
  if (!rebuild && owner == c.body && (owner || c.object)) return;
  DetachFromBody(c);
  RemoveObject(c);
  if (rebuild) BuildShape(c, moving);
  c.body = owner;
  if (owner) {
    owner->dirty = true;
    structureDirty = true;
  } else {
    AddStandalone(c);
  }
}

void PhysicsImpl::UpdateBodyFilter(BodyState& b) {
  if (b.inWorld) world.removeRigidBody(b.body.get());
  int group = b.rb->isKinematic ? kGroupKinematic : kGroupDynamic;
  int mask = b.rb->isKinematic ? (kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger) : kAllGroups;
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
      masses[i] = total > 0 ? rb.mass * c->volume / total : rb.mass / static_cast<float>(n);
    }
    btTransform principal;
    btVector3 inertia;
    probe.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    b.autoCenter = FromBt(principal.getOrigin());
    b.autoInertia = FromBt(inertia);
    b.inertiaRotation = FromBt(principal.getRotation());
  }
  b.principal = ToBt(rb.centerOfMass.value_or(b.autoCenter), b.inertiaRotation);
  Vector3 inertia = rb.inertiaTensor.value_or(b.autoInertia);
  float mass = rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-6f);
  b.body->setMassProps(mass, rb.isKinematic ? btVector3(0, 0, 0) : ToBt(inertia));
  b.body->updateInertiaTensor();
}

void PhysicsImpl::RebuildBody(BodyState& b) {
  b.dirty = false;
  Rigidbody& rb = *b.rb;
  if (b.inWorld) {
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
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
  b.body->setCollisionFlags(flags);
  b.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
  b.body->setDamping(0, 0);
  b.body->setSleepingThresholds(0.05f, 0.05f);
  if (rb.isKinematic) {
    b.body->setActivationState(DISABLE_DEACTIVATION);
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  } else {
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
  b.body->setLinearFactor(btVector3(c & 2 ? 0 : 1, c & 4 ? 0 : 1, c & 8 ? 0 : 1));
  b.body->setAngularFactor(btVector3(c & 16 ? 0 : 1, c & 32 ? 0 : 1, c & 64 ? 0 : 1));
  UpdateBodyFilter(b);
  for (ColliderState* t : b.triggers) AddStandalone(*t);
  UpdateTriggers(b);
}

void PhysicsImpl::Sync() {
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
  btTransform objectPose = b.body->getWorldTransform() * b.principal.inverse();
  const Transform& root = b.rb->transform();
  for (ColliderState* t : b.triggers) {
    if (!t->object) continue;
    if (&t->collider->transform() != &root) t->localToBody = RelativePose(t->collider->transform(), root);
    t->object->setWorldTransform(objectPose * t->localToBody * t->shapeOffset);
    world.updateSingleAabb(t->object.get());
  }
}

void PhysicsImpl::ApplyBodyFields(BodyState& b) {
  Rigidbody& rb = *b.rb;
  if (rb.mass != b.appliedMass || rb.isKinematic != b.appliedKinematic || rb.centerOfMass != b.appliedCenter ||
      rb.inertiaTensor != b.appliedInertia || rb.collisionDetectionMode != b.appliedCcd) {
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
    RigidbodyConstraints added = rb.constraints & ~b.appliedConstraints;
    const btTransform& pose = b.body->getWorldTransform();
    if (HasAny(added, RigidbodyConstraints::FreezePosition)) b.lockedPosition = pose.getOrigin();
    if (HasAny(added, RigidbodyConstraints::FreezeRotation)) b.lockedRotation = pose.getRotation();
    int c = static_cast<int>(rb.constraints);
    b.body->setLinearFactor(btVector3(c & 2 ? 0 : 1, c & 4 ? 0 : 1, c & 8 ? 0 : 1));
    b.body->setAngularFactor(btVector3(c & 16 ? 0 : 1, c & 32 ? 0 : 1, c & 64 ? 0 : 1));
    b.appliedConstraints = rb.constraints;
    if (!rb.isKinematic) b.body->activate(true);
  }
}

void PhysicsImpl::EnforceLocks(BodyState& b) {
  int c = static_cast<int>(b.appliedConstraints);
  if (c == 0) return;
  btTransform pose = b.body->getWorldTransform();
  btVector3 v = b.body->getLinearVelocity();
  btVector3 w = b.body->getAngularVelocity();
  btVector3 origin = pose.getOrigin();
  for (int i = 0; i < 3; ++i) {
    if (c & (2 << i)) {
      origin[i] = b.lockedPosition[i];
      v[i] = 0;
    }
  }
  int rot = (c >> 4) & 7;
  int lockedAxes = (rot & 1) + ((rot >> 1) & 1) + ((rot >> 2) & 1);
  if (lockedAxes == 3) {
    pose.setRotation(b.lockedRotation);
    w.setZero();
  } else if (lockedAxes == 2) {
    int free = (rot & 1) == 0 ? 0 : ((rot & 2) == 0 ? 1 : 2);
    btQuaternion delta = pose.getRotation() * b.lockedRotation.inverse();
    btVector3 axis(0, 0, 0);
    axis[free] = 1;
    btScalar along = delta.x() * axis.x() + delta.y() * axis.y() + delta.z() * axis.z();
    btQuaternion twist(axis.x() * along, axis.y() * along, axis.z() * along, delta.w());
    if (twist.length2() < 1e-12f) twist = btQuaternion::getIdentity();
    twist.normalize();
    pose.setRotation(twist * b.lockedRotation);
    btScalar keep = w[free];
    w.setZero();
    w[free] = keep;
  } else {
    for (int i = 0; i < 3; ++i) {
      if (rot & (1 << i)) w[i] = 0;
    }
  }
  pose.setOrigin(origin);
  b.body->setWorldTransform(pose);
  b.body->setLinearVelocity(v);
  b.body->setAngularVelocity(w);
}

namespace {

// Finds the first surface that a sphere inside the body, at its centre of mass, would cross
// on its way through the step. Surfaces it moves away from or already overlaps are left to
// the contacts.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  btRigidBody* me;
  btVector3 motion;
  SweepCallback(btRigidBody* body, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), me(body), motion(to - from) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o == me || !o->hasContactResponse() || (proxy->m_collisionFilterGroup & kGroupNone)) return false;
    return (proxy->m_collisionFilterGroup & me->getBroadphaseHandle()->m_collisionFilterMask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(motion) >= 0 || r.m_hitFraction <= 0) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

void PhysicsImpl::ClampFastMotion(BodyState& b) {
  if (b.sweepRadius <= 0 || !b.inWorld || b.rb->isKinematic || !b.body->isActive()) return;
  btTransform pose = b.body->getWorldTransform();
  btVector3 motion = pose.getOrigin() - b.preCenter;
  if (motion.length2() <= b.sweepRadius * b.sweepRadius * 0.25f) return;
  btSphereShape probe(b.sweepRadius);
  btTransform from(pose.getRotation(), b.preCenter);
  SweepCallback cb(b.body.get(), b.preCenter, pose.getOrigin());
  cb.m_collisionFilterGroup = b.body->getBroadphaseHandle()->m_collisionFilterGroup;
  cb.m_collisionFilterMask = b.body->getBroadphaseHandle()->m_collisionFilterMask;
  world.convexSweepTest(&probe, from, pose, cb);
  if (!cb.hasHit()) return;
  // Stop at the surface and keep the velocity: the next step meets it as a normal contact.
  pose.setOrigin(b.preCenter + motion * std::max(0.0f, cb.m_closestHitFraction - 0.01f));
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
}

void PhysicsImpl::WriteBack(BodyState& b) {
  btTransform objectPose = b.body->getWorldTransform() * b.principal.inverse();
  Transform& t = b.rb->transform();
  t.SetPosition(FromBt(objectPose.getOrigin()));
  t.SetRotation(FromBt(objectPose.getRotation()).Normalized());
  if (t.Parent()) {
    PoseOf(t, b.writtenPosition, b.writtenRotation);
  } else {
    b.writtenPosition = t.localPosition;
    b.writtenRotation = t.localRotation;
  }
  b.written = true;
  // What was written is the Transform's pose now (unless a NaN never equals itself).
  if (b.writtenPosition == b.writtenPosition && b.writtenRotation == b.writtenRotation) {
    b.watch.Take(t);
  } else {
    b.watch.Forget();
  }
  UpdateTriggers(b);
}

void PhysicsImpl::TakePosesForQuery() {
  Sync();
  if (posesTaken) return;
  TakeScriptMoves(false, staticsTaken);
  staticsTaken = true;
}

void PhysicsImpl::TakeStatic(ColliderState& c, bool atStepStart) {
  // An unchanged chain gives the pose already taken; only changed ones are worked out.
  if (c.body || !c.object) return;
  if (atStepStart && c.watch.sameAtStep == step) return;
  if (c.watch.Same(*c.transform)) return;
  Vector3 p;
  Quaternion q;
  PoseOf(*c.transform, p, q);
  if (!(p == c.lastPosition && q == c.lastRotation)) {
    c.lastPosition = p;
    c.lastRotation = q;
    c.object->setWorldTransform(ToBt(p, q) * c.shapeOffset);
    world.updateSingleAabb(c.object.get());
    if (!c.mover) {
      c.mover = true;
      c.object->forceActivationState(ACTIVE_TAG);
      auto at = std::lower_bound(movers.begin(), movers.end(), c.id,
                                 [](const ColliderState* m, uint64_t id) { return m->id < id; });
      movers.insert(at, &c);
    }
  }
  if (p == c.lastPosition && q == c.lastRotation) {
    c.watch.Take(*c.transform);
    c.scaleMatchesKey = AbsScale(c.transform->LossyScale()) == c.key.scale;
  } else {
    c.watch.Forget();  // NaN: never equal, so worked out every time as before
  }
}

void PhysicsImpl::TakeScriptMoves(bool withMoves, bool moversOnly, bool staticsSame) {
  // In the order of the colliders either way (movers are a subsequence of them).
  if (staticsSame) {
    // Nothing to take from the statics.
  } else if (moversOnly) {
    for (size_t i = 0; i < movers.size(); ++i) TakeStatic(*movers[i], false);
  } else {
    for (size_t i = 0; i < colliders.size(); ++i) TakeStatic(*colliders[i], withMoves);
  }
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    bool moving = withMoves && (b.movePosition || b.moveRotation);
    if (!moving && b.watch.Same(t)) {
      // Neither the body nor, below, any of its parts has moved since they were taken.
      bool partsSame = true;
      for (ColliderState* c : b.solids) {
        if (c && c->transform != &t && !c->watch.Same(*c->transform)) {
          partsSame = false;
          break;
        }
      }
      if (partsSame) continue;
    }
    Vector3 p;
    Quaternion q;
    PoseOf(t, p, q);
    const Vector3 seenPosition = p;
    const Quaternion seenRotation = q;
    bool moved = !b.written || !(p == b.writtenPosition) || !(q == b.writtenRotation);
    if (moving) {
      p = b.movePosition.value_or(p);
      q = b.moveRotation.value_or(q);
      moved = true;
      b.movePosition.reset();
      b.moveRotation.reset();
      if (rb.isKinematic) {
        // Travels there during the step; the Transform follows after it.
        b.body->setWorldTransform(ToBt(p, q) * b.principal);
        b.writtenPosition = p;
        b.writtenRotation = q;
        moved = false;
        b.pendingWrite = true;
      }
    }
    if (moved) {
      btTransform pose = ToBt(p, q) * b.principal;
      b.body->setWorldTransform(pose);
      if (!rb.isKinematic) {
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
        b.lockedPosition = pose.getOrigin();
        b.lockedRotation = pose.getRotation();
      }
      b.writtenPosition = p;
      b.writtenRotation = q;
      b.written = true;
    }
    if (b.written && seenPosition == b.writtenPosition && seenRotation == b.writtenRotation) {
      b.watch.Take(t);
    } else {
      b.watch.Forget();
    }
    // Parts of the body that scripts moved relative to it.
    bool changed = false;
    const Transform& root = t;
    btTransform inverse;
    bool haveInverse = false;
    for (ColliderState* c : b.solids) {
      if (!c || c->transform == &root) continue;
      if (c->watch.Same(*c->transform)) continue;  // the same chain gives the same relative pose
      btTransform local = RelativePose(*c->transform, root);
      if (!(local == c->localToBody)) {
        if (!haveInverse) {
          inverse = b.principal.inverse();
          haveInverse = true;
        }
        c->localToBody = local;
        b.compound->updateChildTransform(c->childIndex, inverse * local * c->shapeOffset, false);
        changed = true;
      }
      if (local == c->localToBody) {
        c->watch.Take(*c->transform);
      } else {
        c->watch.Forget();
      }
    }
    if (changed) {
      b.compound->recalculateLocalAabb();
      b.body->activate(true);
    }
    if (!moved && !changed) continue;
    // Queries before the step walk the broadphase too.
    world.updateSingleAabb(b.body.get());
    UpdateTriggers(b);
  }
}

// ---------------------------------------------------------------------------------------------
// Events

namespace {

struct RawPoint {
  PairKey key;
  ColliderState* first;
  ColliderState* second;
  bool touching;
  ContactPoint cp;  // from first's side
  Vector3 relative;
};

// Velocity of a body at a point before the step (kinematic bodies: during it).
btVector3 PointVelocity(const BodyState* b, const btVector3& p) {
  if (!b) return btVector3(0, 0, 0);
  if (b->rb->isKinematic) return b->body->getVelocityInLocalPoint(p - b->body->getCenterOfMassPosition());
  return b->preVelocity + b->preSpin.cross(p - b->preCenter);
}

std::vector<RawPoint>& RawPoints() {
  static std::vector<RawPoint> raw;
  return raw;
}

}  // namespace

void PhysicsImpl::CollectEvents(float) {
  std::vector<RawPoint>& raw = RawPoints();
  raw.clear();
  for (auto& b : bodies) b->touching = false;
  int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
    int n = man->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    bool trigger = IsTriggerObject(o0) || IsTriggerObject(o1);
    BodyState* b0 = TagOf(o0) && TagOf(o0)->kind == ObjectTag::Kind::Body ? TagOf(o0)->body : nullptr;
    BodyState* b1 = TagOf(o1) && TagOf(o1)->kind == ObjectTag::Kind::Body ? TagOf(o1)->body : nullptr;
    if (!trigger) {
      if (b0) b0->touching = true;
      if (b1) b1->touching = true;
    }
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& pt = man->getContactPoint(i);
      ColliderState* c0 = ColliderOf(o0, pt.m_index0);
      ColliderState* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || !c0->collider || !c1->collider) continue;
      bool swap = c1->id < c0->id;
      RawPoint r;
      r.key = {swap ? c1->id : c0->id, swap ? c0->id : c1->id, trigger};
      r.first = swap ? c1 : c0;
      r.second = swap ? c0 : c1;
      r.touching = pt.getDistance() <= kTouchDistance;
      if (!trigger) {
        btVector3 p = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        btVector3 normal = pt.m_normalWorldOnB;  // towards body 0
        if (swap) normal = -normal;
        r.cp.point = FromBt(p);
        r.cp.normal = FromBt(normal);
        r.cp.separation = pt.getDistance();
        r.cp.thisCollider = r.first->collider;
        r.cp.otherCollider = r.second->collider;
        BodyState* bf = swap ? b1 : b0;
        BodyState* bs = swap ? b0 : b1;
        r.relative = FromBt(PointVelocity(bs, p) - PointVelocity(bf, p));
      }
      raw.push_back(r);
    }
  }
  std::stable_sort(raw.begin(), raw.end(), [](const RawPoint& a, const RawPoint& b) { return a.key < b.key; });

  current.clear();
  for (const RawPoint& r : raw) {
    if (!current.empty() && current.back().key == r.key) {
      current.back().announced = current.back().announced || r.touching;  // reused as "touching"
      continue;
    }
    current.push_back({r.key, r.first, r.second, r.touching});
  }
  // Keep touching pairs and known pairs that are still near.
  auto known = [&](const PairKey& k) {
    return std::binary_search(pairs.begin(), pairs.end(), Pair{k}, [](const Pair& a, const Pair& b) { return a.key < b.key; });
  };
  std::erase_if(current, [&](const Pair& p) { return !p.announced && !known(p.key); });

  entered.clear();
  exited.clear();
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < current.size()) {
    if (j == current.size() || (i < pairs.size() && pairs[i].key < current[j].key)) {
      exited.push_back(pairs[i++]);
    } else if (i == pairs.size() || current[j].key < pairs[i].key) {
      current[j].announced = false;
      entered.push_back(current[j++]);
    } else {
      current[j].announced = pairs[i].announced;
      ++i;
      ++j;
    }
  }
  pairs.swap(current);
}

void PhysicsImpl::Dispatch() {
  auto findPair = [&](const PairKey& k) -> Pair* {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), k, [](const Pair& a, const PairKey& b) { return a.key < b; });
    return it != pairs.end() && it->key == k ? &*it : nullptr;
  };
  std::vector<RawPoint>& raw = RawPoints();
  // Exits of pairs that separated during the step (both colliders still registered).
  std::vector<Pair> exits;
  exits.swap(exited);
  for (const Pair& p : exits) {
    if (!p.key.trigger || !p.announced) continue;
    Collider* a = p.first->collider;
    Collider* b = p.second->collider;
    if (!a || !b) continue;
    if (ReceiverLive(a)) ForEachReceiver(*a, [&](Component& r) { r.OnTriggerExit(*b); });
    if (ReceiverLive(b) && p.second->collider) ForEachReceiver(*b, [&](Component& r) { r.OnTriggerExit(*a); });
  }
  std::vector<Pair> enters;
  enters.swap(entered);
  for (const Pair& e : enters) {
    Pair* p = findPair(e.key);
    if (!p || !p->first->collider || !p->second->collider) continue;
    Collider* a = p->first->collider;
    Collider* b = p->second->collider;
    if (!ReceiverLive(a) || !ReceiverLive(b)) continue;
    p->announced = true;
    if (e.key.trigger) {
      ForEachReceiver(*a, [&](Component& r) { r.OnTriggerEnter(*b); });
      if (ReceiverLive(b) && ReceiverLive(a)) ForEachReceiver(*b, [&](Component& r) { r.OnTriggerEnter(*a); });
      continue;
    }
    Collision fromA;
    auto lo = std::lower_bound(raw.begin(), raw.end(), e.key, [](const RawPoint& r, const PairKey& k) { return r.key < k; });
    for (auto it = lo; it != raw.end() && it->key == e.key; ++it) {
      if (!it->touching) continue;
      if (fromA.contacts.empty()) fromA.relativeVelocity = it->relative;
      fromA.contacts.push_back(it->cp);
    }
    Rigidbody* rbA = a->attachedRigidbody();
    Rigidbody* rbB = b->attachedRigidbody();
    fromA.collider = b;
    fromA.otherCollider = a;
    fromA.gameObject = &b->gameObject();
    fromA.rigidbody = rbB;
    Collision fromB;
    fromB.collider = a;
    fromB.otherCollider = b;
    fromB.gameObject = &a->gameObject();
    fromB.rigidbody = rbA;
    fromB.relativeVelocity = -fromA.relativeVelocity;
    fromB.contacts.reserve(fromA.contacts.size());
    for (ContactPoint cp : fromA.contacts) {
      cp.normal = -cp.normal;
      std::swap(cp.thisCollider, cp.otherCollider);
      fromB.contacts.push_back(cp);
    }
    ForEachReceiver(*a, [&](Component& r) { r.OnCollisionEnter(fromA); });
    if (ReceiverLive(b) && ReceiverLive(a)) ForEachReceiver(*b, [&](Component& r) { r.OnCollisionEnter(fromB); });
  }
}

void PhysicsImpl::ForgetPairsOf(ColliderState& c) {
  std::vector<Pair> leaving;
  std::erase_if(pairs, [&](const Pair& p) {
    if (p.first != &c && p.second != &c) return false;
    if (p.key.trigger && p.announced) leaving.push_back(p);
    return true;
  });
  std::erase_if(entered, [&](const Pair& p) { return p.first == &c || p.second == &c; });
  std::erase_if(exited, [&](const Pair& p) { return p.first == &c || p.second == &c; });
  for (const Pair& p : leaving) {
    ColliderState* other = p.first == &c ? p.second : p.first;
    if (!other->collider || !c.collider) continue;
    Collider& self = *c.collider;
    Collider& them = *other->collider;
    if (ReceiverLive(&them)) ForEachReceiver(them, [&](Component& r) { r.OnTriggerExit(self); });
    if (ReceiverLive(&self)) ForEachReceiver(self, [&](Component& r) { r.OnTriggerExit(them); });
  }
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::Gravity() const { return FromBt(impl_->gravity); }

void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->gravity = ToBt(g);
  impl_->world.setGravity(impl_->gravity);
  for (auto& b : impl_->bodies) b->body->activate(true);
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.State()) return;
  auto state = std::make_unique<ColliderState>();
  state->collider = &c;
  state->transform = &c.transform();
  state->shapeKind = ShapeClassOf(c);
  state->id = impl_->nextId++;
  c.SetState(state.get());
  impl_->colliders.push_back(std::move(state));
  impl_->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderState* s = c.State();
  if (!s) return;
  PhysicsImpl& im = *impl_;
  im.ForgetPairsOf(*s);
  s = c.State();
  if (!s) return;
  im.DetachFromBody(*s);
  im.RemoveObject(*s);
  s->collider = nullptr;
  c.SetState(nullptr);
  if (s->mover) std::erase(im.movers, s);
  auto it = std::find_if(im.colliders.begin(), im.colliders.end(), [&](auto& p) { return p.get() == s; });
  if (it == im.colliders.end()) return;
  // A body's compound may still point at the shape until it is rebuilt.
  im.graveyard.push_back(std::move(*it));
  im.colliders.erase(it);
  im.structureDirty = true;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.State()) return;
  PhysicsImpl& im = *impl_;
  auto b = std::make_unique<BodyState>();
  b->rb = &rb;
  b->id = im.nextId++;
  b->empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-6f), nullptr, b->empty.get(), btVector3(1, 1, 1));
  info.m_friction = 0.6f;
  b->body = std::make_unique<btRigidBody>(info);
  b->tag.kind = ObjectTag::Kind::Body;
  b->tag.body = b.get();
  b->body->setUserPointer(&b->tag);
  rb.SetState(b.get());
  im.bodies.push_back(std::move(b));
  // Colliders below it (and not below a nearer body) now move with it.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
    if (ColliderState* s = c->State()) s->dirty = true;
  }
  im.structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  BodyState* b = rb.State();
  if (!b) return;
  PhysicsImpl& im = *impl_;
  if (b->inWorld) im.world.removeRigidBody(b->body.get());
  for (ColliderState* t : b->triggers) im.RemoveObject(*t);
  for (auto& c : im.colliders) {
    if (c->body != b) continue;
    c->body = nullptr;
    c->childIndex = -1;
    c->dirty = true;
  }
  rb.SetState(nullptr);
  auto it = std::find_if(im.bodies.begin(), im.bodies.end(), [&](auto& p) { return p.get() == b; });
  if (it != im.bodies.end()) {
    (*it)->rb = nullptr;
    im.deadBodies.push_back(std::move(*it));
    im.bodies.erase(it);
  }
  im.structureDirty = true;
}

void PhysicsWorld::AddWheel(WheelCollider& w) {
  if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &w) == impl_->wheels.end()) impl_->wheels.push_back(&w);
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) { std::erase(impl_->wheels, &w); }

void PhysicsWorld::FixedStep(float dt) {
  PhysicsImpl& im = *impl_;
  im.deadBodies.clear();
  ++im.step;
  bool staticsSame = true;  // every static compared the same (none dirty)
  for (auto& c : im.colliders) {
    if (c->dirty) {
      staticsSame = false;
      continue;
    }
    bool moving = c->body && !c->body->rb->isKinematic;
    // A static whose chain is as it was keeps its scale, and its pose: TakeScriptMoves below
    // (no script runs in between) need not compare it again.
    bool same = !c->body && c->object && c->watch.Same(*c->transform);
    if (same) {
      c->watch.sameAtStep = im.step;
    } else if (!c->body && c->object) {
      staticsSame = false;
    }
    if (!KeyStillHolds(*c, moving, same && c->scaleMatchesKey)) {
      c->dirty = true;
      im.structureDirty = true;
    }
  }
  for (auto& b : im.bodies) im.ApplyBodyFields(*b);
  if (im.structureDirty) staticsSame = false;  // Sync may place statics anew
  im.Sync();
  im.graveyard.clear();
  im.TakeScriptMoves(true, false, staticsSame);
  im.posesTaken = true;

  for (WheelCollider* w : im.wheels) w->Simulate(dt);

  for (auto& bp : im.bodies) {
    BodyState& b = *bp;
    btRigidBody& body = *b.body;
    if (!b.rb->isKinematic) {
      if (!b.deltaV.isZero() || !b.deltaW.isZero()) {
        body.setLinearVelocity(body.getLinearVelocity() + b.deltaV * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() + b.deltaW * body.getAngularFactor());
        body.activate(true);
      }
    }
    b.stepDeltaV = b.steadyDeltaV * body.getLinearFactor();
    if (b.rb->useGravity && !b.rb->isKinematic) b.stepDeltaV += im.gravity * dt * body.getLinearFactor();
    b.deltaV.setZero();
    b.deltaW.setZero();
    b.steadyDeltaV.setZero();
    b.preVelocity = body.getLinearVelocity();
    b.preSpin = body.getAngularVelocity();
    b.preCenter = body.getCenterOfMassPosition();
  }

  im.world.getSolverInfo().m_restitutionVelocityThreshold = Physics::bounceThreshold;
  im.stepping = true;
  im.world.stepSimulation(dt, 0);
  im.stepping = false;

  for (auto& bp : im.bodies) im.ClampFastMotion(*bp);
  im.CollectEvents(dt);
  for (auto& bp : im.bodies) {
    BodyState& b = *bp;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (!b.inWorld) continue;
    if (rb.isKinematic) {
      if (b.pendingWrite) im.WriteBack(b);
      b.pendingWrite = false;
      continue;
    }
    if (!body.isActive()) continue;
    // Away from contacts, steady forces move the body by the mean of the velocities before
    // and after the step (exact for constant forces such as gravity); the integrator alone
    // would use the velocity after it and run half a step ahead.
    if (!b.touching && !b.stepDeltaV.isZero()) {
      btTransform pose = body.getWorldTransform();
      pose.setOrigin(pose.getOrigin() - b.stepDeltaV * (0.5f * dt));
      body.setWorldTransform(pose);
    }
    im.EnforceLocks(b);
    float linear = std::max(0.0f, 1.0f - rb.drag * dt);
    float angular = std::max(0.0f, 1.0f - rb.angularDrag * dt);
    btVector3 w = body.getAngularVelocity() * angular;
    if (rb.maxAngularVelocity >= 0 && w.length2() > rb.maxAngularVelocity * rb.maxAngularVelocity) {
      w *= rb.maxAngularVelocity / w.length();
    }
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(w);
    im.WriteBack(b);
  }
  im.posesTaken = false;
  im.staticsTaken = false;
  im.Dispatch();
}

}  // namespace zx
