#pragma once

// Private to the physics world's .cpp files: lookups and pose helpers they share.

#include <cmath>

#include "platform/physics/world_state.h"

namespace zx::detail {

inline ObjectTag* TagOf(const btCollisionObject* o) { return static_cast<ObjectTag*>(o->getUserPointer()); }

inline ColliderState* ColliderOf(const btCollisionObject* o, int index) {
  ObjectTag* tag = TagOf(o);
  if (!tag) return nullptr;
  if (tag->kind == ObjectTag::Kind::Standalone) return tag->collider;
  const auto& solids = tag->body->solids;
  if (solids.empty()) return nullptr;
  if (index < 0 || index >= static_cast<int>(solids.size())) index = 0;
  return solids[static_cast<size_t>(index)];
}

// World pose without scale.
inline void PoseOf(const Transform& t, Vector3& p, Quaternion& q) {
  p = t.Position();
  q = t.Rotation();
}

inline btTransform RelativePose(const Transform& t, const Transform& root) {
  if (&t == &root) return btTransform::getIdentity();
  Vector3 rp, tp;
  Quaternion rq, tq;
  PoseOf(root, rp, rq);
  PoseOf(t, tp, tq);
  Quaternion inv = rq.Inverse();
  return ToBt(inv * (tp - rp), inv * tq);
}

inline Vector3 AbsScale(const Vector3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// The shape class of a collider, found once: its dynamic type never changes.
int ShapeClassOf(const Collider& c);
ShapeKey KeyOf(const ColliderState& c, bool forMovingBody);

}  // namespace zx::detail
