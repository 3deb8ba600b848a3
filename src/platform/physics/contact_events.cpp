// Trigger and collision pairs found after a step, and their enter and exit messages.

#include <algorithm>

#include "platform/physics/physics_world_internal.h"
#include "platform/scene/game_object.h"

namespace zx {

using namespace detail;

namespace {

// A new contact or overlap needs the shapes to actually touch; a known one lasts while the
// shapes stay within Bullet's contact breaking distance, so resting contacts do not flicker.
constexpr float kTouchDistance = 0.001f;

// Only a collider with its own collision object can count as a trigger; an object tagged as a body
// never does.
bool IsTriggerObject(const btCollisionObject* o) {
  ObjectTag* tag = TagOf(o);
  return tag && tag->kind == ObjectTag::Kind::Standalone && tag->collider && tag->collider->IsTrigger();
}

// Asked again before each round of messages, since an earlier handler may have destroyed or
// deactivated the collider.
bool ReceiverLive(const Collider* c) { return c && c->Alive() && c->gameObject().ActiveInHierarchy(); }

// Calls fn on every live, enabled component of the collider's object and, for a part of a
// body, of the body's object.
template <typename Fn>
void ForEachReceiver(Collider& c, Fn&& fn) {
  auto visit = [&](GameObject& g) {
    const auto& comps = g.Components();
    // Goes by index and reads the size on each pass, because a handler may add components and that
    // would invalidate iterators.
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* r = comps[i].get();
      if (r && r->Alive() && r->Enabled() && g.ActiveInHierarchy()) fn(*r);
    }
  };
  GameObject& own = c.gameObject();
  visit(own);
  Rigidbody* rb = c.attachedRigidbody();
  // The body's object is visited only when it differs from the collider's own, so no component
  // gets the same message twice.
  if (rb && &rb->gameObject() != &own) visit(rb->gameObject());
}

// One contact point, with first being the collider of the lower id, whichever order Bullet used.
// For trigger pairs only the key, the colliders and touching are filled in.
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
  // The solver has already changed the current velocities, so the impact speed has to come from
  // the saved ones. A velocity of (0, -5, 0) and a spin of (0, 0, 2) at offset (1, 0, 0) give (0,
  // -3, 0).
  return b->preVelocity + b->preSpin.cross(p - b->preCenter);
}

// Filled by CollectEvents and read by Dispatch for the contact details, so Dispatch has to run
// before the next collection clears it.
std::vector<RawPoint>& RawPoints() {
  static std::vector<RawPoint> raw;
  return raw;
}

}  // namespace

// Flattens Bullet's manifolds into points, sorts and merges them into one entry per collider pair,
// then compares that list with the previous step's to find what was entered and exited.
void PhysicsImpl::CollectEvents(float) {
  std::vector<RawPoint>& raw = RawPoints();
  raw.clear();
  for (auto& b : bodies) b->touching = false;
  int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
    int n = man->getNumContacts();
    // Bullet keeps a manifold while bounding boxes overlap, even when there are no contact points.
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
      // Orders the pair by id, so ids 7 and 3 always give the key (3, 7) and the pair is
      // recognised on the next step.
      bool swap = c1->id < c0->id;
      RawPoint r;
      r.key = {swap ? c1->id : c0->id, swap ? c0->id : c1->id, trigger};
      r.first = swap ? c1 : c0;
      r.second = swap ? c0 : c1;
      r.touching = pt.getDistance() <= kTouchDistance;
      if (!trigger) {
        btVector3 p = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        btVector3 normal = pt.m_normalWorldOnB;  // towards body 0
        // Bullet's normal points towards body 0; flipping it on a swap keeps it pointing towards
        // first.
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
  // Puts the points of a pair next to each other, as the merge and the search in Dispatch need.
  // Being stable, it keeps Bullet's order within a pair.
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
  // At a distance of 0.01 a new pair is dropped, but one known from the last step stays.
  std::erase_if(current, [&](const Pair& p) { return !p.announced && !known(p.key); });

  entered.clear();
  exited.clear();
  size_t i = 0, j = 0;
  // Walks two lists sorted by key. With A and B before and B and C now, A is exited, C is entered
  // and B carries on.
  while (i < pairs.size() || j < current.size()) {
    if (j == current.size() || (i < pairs.size() && pairs[i].key < current[j].key)) {
      exited.push_back(pairs[i++]);
    } else if (i == pairs.size() || current[j].key < pairs[i].key) {
      current[j].announced = false;
      entered.push_back(current[j++]);
    } else {
      // Puts back the flag's real meaning, whether an enter was sent, in place of the touching
      // value it held during the merge.
      current[j].announced = pairs[i].announced;
      ++i;
      ++j;
    }
  }
  pairs.swap(current);
}

void PhysicsImpl::Dispatch() {
  // Handlers can change pairs, so each entry is looked up by key again rather than kept by pointer
  // or index.
  auto findPair = [&](const PairKey& k) -> Pair* {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), k, [](const Pair& a, const PairKey& b) { return a.key < b; });
    return it != pairs.end() && it->key == k ? &*it : nullptr;
  };
  std::vector<RawPoint>& raw = RawPoints();
  // Exits of pairs that separated during the step (both colliders still registered).
  std::vector<Pair> exits;
  // Moved into a local because a handler may remove a collider, and ForgetPairsOf then erases from
  // these member lists during the loop.
  exits.swap(exited);
  for (const Pair& p : exits) {
    // Only trigger pairs get an exit message, and only if their enter was sent.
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
    // Skipping here leaves announced false, so no exit follows for an enter that was never sent.
    if (!ReceiverLive(a) || !ReceiverLive(b)) continue;
    // Set before any handler runs: if one disables a collider, ForgetPairsOf sees the flag and
    // sends the exit. The pointer p is not used after this.
    p->announced = true;
    if (e.key.trigger) {
      ForEachReceiver(*a, [&](Component& r) { r.OnTriggerEnter(*b); });
      if (ReceiverLive(b) && ReceiverLive(a)) ForEachReceiver(*b, [&](Component& r) { r.OnTriggerEnter(*a); });
      continue;
    }
    Collision fromA;
    // The points are sorted by key, so those of this pair form one run starting here.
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
    // The second side sees the same impact mirrored: relative velocity and normals change sign,
    // and the colliders of each point trade places.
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

// Drops each pair that involves the collider and then sends the exits still owed. It needs
// c.collider to be set still, or no exit goes out.
void PhysicsImpl::ForgetPairsOf(ColliderState& c) {
  std::vector<Pair> leaving;
  std::erase_if(pairs, [&](const Pair& p) {
    if (p.first != &c && p.second != &c) return false;
    if (p.key.trigger && p.announced) leaving.push_back(p);
    return true;
  });
  std::erase_if(entered, [&](const Pair& p) { return p.first == &c || p.second == &c; });
  // Pending enters and exits go as well, so a later Dispatch does not follow pointers to this
  // collider.
  std::erase_if(exited, [&](const Pair& p) { return p.first == &c || p.second == &c; });
  // Messages go out only after the lists are final, so a handler that comes back into this code
  // finds the pairs already gone.
  for (const Pair& p : leaving) {
    ColliderState* other = p.first == &c ? p.second : p.first;
    if (!other->collider || !c.collider) continue;
    Collider& self = *c.collider;
    Collider& them = *other->collider;
    if (ReceiverLive(&them)) ForEachReceiver(them, [&](Component& r) { r.OnTriggerExit(self); });
    if (ReceiverLive(&self)) ForEachReceiver(self, [&](Component& r) { r.OnTriggerExit(them); });
  }
}

}  // namespace zx
