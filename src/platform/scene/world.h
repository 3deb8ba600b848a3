#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/game_object.h"

namespace zx {

class SceneManager;

// The engine services that take part in the frame. Each names itself with one of these
// (`static constexpr SystemKind kKind`); the order they run in is the table by World::Frame.
enum class SystemKind { Physics, Interface, Navigation, Particles, Tweens, Audio };

// An engine service that takes part in the frame (physics, tweens, UI, audio...).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // After every behaviour's FixedUpdate, once per fixed step.
  virtual void FixedStep(float /*dt*/) {}
  // After the fixed steps, before Update, once per frame (pointer events reach behaviours here).
  virtual void BeforeUpdate() {}
  // After LateUpdate, once per frame.
  virtual void AfterLateUpdate() {}
};

// All objects of the running game and the frame that drives them. One world is current at a
// time; the statics of the engine (Find, Instantiate, Destroy) work on it.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();

  GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Deep copy of an object with its children and component fields; references inside the
  // copied hierarchy point at the copies.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  // Takes effect at the end of the frame (or after `delay` seconds of game time).
  void Destroy(Object* object, float delay = 0.0f);
  void DestroyImmediate(GameObject* object);
  void DontDestroyOnLoad(GameObject* object);

  // Active objects only. A name with slashes is a path from a root object.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <typename T>
  T* FindObjectOfType() const {
    for (Component* c : components_) {
      if (auto* t = dynamic_cast<T*>(c); t && c->Alive() && c->gameObject().ActiveInHierarchy()) return t;
    }
    return nullptr;
  }
  // Kept per type while the hierarchy stays the same: systems and the renderer ask every frame.
  template <typename T>
  std::vector<T*> FindObjectsOfType() const {
    FoundOfType& found = foundOfType_[typeid(T)];
    if (found.revision != hierarchyRevision_) {
      found.items.clear();
      for (Component* c : components_) {
        if (auto* t = dynamic_cast<T*>(c); t && c->Alive() && c->gameObject().ActiveInHierarchy()) {
          found.items.push_back(t);
        }
      }
      found.revision = hierarchyRevision_;
    }
    std::vector<T*> out;
    out.reserve(found.items.size());
    for (void* t : found.items) out.push_back(static_cast<T*>(t));
    return out;
  }
  std::vector<GameObject*> RootObjects() const;
  size_t ObjectCount() const { return objects_.size(); }

  // Changes whenever what GetComponent(s)InChildren could find may change: objects made,
  // parented, activated or deactivated, components added, destruction requested or done.
  // (Not tags or names: those are plain fields.) A behaviour can keep what it found while
  // this stays the same.
  uint64_t HierarchyRevision() const { return hierarchyRevision_; }
  void HierarchyChanged() { ++hierarchyRevision_; }

  // One whole frame, in the order written out by its definition.
  void Frame(float unscaledDelta);
  static constexpr int kMaxFixedStepsPerFrame = 8;

  template <typename S>
  S& GetSystem() {
    auto it = systems_.find(typeid(S));
    if (it != systems_.end()) return static_cast<S&>(*it->second);
    auto system = std::make_unique<S>();
    S& ref = *system;
    AddSystem(typeid(S), S::kKind, std::move(system));
    return ref;
  }
  template <typename S>
  S* FindSystem() const {
    auto it = systems_.find(typeid(S));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  SceneManager& Scenes() { return *scenes_; }

  // While staging, added components wait for Awake until FinishStaging.
  void BeginStaging() { ++staging_; }
  void FinishStaging(const std::vector<GameObject*>& roots);
  bool Staging() const { return staging_ > 0; }

  // Destroys now every object that does not persist across scene loads, except those of the
  // scene `keepSceneId` (the one replacing them).
  void ClearScene(int keepSceneId = -1);
  int CurrentSceneId() const { return sceneId_; }
  void SetCurrentSceneId(int id) { sceneId_ = id; }
  // A new scene's fixed steps start in step with its first frame, so what happens in it does not
  // hang on how many frames the load before it took.
  void ResetFixedStepPhase() { accumulator_ = 0; }

  // Frame driver hooks for the engine's own loop.
  std::function<void()> onEndOfFrame;

 private:
  friend class GameObject;
  friend class Component;

  void AddSystem(std::type_index type, SystemKind kind, std::unique_ptr<WorldSystem> system);
  void Attach(Component& c);
  // Takes the component out of every walk (its slots become null until the next Collect).
  void Unlist(Component& c);
  // A component that holds routines joins the routine walk, in attach order.
  void ListRoutines(Component& c);
  void AwakeAndEnable(Component& c);
  void ActivateTree(GameObject& root);
  void DeactivateTree(GameObject& root);
  void RunStarts();
  void RunFixedStep();
  template <typename Fn>
  void ForEachLive(std::vector<Component*>& list, Fn&& fn);
  void TickRoutines();
  void ProcessDelayedDestroys();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void Collect();
  GameObject* CloneTree(const GameObject& original, Transform* parent, ObjectRemap& map,
                        std::vector<GameObject*>& made);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  // The components whose class overrides each hook, in attach order (a subsequence of
  // components_), so a frame does not walk the many that have nothing to do.
  std::vector<Component*> updaters_;
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> lateUpdaters_;
  // Components that have held routines, by attach order; a destroyed one leaves a null owner.
  struct RoutineOwner {
    uint64_t order;
    Component* owner;
  };
  std::vector<RoutineOwner> routineOwners_;
  size_t routineCursor_ = 0;
  bool tickingRoutines_ = false;
  int walking_ = 0;  // inside a walk of the lists above: Collect leaves them as they are
  bool unlisted_ = false;
  // Something may have become ready to start (woken, enabled, activated) since the last start
  // pass: without it the pass has nothing to do and is skipped.
  bool startsPending_ = true;
  uint64_t nextOrder_ = 1;
  uint64_t hierarchyRevision_ = 1;
  struct FoundOfType {
    uint64_t revision = 0;
    std::vector<void*> items;  // each a T* of its type
  };
  mutable std::unordered_map<std::type_index, FoundOfType> foundOfType_;
  std::vector<Ref<Component>> unstarted_;  // the start pass walks only these
  struct Delayed { std::shared_ptr<ObjectLife> life; double at; };
  std::vector<Delayed> delayed_;
  // Handles, not pointers: one destruction can take others in the list with it (a parent its
  // children, an object its components) before the walk reaches them.
  std::vector<std::shared_ptr<ObjectLife>> doomedObjects_;
  std::vector<std::shared_ptr<ObjectLife>> doomedComponents_;
  int destroyingNow_ = 0;  // inside DestroyNow: further immediate destruction waits for Collect
  std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
  struct RunningSystem {
    int rank;  // its row in the frame's table
    WorldSystem* system;
  };
  std::vector<RunningSystem> orderedSystems_;
  std::unique_ptr<SceneManager> scenes_;
  double accumulator_ = 0;
  int staging_ = 0;
  int sceneId_ = 1;
  World* previous_ = nullptr;
};

// Shorthands on the current world.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
void Destroy(Object* object, float delay = 0.0f);
void DontDestroyOnLoad(GameObject* object);

}  // namespace zx
