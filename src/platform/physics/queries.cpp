/*
 * Answers ray and sphere queries against the colliders of the simulation. A ray is checked and cut
 * to length, then the broadphase offers candidate objects and each of their parts is tested,
 * either by closed formulas in the shape's own frame or by Bullet's narrow phase. Hits are kept as
 * fractions of the ray and become points, distances and components only at the end. Sphere queries
 * run a temporary probe through Bullet's contact test instead. Both kinds share one filter and
 * bring the simulation's poses up to date before they test.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/physics/world_state.h"
#include "platform/scene/game_object.h"

namespace zx {

using namespace detail;

namespace {

// The default distance is infinity, which would give an infinite end point and spoil the
// arithmetic after it. With this cap, such a ray from x = 0 along +x ends at x = 100000.
constexpr float kMaxRayLength = 100000.0f;

ObjectTag* TagOf(const btCollisionObject* o) { return static_cast<ObjectTag*>(o->getUserPointer()); }

// Filtering has two stages. Object() judges a whole broadphase object before its shapes are
// tested; Part() judges a single collider, because the colliders of one body can be on different
// layers.
struct QueryFilter {
  int layerMask;
  bool hitTriggers;
  const Rigidbody* ignore;

  bool Object(const btBroadphaseProxy* proxy) const {
    if (proxy->m_collisionFilterGroup & kGroupNone) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    ObjectTag* tag = TagOf(o);
    if (!tag) return false;
    // A trigger object whose tag names the ignored body is left out along with the body itself.
    if (ignore && tag->body && tag->body->rb == ignore) return false;
    if (!hitTriggers && tag->kind == ObjectTag::Kind::Standalone && tag->collider->IsTrigger()) return false;
    return true;
  }
  bool Part(const ColliderState* c) const {
    // Layer 3 gives the bit 8, so a mask of 12 lets it through and a mask of 4 does not.
    return c && c->collider && ((1 << c->collider->gameObject().layer) & layerMask) != 0;
  }
};

// The collider is not tested for null because a hit is recorded only for a part that passed the
// filter. The distance follows from the fraction: 0.2 of a ray 50 long is 10.
RaycastHit MakeHit(const PhysicsImpl& im, const btCollisionObject* o, int index, const btVector3& from,
                   const btVector3& to, btScalar fraction, const btVector3& normal) {
  RaycastHit h;
  ColliderState* c = im.ColliderAt(o, index);
  h.point = FromBt(from.lerp(to, fraction));
  // Normalizing a zero normal would divide by zero, so it is passed on as zero.
  h.normal = FromBt(normal.fuzzyZero() ? btVector3(0, 0, 0) : normal.normalized());
  h.distance = (to - from).length() * fraction;
  h.collider = c->collider;
  h.rigidbody = c->body ? c->body->rb : nullptr;
  return h;
}

bool StandaloneTag(const btCollisionObject* o) { return TagOf(o)->kind == ObjectTag::Kind::Standalone; }

// Double precision keeps millimetres on shapes kilometres long or kilometres away.
struct Vec {
  double x = 0, y = 0, z = 0;
  Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec operator*(double s) const { return {x * s, y * s, z * s}; }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double Dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
};

Vec ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The ray from `o` along `d` (t in [0, 1]) in a shape's own frame.
struct LocalRay {
  Vec o, d;
};

struct ShapeHit {
  double t = 0;
  Vec normal;  // in the shape's frame
};

// The dot products with the basis columns undo the rotation, which holds only for a pose without
// scale. For a box turned 90 degrees about z, column 0 is (0, 1, 0), so a world ray (0, 5, 0)
// becomes (5, 0, 0). Fractions along the ray are the same in both frames.
LocalRay ToLocal(const btTransform& pose, const btVector3& from, const btVector3& to) {
  const btMatrix3x3& m = pose.getBasis();
  Vec p = ToVec(from) - ToVec(pose.getOrigin());
  Vec d = ToVec(to) - ToVec(from);
  LocalRay r;
  for (int k = 0; k < 3; ++k) {
    Vec column{m[0][k], m[1][k], m[2][k]};
    (k == 0 ? r.o.x : (k == 1 ? r.o.y : r.o.z)) = column.Dot(p);
    (k == 0 ? r.d.x : (k == 1 ? r.d.y : r.d.z)) = column.Dot(d);
  }
  return r;
}

// Clips the ray by outward planes (n, d). A ray that starts inside finds nothing, as with
// Bullet's own convex casts.
std::optional<ShapeHit> ThroughPlanes(const LocalRay& r, const std::array<double, 4>* planes, size_t count) {
  // Both start values lie outside the ray's [0, 1]; an enter below 0 at the end means no entry
  // ahead of the start. For a box of half extent 1 and a ray from x = -5 with d = 10, the -x plane
  // gives enter 0.4 and the +x plane leave 0.6, so the hit is at x = -1.
  double enter = -1, leave = 2;
  Vec normal;
  for (size_t i = 0; i < count; ++i) {
    const auto& p = planes[i];
    Vec n{p[0], p[1], p[2]};
    double distance = n.Dot(r.o) + p[3];
    double speed = n.Dot(r.d);
    // A ray parallel to the plane never crosses it: outside it misses the whole shape, inside the
    // plane sets no limit. This also avoids dividing by zero.
    if (speed == 0) {
      if (distance > 0) return std::nullopt;
      continue;
    }
    double t = -distance / speed;
    // A convex shape is entered at the last inward crossing and left at the first outward one, so
    // the normal comes from the plane crossed inwards last.
    if (speed < 0 && t > enter) {
      enter = t;
      normal = n;
    }
    if (speed > 0) leave = std::min(leave, t);
  }
  if (enter < 0 || enter > 1 || enter > leave) return std::nullopt;
  return ShapeHit{enter, normal};
}

std::optional<ShapeHit> ThroughBox(const LocalRay& r, const btVector3& half) {
  std::array<std::array<double, 4>, 6> planes;
  for (int k = 0; k < 3; ++k) {
    // Planes are negative inside the box: for a half extent of 2 the pair on x is x - 2 and -x -
    // 2.
    planes[2 * k] = {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0, -double(half[k])};
    planes[2 * k + 1] = {k == 0 ? -1.0 : 0.0, k == 1 ? -1.0 : 0.0, k == 2 ? -1.0 : 0.0, -double(half[k])};
  }
  return ThroughPlanes(r, planes.data(), planes.size());
}

// Entry into the sphere of `radius` about `centre`; none from inside or behind.
std::optional<ShapeHit> ThroughSphere(const LocalRay& r, const Vec& centre, double radius) {
  Vec o = r.o - centre;
  // Solves a*t^2 + 2*b*t + c = 0, where the halved b removes the usual factor 4. From x = -5 with
  // d = 10 and radius 1: a = 100, b = -50, c = 24, disc = 100, so t = (50 - 10) / 100 = 0.4.
  double a = r.d.Dot(r.d), b = o.Dot(r.d), c = o.Dot(o) - radius * radius;
  double disc = b * b - a * c;
  // A negative c means the start is inside, a negative disc that the line misses, and a zero a
  // that the ray has no length.
  if (c < 0 || disc < 0 || a == 0) return std::nullopt;
  double t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1) return std::nullopt;
  // The hit point is one radius from the centre, so dividing by the radius gives a unit normal.
  return ShapeHit{t, (o + r.d * t) * (1 / radius)};
}

// On equal t the first argument wins, so a capsule's side is preferred where it meets a cap.
std::optional<ShapeHit> Nearer(std::optional<ShapeHit> a, std::optional<ShapeHit> b) {
  if (!a) return b;
  if (!b) return a;
  return a->t <= b->t ? a : b;
}

// A capsule along `axis`: its side, then its two caps.
std::optional<ShapeHit> ThroughCapsule(const LocalRay& r, int axis, double radius, double halfHeight) {
  double along = r.o[axis];
  Vec axial{axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
  Vec nearest = axial * std::clamp(along, -halfHeight, halfHeight);
  Vec off = r.o - nearest;
  // The caps' own inside tests are not enough. With radius 1 and half height 5, a ray from the
  // centre along the axis starts outside both cap spheres and would hit one from within the
  // capsule, at distance 4.
  if (off.Dot(off) < radius * radius) return std::nullopt;
  // Dropping the part along the axis reduces the side to a circle in the plane across it.
  Vec o = r.o - axial * along;
  Vec d = r.d - axial * r.d[axis];
  std::optional<ShapeHit> side;
  double a = d.Dot(d), b = o.Dot(d), c = o.Dot(o) - radius * radius;
  double disc = b * b - a * c;
  // A ray parallel to the axis has a = 0 and can only meet the caps.
  if (a > 0 && disc >= 0) {
    double t = (-b - std::sqrt(disc)) / a;
    double h = along + r.d[axis] * t;
    // The formula describes an endless cylinder, so a hit counts only between the cap centres.
    // With half height 2, one at h = 2.5 is left to the cap.
    if (t >= 0 && t <= 1 && std::fabs(h) <= halfHeight) side = ShapeHit{t, (o + d * t) * (1 / radius)};
  }
  // Each cap is tested as a full sphere. Its inner half lies within the side, so a ray from
  // outside reaches the true surface first and the nearer hit is the right one.
  side = Nearer(side, ThroughSphere(r, axial * halfHeight, radius));
  return Nearer(side, ThroughSphere(r, axial * -halfHeight, radius));
}

struct RayQuery;

// Bullet's own narrow phase, for one part.
struct ShapeResults : btCollisionWorld::RayResultCallback {
  RayQuery& query;
  const btCollisionObject* object;
  int child;
  btMatrix3x3 basis;
  ShapeResults(RayQuery& q, const btCollisionObject* o, int c, const btMatrix3x3& b, btScalar limit)
      : query(q), object(o), child(c), basis(b) {
    // Starting from the nearest hit so far lets Bullet skip whatever lies farther.
    m_closestHitFraction = limit;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

// Candidates from the broadphase, each part tested exactly where its shape allows.
struct RayQuery {
  struct Found {
    const btCollisionObject* object;
    int child;
    btScalar fraction;
    btVector3 normal;  // world
  };
  const PhysicsImpl& im;
  QueryFilter filter;
  btVector3 from, to;
  bool all;
  std::vector<Found> found;  // all: every hit; otherwise the nearest

  btScalar Limit() const { return all || found.empty() ? btScalar(1) : found.front().fraction; }

  void Add(const btCollisionObject* o, int child, btScalar fraction, const btVector3& normal) {
    if (all) {
      found.push_back({o, child, fraction, normal});
      return;
    }
    // A tie keeps the earlier hit. With nothing found yet the limit is 1, so a hit at the very end
    // of the ray does not count in this mode.
    if (fraction >= Limit()) return;
    found.assign(1, {o, child, fraction, normal});
  }

  void Object(const btCollisionObject* o) {
    ObjectTag* tag = TagOf(o);
    if (tag->kind == ObjectTag::Kind::Standalone) {
      if (filter.Part(tag->collider)) Part(o, -1, *tag->collider, *o->getCollisionShape(), o->getWorldTransform());
      return;
    }
    const BodyState& b = *tag->body;
    const btTransform& pose = o->getWorldTransform();
    // Entry i of solids and child i of the compound have to be the same collider. MakeHit later
    // turns the same index back into the collider.
    for (size_t i = 0; i < b.solids.size(); ++i) {
      const ColliderState* c = b.solids[i];
      if (!filter.Part(c)) continue;
      int child = static_cast<int>(i);
      Part(o, child, *c, *b.compound->getChildShape(child), pose * b.compound->getChildTransform(child));
    }
  }

  void Part(const btCollisionObject* o, int child, const ColliderState& c, const btCollisionShape& shape,
            const btTransform& pose) {
    // Triangle meshes, and flat hulls without faces of their own, go to Bullet.
    if (c.key.kind == 4 || (c.key.kind == 3 && c.hullPlanes.empty())) {
      ShapeResults results(*this, o, child, pose.getBasis(), Limit());
      // The part's own shape and world pose are passed, so Bullet tests this part alone and not
      // the whole compound.
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(o),
                                      &shape, pose, results);
      return;
    }
    // The local ray spans the full length, so its t serves directly as the hit fraction. Only the
    // normal has to be turned back into world axes.
    std::optional<ShapeHit> hit = Exact(c, shape, ToLocal(pose, from, to));
    if (!hit) return;
    btVector3 n(btScalar(hit->normal.x), btScalar(hit->normal.y), btScalar(hit->normal.z));
    Add(o, child, btScalar(hit->t), pose.getBasis() * n);
  }

  static std::optional<ShapeHit> Exact(const ColliderState& c, const btCollisionShape& shape, const LocalRay& r) {
    switch (c.key.kind) {
      case 0:
        // Bullet stores a box's half extents less the collision margin, so the margin is added
        // back for the full size.
        return ThroughBox(r, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
      case 1:
        return ThroughSphere(r, {}, static_cast<const btSphereShape&>(shape).getRadius());
      case 2: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        // Bullet's half height reaches to the centres of the caps, not their tips, which is what
        // ThroughCapsule expects.
        return ThroughCapsule(r, capsule.getUpAxis(), capsule.getRadius(), capsule.getHalfHeight());
      }
      default:
        // Part() has already sent kind 4, and kind 3 without planes, to Bullet.
        return ThroughPlanes(r, c.hullPlanes.data(), c.hullPlanes.size());
    }
  }
};

btScalar ShapeResults::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : basis * r.m_hitNormalLocal;
  query.Add(object, child, r.m_hitFraction, n);
  // Bullet clips the rest of its test by the returned fraction. When all hits are wanted it stays
  // at 1, so farther ones are still reported and one mesh can add several.
  if (!query.all) m_closestHitFraction = query.Limit();
  return m_closestHitFraction;
}

struct Candidates : btBroadphaseRayCallback {
  RayQuery& query;
  explicit Candidates(RayQuery& q) : query(q) {
    // Ray() has refused a zero direction, so this does not divide by zero. With a unit direction,
    // m_lambda_max below is the ray's length.
    btVector3 dir = (q.to - q.from).normalized();
    for (int k = 0; k < 3; ++k) {
      // An axis the ray does not move along gets a huge inverse in place of a division by zero.
      m_rayDirectionInverse[k] = dir[k] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[k];
      m_signs[k] = m_rayDirectionInverse[k] < 0;
    }
    m_lambda_max = dir.dot(q.to - q.from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // Candidates come in no order of distance, so a hit does not end the search; it only lowers
    // the limit for those that follow.
    if (query.filter.Object(proxy)) query.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

void Cast(PhysicsImpl& im, RayQuery& q) {
  // Has to come before the ray test, which works on the poses and bounds the simulation holds.
  im.TakePosesForQuery();
  Candidates candidates(q);
  im.broadphase.rayTest(q.from, q.to, candidates);
}

struct SphereContacts : btCollisionWorld::ContactResultCallback {
  const PhysicsImpl& im;
  QueryFilter filter;
  const btCollisionObject* self;
  std::vector<Collider*>& out;
  SphereContacts(const PhysicsImpl& i, QueryFilter f, const btCollisionObject* s, std::vector<Collider*>& o)
      : im(i), filter(f), self(s), out(o) {}
  // Replaces Bullet's group and mask test, so the probe needs no collision group of its own.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports close points that do not touch yet; a positive distance is such a gap.
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the pair in either order, so the probe has to be told from the object it
    // met.
    bool firstIsSelf = w0->getCollisionObject() == self;
    const btCollisionObject* o = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = firstIsSelf ? i1 : i0;
    ColliderState* c = im.ColliderAt(o, StandaloneTag(o) ? -1 : index);
    // One collider can give several contact points but is listed once.
    if (filter.Part(c) && std::find(out.begin(), out.end(), c->collider) == out.end()) out.push_back(c->collider);
    return 0;
  }
};

bool Ray(const Vector3& origin, const Vector3& direction, float maxDistance, btVector3& from, btVector3& to) {
  Vector3 d = direction.Normalized();
  // Written as a negation so that a NaN distance is refused together with zero and negative ones.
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
  RayQuery q{*impl_, {layerMask, hitTriggers, ignore}, from, to, false, {}};
  Cast(*impl_, q);
  // On a miss the caller's hit is left untouched.
  if (q.found.empty()) return false;
  const RayQuery::Found& f = q.found.front();
  hit = MakeHit(*impl_, f.object, f.child, from, to, f.fraction, f.normal);
  return true;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                             float maxDistance, int layerMask, bool hitTriggers) {
  hits.clear();
  btVector3 from, to;
  if (!Ray(origin, direction, maxDistance, from, to)) return 0;
  RayQuery q{*impl_, {layerMask, hitTriggers, nullptr}, from, to, true, {}};
  Cast(*impl_, q);
  for (const RayQuery::Found& f : q.found) hits.push_back(MakeHit(*impl_, f.object, f.child, from, to, f.fraction, f.normal));
  // Hits arrive in broadphase order. The stable sort keeps that order among equal distances.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return static_cast<int>(hits.size());
}

int PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out, int layerMask,
                                bool hitTriggers) {
  out.clear();
  if (!(radius > 0)) return 0;
  impl_->TakePosesForQuery();
  btSphereShape sphere(radius);
  // The probe is never added to the world, so it needs no removal and can live on the stack beside
  // its shape.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  SphereContacts cb(*impl_, {layerMask, hitTriggers, nullptr}, &probe, out);
  impl_->world.contactTest(&probe, cb);
  return static_cast<int>(out.size());
}

// There has to be a current world when one of the shorthands below is called.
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

// Looked up through the collider at the time of the call, so a hit kept for later needs its
// collider still alive.
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Transform* Collision::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

}  // namespace zx
