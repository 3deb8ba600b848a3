// The world's own set-up and the component side: colliders, bodies and wheels come and go
// here; the step and the rest of the simulation live in the files beside this one.

#include <algorithm>

#include "platform/physics/physics_world_internal.h"
#include "platform/scene/game_object.h"

namespace zx {

using namespace detail;

namespace {

// Null for an object without a tag and for one whose tag names no body. The pair filter relies on
// a body's trigger objects naming that body here too.
BodyState* BodyOf(const btCollisionObject* o) {
  ObjectTag* tag = TagOf(o);
  return tag ? tag->body : nullptr;
}

// Friction and bounciness of each new contact from the two colliders' materials.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
  // The index picks the child within a body's compound, so two colliders of one body can bring
  // different materials into its contacts.
  ColliderState* a = ColliderOf(w0->getCollisionObject(), index0);
  ColliderState* b = ColliderOf(w1->getCollisionObject(), index1);
  // RemoveCollider clears the collider pointer before the state itself goes, so it is tested apart
  // from the state. A contact that stops here keeps the values Bullet computed.
  if (!a || !b || !a->collider || !b->collider) return false;
  const PhysicMaterial& ma = a->collider->material;
  const PhysicMaterial& mb = b->collider->material;
  cp.m_combinedFriction = CombinePhysicValues(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine);
  cp.m_combinedRestitution = CombinePhysicValues(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
  return true;
}

// Bullet drops its own group and mask test once a filter callback is set, so the test is repeated
// here. Both directions have to agree: a pair is refused if p0's group is in p1's mask but p1's
// group is not in p0's.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    BodyState* b0 = BodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    BodyState* b1 = BodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    // Without the null test, two objects that have no body would count as sharing one and never
    // meet.
    return !(b0 && b0 == b1);  // a body's own triggers do not meet it
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// PhysicsImpl

PhysicsImpl::PhysicsImpl() {
  world.setGravity(gravity);
  // Bullet then refreshes the bounds of active objects only, so code that moves an inactive object
  // has to update its bounds explicitly.
  world.setForceUpdateAllAabbs(false);
  // Penetration is always pushed out apart from the velocities, so a landing without a
  // bounce does not pop back up.
  world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
  // The pair cache keeps a bare pointer, so the filter is owned here and has to live as long as
  // pairs are being made.
  filter = std::make_unique<PairFilter>();
  world.getPairCache()->setOverlapFilterCallback(filter.get());
  world.getDispatchInfo().m_useContinuous = true;
  // This is a Bullet global shared by every world in the process. Bullet calls it only for
  // contacts in which an object carries the custom material callback flag.
  gContactAddedCallback = CombineMaterials;
}

// Components can outlive the simulation, so their pointers into this state are cleared. Bullet
// refers to its objects by bare pointer, so they leave its world while they still exist.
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

// For a body, an index outside its solids falls back to the first solid, and a body without solids
// gives null. A standalone object ignores the index.
ColliderState* PhysicsImpl::ColliderAt(const btCollisionObject* o, int childIndex) const {
  return ColliderOf(o, childIndex);
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsImpl>()) {}
// Defined here because unique_ptr needs the complete PhysicsImpl to delete it, and the header only
// declares it.
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::Gravity() const { return FromBt(impl_->gravity); }

void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->gravity = ToBt(g);
  impl_->world.setGravity(impl_->gravity);
  // A sleeping body would otherwise stay at rest although gravity has changed.
  for (auto& b : impl_->bodies) b->body->activate(true);
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.State()) return;
  auto state = std::make_unique<ColliderState>();
  state->collider = &c;
  state->transform = &c.transform();
  state->shapeKind = ShapeClassOf(c);
  // Colliders and bodies draw from one counter, so an id is unique across both and grows in order
  // of registration.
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
  // The call above may already have ended this registration, so the state is read afresh rather
  // than through the earlier pointer.
  s = c.State();
  if (!s) return;
  im.DetachFromBody(*s);
  im.RemoveObject(*s);
  s->collider = nullptr;
  c.SetState(nullptr);
  // The list holds bare pointers, so the entry has to go while the state still exists.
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
  // Bullet treats zero mass as static, so a mass of 0 or less becomes 1e-6. The empty shape lets
  // the body exist before it has a compound of colliders.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-6f), nullptr, b->empty.get(), btVector3(1, 1, 1));
  info.m_friction = 0.6f;
  b->body = std::make_unique<btRigidBody>(info);
  b->tag.kind = ObjectTag::Kind::Body;
  b->tag.body = b.get();
  // The tag sits inside the heap-allocated state, so its address stays valid when the unique_ptr
  // moves into the list.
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
  // The colliders outlive the body: they stay registered, unattached and dirty, ready to be placed
  // again.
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
    // Parked instead of freed, so a pointer to the state taken earlier stays valid; the null rb
    // marks the component as gone.
    im.deadBodies.push_back(std::move(*it));
    im.bodies.erase(it);
  }
  im.structureDirty = true;
}

void PhysicsWorld::AddWheel(WheelCollider& w) {
  if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &w) == impl_->wheels.end()) impl_->wheels.push_back(&w);
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) { std::erase(impl_->wheels, &w); }

}  // namespace zx
