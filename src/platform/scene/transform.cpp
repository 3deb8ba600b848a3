/*
 * Computes world poses by walking up the parent chain and turns world values back into local ones.
 * Points going up are scaled, rotated and moved at each level; the inverse functions start at the
 * root and undo those steps in reverse order. The setters store only local values, so they depend
 * on the parent's pose at the time of the call. SetParent keeps both sides of the parent and child
 * links in step.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace zx {

namespace {
// A zero scale has no inverse; 0 keeps infinities and NaN out of the results, and the flattened
// axis reads as 0.
float SafeInverse(float s) { return s == 0.0f ? 0.0f : 1.0f / s; }
}  // namespace

// With localPosition (10, 0, 0), no rotation and scale 2, the point (14, 0, 0) becomes (4, 0, 0)
// and then (2, 0, 0).
Vector3 Transform::FromParent(const Vector3& p) const {
  Vector3 local = localRotation.Inverse() * (p - localPosition);
  return {local.x * SafeInverse(localScale.x), local.y * SafeInverse(localScale.y),
          local.z * SafeInverse(localScale.z)};
}

Vector3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(const Vector3& world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
  // Normalized so that rounding errors do not build up over repeated turns.
  localRotation = parent_ ? (parent_->Rotation().Inverse() * world).Normalized() : world.Normalized();
}

// Multiplies axis by axis and ignores rotations between the levels, so it is exact only when
// uneven scales are not combined with turns.
Vector3 Transform::LossyScale() const {
  return parent_ ? Scale(parent_->LossyScale(), localScale) : localScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 p = ToParent(local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return FromParent(parent_ ? parent_->InverseTransformPoint(world) : world);
}

// Like TransformPoint but without the positions, so it suits offsets and not places.
Vector3 Transform::TransformVector(const Vector3& local) const {
  Vector3 v = localRotation * Scale(localScale, local);
  return parent_ ? parent_->TransformVector(v) : v;
}

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
  Vector3 v = parent_ ? parent_->InverseTransformVector(world) : world;
  v = localRotation.Inverse() * v;
  return {v.x * SafeInverse(localScale.x), v.y * SafeInverse(localScale.y), v.z * SafeInverse(localScale.z)};
}

void Transform::Translate(const Vector3& delta, bool inWorldSpace) {
  SetPosition(Position() + (inWorldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& euler, bool inWorldSpace) {
  Quaternion q = Quaternion::Euler(euler);
  if (inWorldSpace) {
    // A world turn is multiplied on the left, a local one on the right.
    SetRotation(q * Rotation());
  } else {
    localRotation = (localRotation * q).Normalized();
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + q * (Position() - point));
  SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
  Vector3 dir = worldPoint - Position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  // Refusing itself and its own descendants keeps the tree free of cycles, which the upward walks
  // need in order to end.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  // Read before parent_ changes, since world values are derived through it.
  Vector3 pos = Position();
  Quaternion rot = Rotation();
  Vector3 scale = LossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  owner_->world().HierarchyChanged();
  if (keepWorld) {
    SetPosition(pos);
    SetRotation(rot);
    Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::One();
    // World scale 6 under a parent of scale 2 gives a local scale of 3.
    localScale = {scale.x * SafeInverse(ps.x), scale.y * SafeInverse(ps.y), scale.z * SafeInverse(ps.z)};
  }
  owner_->RefreshActiveInHierarchy();
}

// An empty path returns this transform. Each name takes the first living child that matches, with
// no return to a later sibling of the same name.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "Body//WheelFL" equals "Body/WheelFL".
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at->parent_;
      if (!at) return nullptr;
      continue;
    }
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->owner_->name == part && c->owner_->Alive()) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

}  // namespace zx
