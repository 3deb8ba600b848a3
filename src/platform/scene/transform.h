/*
 * Holds an object's place in the hierarchy: a local pose plus links to its parent and children.
 * Only local values are stored, so a change to a parent shows in its descendants at their next
 * read, with nothing to refresh. The price is that each world read walks the chain up to the root.
 * The links are plain pointers that own nothing; World holds the objects.
 */
#pragma once

#include <string_view>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace zx {

class GameObject;

// Position, rotation and scale relative to the parent. World values are derived on demand.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  // Parent and children point at this address, so a copy would not be linked into the tree.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // May be written directly; no cached world value depends on it.
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::One();

  GameObject& gameObject() const { return *owner_; }

  Vector3 Position() const;
  void SetPosition(const Vector3& world);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { localRotation = Quaternion::Euler(e); }
  Vector3 LossyScale() const;

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  // Applies rotation only, so length is kept; TransformVector also applies scale.
  Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return Rotation().Inverse() * world; }
  Vector3 TransformVector(const Vector3& local) const;
  Vector3 InverseTransformVector(const Vector3& world) const;

  // By default delta follows the object's own axes, in units not scaled by it.
  void Translate(const Vector3& delta, bool inWorldSpace = false);
  // Rotates by Euler angles about the local axes (or the world axes).
  void Rotate(const Vector3& euler, bool inWorldSpace = false);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3::Up());

  Transform* Parent() const { return parent_; }
  // Re-parents; with keepWorld the world pose stays as it was.
  void SetParent(Transform* parent, bool keepWorld = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // The index is not checked: i must be from 0 to ChildCount() - 1.
  Transform* Child(int i) const { return children_[static_cast<size_t>(i)]; }
  // This is the live list. Code that may re-parent children during a walk needs a copy, as
  // World::ActivateTree makes.
  const std::vector<Transform*>& Children() const { return children_; }
  // Finds a descendant by a slash-separated path of names ("Body/WheelFL").
  Transform* Find(std::string_view path) const;
  Transform* Root();
  bool IsChildOf(const Transform& other) const;
  int SiblingIndex() const;

 private:
  friend class World;
  Vector3 ToParent(const Vector3& p) const { return localRotation * Scale(localScale, p) + localPosition; }
  Vector3 FromParent(const Vector3& p) const;

  GameObject* owner_;
  // Null for a root.
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace zx
