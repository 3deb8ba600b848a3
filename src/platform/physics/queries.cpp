#include <algorithm>
#include <cmath>

#include "platform/physics/world_state.h"
#include "platform/scene/game_object.h"

namespace zx {

using namespace detail;

namespace {

constexpr float kMaxRayLength = 100000.0f;

ObjectTag* TagOf(const btCollisionObject* o) { return static_cast<ObjectTag*>(o->getUserPointer()); }

struct QueryFilter {
  int layerMask;
  bool hitTriggers;
  const Rigidbody* ignore;

  bool Object(const btBroadphaseProxy* proxy) const {
    if (proxy->m_collisionFilterGroup & kGroupNone) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    ObjectTag* tag = TagOf(o);
    if (!tag) return false;
    if (ignore && tag->body && tag->body->rb == ignore) return false;
    if (!hitTriggers && tag->kind == ObjectTag::Kind::Standalone && tag->collider->IsTrigger()) return false;
    return true;
  }
  bool Part(const ColliderState* c) const {
    return c && c->collider && ((1 << c->collider->gameObject().layer) & layerMask) != 0;
  }
};

RaycastHit MakeHit(const PhysicsImpl& im, const btCollisionObject* o, int index, const btVector3& from,
                   const btVector3& to, btScalar fraction, const btVector3& normal) {
  RaycastHit h;
  ColliderState* c = im.ColliderAt(o, index);
  h.point = FromBt(from.lerp(to, fraction));
  h.normal = FromBt(normal.fuzzyZero() ? btVector3(0, 0, 0) : normal.normalized());
  h.distance = (to - from).length() * fraction;
  h.collider = c->collider;
  h.rigidbody = c->body ? c->body->rb : nullptr;
  return h;
}

int ChildIndex(const btCollisionWorld::LocalRayResult& r) {
  return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorld) {
  return inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

bool StandaloneTag(const btCollisionObject* o) { return TagOf(o)->kind == ObjectTag::Kind::Standalone; }

struct ClosestRay : btCollisionWorld::RayResultCallback {
  const PhysicsImpl& im;
  QueryFilter filter;
  btVector3 from, to;
  const btCollisionObject* object = nullptr;
  int index = -1;
  btVector3 normal;
  ClosestRay(const PhysicsImpl& i, QueryFilter f, const btVector3& a, const btVector3& b)
      : im(i), filter(f), from(a), to(b) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = StandaloneTag(r.m_collisionObject) ? -1 : ChildIndex(r);
    if (!filter.Part(im.ColliderAt(r.m_collisionObject, child))) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    object = r.m_collisionObject;
    index = child;
    normal = WorldNormal(r, normalInWorldSpace);
    return r.m_hitFraction;
  }
};

struct AllRay : btCollisionWorld::RayResultCallback {
  const PhysicsImpl& im;
  QueryFilter filter;
  btVector3 from, to;
  std::vector<RaycastHit>& out;
  AllRay(const PhysicsImpl& i, QueryFilter f, const btVector3& a, const btVector3& b, std::vector<RaycastHit>& o)
      : im(i), filter(f), from(a), to(b), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = StandaloneTag(r.m_collisionObject) ? -1 : ChildIndex(r);
    if (!filter.Part(im.ColliderAt(r.m_collisionObject, child))) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    out.push_back(MakeHit(im, r.m_collisionObject, child, from, to, r.m_hitFraction, WorldNormal(r, normalInWorldSpace)));
    return m_closestHitFraction;
  }
};

struct SphereContacts : btCollisionWorld::ContactResultCallback {
  const PhysicsImpl& im;
  QueryFilter filter;
  const btCollisionObject* self;
  std::vector<Collider*>& out;
  SphereContacts(const PhysicsImpl& i, QueryFilter f, const btCollisionObject* s, std::vector<Collider*>& o)
      : im(i), filter(f), self(s), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 0) return 0;
    bool firstIsSelf = w0->getCollisionObject() == self;
    const btCollisionObject* o = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = firstIsSelf ? i1 : i0;
    ColliderState* c = im.ColliderAt(o, StandaloneTag(o) ? -1 : index);
    if (filter.Part(c) && std::find(out.begin(), out.end(), c->collider) == out.end()) out.push_back(c->collider);
    return 0;
  }
};

bool Ray(const Vector3& origin, const Vector3& direction, float maxDistance, btVector3& from, btVector3& to) {
  Vector3 d = direction.Normalized();
  if (d.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  float length = std::min(maxDistance, kMaxRayLength);
  from = ToBt(origin);
  to = ToBt(origin + d * length);
  return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, bool hitTriggers, const Rigidbody* ignore) {
  btVector3 from, to;
  if (!Ray(origin, direction, maxDistance, from, to)) return false;
  impl_->Sync();
  ClosestRay cb(*impl_, {layerMask, hitTriggers, ignore}, from, to);
  impl_->world.rayTest(from, to, cb);
  if (!cb.object) return false;
  hit = MakeHit(*impl_, cb.object, cb.index, from, to, cb.m_closestHitFraction, cb.normal);
  return true;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                             float maxDistance, int layerMask, bool hitTriggers) {
  hits.clear();
  btVector3 from, to;
  if (!Ray(origin, direction, maxDistance, from, to)) return 0;
  impl_->Sync();
  AllRay cb(*impl_, {layerMask, hitTriggers, nullptr}, from, to, hits);
  impl_->world.rayTest(from, to, cb);
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return static_cast<int>(hits.size());
}

int PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out, int layerMask,
                                bool hitTriggers) {
  out.clear();
  if (!(radius > 0)) return 0;
  impl_->Sync();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  SphereContacts cb(*impl_, {layerMask, hitTriggers, nullptr}, &probe, out);
  impl_->world.contactTest(&probe, cb);
  return static_cast<int>(out.size());
}

PhysicsWorld& Physics::Current() { return World::Current()->GetSystem<PhysicsWorld>(); }
Vector3 Physics::Gravity() { return Current().Gravity(); }
void Physics::SetGravity(const Vector3& g) { Current().SetGravity(g); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, bool hitTriggers) {
  return Current().Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      bool hitTriggers) {
  RaycastHit hit;
  return Current().Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, bool hitTriggers) {
  std::vector<RaycastHit> hits;
  Current().RaycastAll(origin, direction, hits, maxDistance, layerMask, hitTriggers);
  return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& centre, float radius, int layerMask, bool hitTriggers) {
  std::vector<Collider*> out;
  Current().OverlapSphere(centre, radius, out, layerMask, hitTriggers);
  return out;
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Transform* Collision::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

}  // namespace zx
