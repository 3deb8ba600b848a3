/*
 * Carries out the object operations that involve its World: creation, adding components, switching
 * the active state, and also sends messages by name. The object holds the flags and the component
 * list; the world is told of each new component and handles activation for the whole tree below an
 * object.
 */
#include "platform/scene/game_object.h"

#include "platform/scene/world.h"

namespace zx {

// The name belongs to the base class, so it is set in the body and not in the initialiser list.
GameObject::GameObject(World& world, std::string n) : world_(&world), transform_(*this) { name = std::move(n); }

GameObject::~GameObject() = default;

// There must be a current world when this is called.
GameObject* GameObject::Create(std::string name, Transform* parent) {
  return World::Current()->CreateObject(std::move(name), parent);
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  Transform* parent = transform_.Parent();
  // Reads the parent's cached flag, so the parent must be up to date first. With activeSelf_ true
  // under an inactive parent, now is false, and an object that was already inactive needs no work.
  bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  if (now) {
    world_->ActivateTree(*this);
  } else {
    world_->DeactivateTree(*this);
  }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // The owner and the list entry are set before Attach, so the world receives a component that
  // already knows its object.
  c->owner_ = this;
  components_.push_back(std::move(component));
  world_->Attach(*c);
  return c;
}

int GameObject::SendMessage(std::string_view method, const MessageArg& arg) {
  if (!Alive()) return 0;
  int answered = 0;
  // By index: a receiver may add components while we walk.
  for (size_t i = 0; i < components_.size(); ++i) {
    // This pointer stays good if the vector grows during the call, since only the unique_ptrs
    // move. Components added by a receiver are reached in the same walk.
    Component* c = components_[i].get();
    if (!c->Alive()) continue;
    if (const MessageInfo* m = c->Type().FindMessage(method)) {
      m->call(*c, arg);
      ++answered;
    }
  }
  return answered;
}

}  // namespace zx
