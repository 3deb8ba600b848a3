// Takes in what scripts did to Transforms between steps: moved statics, bodies placed by hand,
// parts moved within their body, and the kinematic moves that belong to the step.

#include <algorithm>

#include "platform/physics/physics_world_internal.h"

namespace zx {

using namespace detail;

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

}  // namespace zx
