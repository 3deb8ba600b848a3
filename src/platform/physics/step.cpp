// One fixed step: the check of every collider's shape key before it, and what runs after
// Bullet's: the swept clamp, axis locks and the pose written back to the Transform.

#include <algorithm>

#include "platform/physics/physics_world_internal.h"

namespace zx {

using namespace detail;

namespace {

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

}  // namespace zx
