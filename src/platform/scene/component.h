#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/object.h"
#include "platform/scene/type_info.h"
#include "platform/time/routine.h"

namespace zx {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Anything attached to a game object. The engine calls the hooks in this order: Awake once,
// OnEnable, Start before the first Update, then every frame FixedUpdate (per fixed step),
// Update, LateUpdate; OnDisable when disabled or deactivated; OnDestroy last.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& Type() const { return StaticType(); }
  virtual std::unique_ptr<Component> Clone() const = 0;
  static void Describe(TypeBuilder<Component>& t);

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const;

  // Routines stop when the owner is destroyed or its object deactivated.
  RoutineRunner::Id StartRoutine(Routine routine);
  void StopRoutine(RoutineRunner::Id id) { routines_.Stop(id); }
  void StopAllRoutines() { routines_.StopAll(); }
  size_t RoutineCount() const { return routines_.Count(); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}

 protected:
  template <typename T>
  static std::unique_ptr<Component> CloneAs(const T& original) {
    return std::make_unique<T>(original);
  }

 private:
  friend class World;
  friend class GameObject;
  bool enabled_ = true;
  GameObject* owner_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool routinesListed_ = false;  // in the world's list of routine owners
  unsigned hooks_ = kAllHooks;   // the per-frame hooks its class overrides
  uint64_t order_ = 0;           // attach order in the world
  RoutineRunner routines_;
};

// Base of game behaviours.
class Behaviour : public Component {
  ZX_COMPONENT(Behaviour, Component)
};

}  // namespace zx
