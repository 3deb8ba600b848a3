/*
 * Defines the scene object, which owns its components and one embedded transform. The hierarchy is
 * kept by the transforms, so searches through children and parents follow Transform links and
 * return to the objects through gameObject(). Typed component queries skip components whose
 * destruction was requested. The constructor is private: objects come from the world, through
 * Create or World::CreateObject.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/message.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

namespace zx {

class World;

class GameObject : public Object {
 public:
  ~GameObject() override;
  // Not copyable: the components have a single owner, and transform_ was constructed for this very
  // object.
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string tag = "Untagged";
  int layer = 0;

  // Made in the current world.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <typename T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
  }
  // Takes ownership of the component, which must not be null; the returned pointer does not own
  // it.
  Component* AddComponent(std::unique_ptr<Component> component);

  // dynamic_cast lets T be a base class, and the first living match in the order of adding wins.
  // The active state plays no part.
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->Alive()) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->Alive()) out.push_back(t);
    }
    return out;
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Also ends the search below this object, since nothing under an inactive object is active in
    // the hierarchy.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    // Starts with this object itself and looks at inactive ancestors too.
    for (const Transform* t = &transform_; t; t = t->Parent()) {
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }
  // Unlike the typed queries, this includes components already marked for destruction.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Calls the method of that name on every component of this object that answers it.
  // Returns how many did; an object without a receiver does nothing.
  int SendMessage(std::string_view method, const MessageArg& arg = {});

  bool Persistent() const { return persistent_; }
  int SceneId() const { return sceneId_; }

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string name);
  void RefreshActiveInHierarchy();

  // Appends to one vector throughout the recursion, which keeps the depth-first order.
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.Children()) child->gameObject().CollectInChildren(out, includeInactive);
  }

  World* world_;
  Transform transform_;
  // Growth moves the pointers and not the components, so raw Component pointers survive an add.
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  // Cached: the object's own switch combined with the state of its ancestors.
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  int sceneId_ = 0;
};

// Defined here because it needs the complete GameObject. The owner is set by
// GameObject::AddComponent, so a component can't call this from its constructor.
template <typename T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace zx
