#include "platform/scene/world.h"

#include <algorithm>

#include "platform/scene/scene_manager.h"
#include "platform/time/time.h"

namespace zx {

namespace {
World*& CurrentWorld() {
  static World* current = nullptr;
  return current;
}

void MarkDestroying(GameObject& o) {
  o.world().HierarchyChanged();
  o.Life()->destroying = true;
  for (auto& c : o.Components()) c->Life()->destroying = true;
  for (Transform* child : o.transform().Children()) MarkDestroying(child->gameObject());
}

void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().Children()) CollectTree(child->gameObject(), out);
}
}  // namespace

World::World() : scenes_(std::make_unique<SceneManager>(*this)) {
  previous_ = CurrentWorld();
  CurrentWorld() = this;
  Time::Reset();
}

World::~World() {
  CurrentWorld() = this;
  std::vector<std::shared_ptr<ObjectLife>> roots;
  for (GameObject* root : RootObjects()) roots.push_back(root->Life());
  for (auto& life : roots) {
    if (life->object) DestroyNow(static_cast<GameObject&>(*life->object));
  }
  Collect();
  objects_.clear();
  scenes_.reset();
  orderedSystems_.clear();
  systems_.clear();
  CurrentWorld() = previous_;
}

World* World::Current() { return CurrentWorld(); }

GameObject* World::CreateObject(std::string name, Transform* parent) {
  HierarchyChanged();
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  GameObject* o = objects_.back().get();
  o->sceneId_ = sceneId_;
  if (parent) {
    o->transform_.SetParent(parent, false);
    o->sceneId_ = parent->gameObject().sceneId_;
  }
  return o;
}

void World::Attach(Component& c) {
  HierarchyChanged();
  c.order_ = nextOrder_++;
  const TypeInfo& type = c.Type();
  c.hooks_ = type.CppType() && *type.CppType() == typeid(c) ? type.Hooks() : unsigned(kAllHooks);
  components_.push_back(&c);
  if (c.hooks_ & kHookUpdate) updaters_.push_back(&c);
  if (c.hooks_ & kHookFixedUpdate) fixedUpdaters_.push_back(&c);
  if (c.hooks_ & kHookLateUpdate) lateUpdaters_.push_back(&c);
  if (!c.routines_.Empty()) ListRoutines(c);
  unstarted_.push_back(&c);
  startsPending_ = true;
  if (!staging_ && c.owner_->ActiveInHierarchy()) AwakeAndEnable(c);
}

void World::Unlist(Component& c) {
  unlisted_ = true;
  auto clear = [&](std::vector<Component*>& list) {
    auto it = std::find(list.begin(), list.end(), &c);
    if (it != list.end()) *it = nullptr;
  };
  clear(components_);
  if (c.hooks_ & kHookUpdate) clear(updaters_);
  if (c.hooks_ & kHookFixedUpdate) clear(fixedUpdaters_);
  if (c.hooks_ & kHookLateUpdate) clear(lateUpdaters_);
  if (c.routinesListed_) {
    auto it = std::lower_bound(routineOwners_.begin(), routineOwners_.end(), c.order_,
                               [](const RoutineOwner& r, uint64_t order) { return r.order < order; });
    if (it != routineOwners_.end() && it->order == c.order_) it->owner = nullptr;
    c.routinesListed_ = false;
  }
}

void World::ListRoutines(Component& c) {
  if (c.routinesListed_) return;
  c.routinesListed_ = true;
  auto it = std::lower_bound(routineOwners_.begin(), routineOwners_.end(), c.order_,
                             [](const RoutineOwner& r, uint64_t order) { return r.order < order; });
  size_t at = static_cast<size_t>(it - routineOwners_.begin());
  routineOwners_.insert(it, {c.order_, &c});
  // One that joins behind the walk's position waits for the next frame, as it would have
  // in a walk over every component.
  if (tickingRoutines_ && at <= routineCursor_) ++routineCursor_;
}

void World::AwakeAndEnable(Component& c) {
  if (!c.Alive()) return;
  startsPending_ = true;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  if (c.enabled_ && !c.enableCalled_ && c.owner_->ActiveInHierarchy() && c.Alive()) {
    c.enableCalled_ = true;
    c.OnEnable();
  }
}

void World::ActivateTree(GameObject& root) {
  HierarchyChanged();
  startsPending_ = true;
  root.activeInHierarchy_ = true;
  if (!staging_) {
    for (size_t i = 0; i < root.components_.size(); ++i) AwakeAndEnable(*root.components_[i]);
  }
  for (Transform* child : std::vector<Transform*>(root.transform_.Children())) {
    GameObject& g = child->gameObject();
    if (g.activeSelf_ && !g.activeInHierarchy_) ActivateTree(g);
  }
}

void World::DeactivateTree(GameObject& root) {
  HierarchyChanged();
  root.activeInHierarchy_ = false;
  for (size_t i = 0; i < root.components_.size(); ++i) {
    Component& c = *root.components_[i];
    c.routines_.StopAll();
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      c.OnDisable();
    }
  }
  for (Transform* child : std::vector<Transform*>(root.transform_.Children())) {
    GameObject& g = child->gameObject();
    if (g.activeInHierarchy_) DeactivateTree(g);
  }
}

void World::FinishStaging(const std::vector<GameObject*>& roots) {
  if (staging_ > 0) --staging_;
  if (staging_ > 0) return;
  for (GameObject* root : roots) {
    std::vector<GameObject*> tree;
    CollectTree(*root, tree);
    for (GameObject* o : tree) {
      if (!o->ActiveInHierarchy()) continue;
      for (size_t i = 0; i < o->components_.size(); ++i) AwakeAndEnable(*o->components_[i]);
    }
  }
}

GameObject* World::CloneTree(const GameObject& original, Transform* parent, ObjectRemap& map,
                             std::vector<GameObject*>& made) {
  GameObject* copy = CreateObject(original.name, parent);
  copy->tag = original.tag;
  copy->layer = original.layer;
  copy->activeSelf_ = original.activeSelf_;
  copy->activeInHierarchy_ = original.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  copy->transform_.localPosition = original.transform_.localPosition;
  copy->transform_.localRotation = original.transform_.localRotation;
  copy->transform_.localScale = original.transform_.localScale;
  map[&original] = copy;
  made.push_back(copy);
  ++staging_;
  for (auto& c : original.components_) {
    if (!c->Alive()) continue;
    Component* cc = copy->AddComponent(c->Clone());
    map[c.get()] = cc;
  }
  --staging_;
  for (Transform* child : original.transform_.Children()) {
    if (child->gameObject().Alive()) CloneTree(child->gameObject(), &copy->transform_, map, made);
  }
  return copy;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  ObjectRemap map;
  std::vector<GameObject*> made;
  GameObject* copy = CloneTree(original, parent, map, made);
  copy->name = original.name + "(Clone)";
  if (!parent) {
    copy->transform_.localPosition = original.transform_.Position();
    copy->transform_.localRotation = original.transform_.Rotation();
    copy->transform_.localScale = original.transform_.LossyScale();
  }
  for (GameObject* o : made) {
    for (auto& c : o->components_) {
      for (const FieldInfo* f : c->Type().AllFields()) {
        if (f->remap) f->remap(*c, map);
      }
    }
  }
  if (!staging_) {
    for (GameObject* o : made) {
      if (!o->ActiveInHierarchy()) continue;
      for (size_t i = 0; i < o->components_.size(); ++i) AwakeAndEnable(*o->components_[i]);
    }
  }
  return copy;
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  BeginStaging();
  GameObject* copy = Instantiate(original, parent);
  copy->transform_.SetPosition(position);
  copy->transform_.SetRotation(rotation);
  FinishStaging({copy});
  return copy;
}

void World::Destroy(Object* object, float delay) {
  if (!object || !object->Alive()) return;
  if (delay > 0.0f) {
    delayed_.push_back({object->Life(), Time::Now() + static_cast<double>(delay)});
    return;
  }
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    MarkDestroying(*g);
    doomedObjects_.push_back(g->Life());
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    HierarchyChanged();
    c->Life()->destroying = true;
    doomedComponents_.push_back(c->Life());
  }
}

void World::DestroyImmediate(GameObject* object) {
  if (!object) return;
  MarkDestroying(*object);
  if (destroyingNow_ > 0) {
    // Asked from a hook of something being destroyed: the pass that is running takes it.
    doomedObjects_.push_back(object->Life());
    return;
  }
  DestroyNow(*object);
  Collect();
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Transform* root = object->transform_.Root();
  std::vector<GameObject*> tree;
  CollectTree(root->gameObject(), tree);
  for (GameObject* o : tree) {
    o->persistent_ = true;
    o->sceneId_ = 0;
  }
}

void World::DestroyComponentNow(Component& c) {
  if (!c.owner_) return;
  HierarchyChanged();
  ++destroyingNow_;
  c.Life()->destroying = true;
  c.routines_.StopAll();
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    c.OnDisable();
  }
  if (c.awoken_) c.OnDestroy();
  Unlist(c);
  auto& list = c.owner_->components_;
  for (auto& up : list) {
    if (up.get() == &c) {
      up.reset();
      break;
    }
  }
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  --destroyingNow_;
}

// The hook walks go by index: a hook may add components to an object of the tree.
void World::DestroyNow(GameObject& object) {
  HierarchyChanged();
  ++destroyingNow_;
  std::vector<GameObject*> tree;
  CollectTree(object, tree);
  for (GameObject* o : tree) {
    o->Life()->destroying = true;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.Life()->destroying = true;
      c.routines_.StopAll();
      if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
      }
    }
  }
  for (GameObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_) c.OnDestroy();
    }
  }
  object.transform_.SetParent(nullptr, false);
  for (GameObject* o : tree) {
    for (auto& c : o->components_) Unlist(*c);
    o->components_.clear();
  }
  for (GameObject* o : tree) {
    for (auto& up : objects_) {
      if (up.get() == o) {
        up.reset();
        break;
      }
    }
  }
  --destroyingNow_;
}

void World::Collect() {
  while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
    auto comps = std::move(doomedComponents_);
    doomedComponents_.clear();
    for (auto& life : comps) {
      if (life->object) DestroyComponentNow(static_cast<Component&>(*life->object));
    }
    auto objs = std::move(doomedObjects_);
    doomedObjects_.clear();
    for (auto& life : objs) {
      if (life->object) DestroyNow(static_cast<GameObject&>(*life->object));
    }
  }
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  if (!unlisted_ || walking_ > 0) return;
  unlisted_ = false;
  for (auto* list : {&components_, &updaters_, &fixedUpdaters_, &lateUpdaters_}) {
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
  }
  std::erase_if(routineOwners_, [](const RoutineOwner& r) { return r.owner == nullptr; });
}

void World::ProcessDelayedDestroys() {
  double now = Time::Now();
  for (size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].at <= now) {
      Object* o = delayed_[i].life->object;
      delayed_.erase(delayed_.begin() + static_cast<long>(i));
      if (o) Destroy(o);
    } else {
      ++i;
    }
  }
}

void World::ClearScene(int keepSceneId) {
  for (GameObject* root : RootObjects()) {
    if (!root->persistent_ && root->sceneId_ != keepSceneId) {
      MarkDestroying(*root);
      doomedObjects_.push_back(root->Life());
    }
  }
  Collect();
}

GameObject* World::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  if (slash != std::string_view::npos) {
    for (GameObject* root : RootObjects()) {
      if (root->name != first || !root->ActiveInHierarchy()) continue;
      Transform* t = root->transform_.Find(path.substr(slash + 1));
      if (t && t->gameObject().ActiveInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  for (auto& o : objects_) {
    if (o && o->name == first && o->Alive() && o->ActiveInHierarchy()) return o.get();
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_) {
    if (o && o->tag == tag && o->Alive() && o->ActiveInHierarchy()) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_) {
    if (o && o->tag == tag && o->Alive() && o->ActiveInHierarchy()) out.push_back(o.get());
  }
  return out;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_) {
    if (o && !o->transform_.Parent() && o->Life()->object) out.push_back(o.get());
  }
  return out;
}

// By index: components added during the walk join the list (and are skipped: not started).
template <typename Fn>
void World::ForEachLive(std::vector<Component*>& list, Fn&& fn) {
  ++walking_;
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->started_ || !c->enabled_ || c->Life()->destroying || !c->owner_->activeInHierarchy_) continue;
    fn(*c);
  }
  --walking_;
}

// Routines step after Update, owner by owner in attach order.
void World::TickRoutines() {
  ++walking_;
  tickingRoutines_ = true;
  for (routineCursor_ = 0; routineCursor_ < routineOwners_.size(); ++routineCursor_) {
    Component* c = routineOwners_[routineCursor_].owner;
    if (c && !c->Life()->destroying && c->owner_->activeInHierarchy_) c->routines_.Tick();
  }
  tickingRoutines_ = false;
  --walking_;
}

// Components wait here until they are awake, enabled and active; Start may add more.
void World::RunStarts() {
  if (!startsPending_) return;
  startsPending_ = false;
  bool changed = false;
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i].Get();
    if (!c) {
      changed = true;
      continue;
    }
    if (c->started_ || !c->awoken_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    c->started_ = true;
    changed = true;
    c->Start();
  }
  if (!changed) return;
  std::erase_if(unstarted_, [](const Ref<Component>& r) { return !r || r->started_; });
}

void World::RunFixedStep() {
  Time::State& t = Time::Mutable();
  t.inFixedStep = true;
  t.fixedNow += t.fixedDeltaTime;
  ForEachLive(fixedUpdaters_, [](Component& c) { c.FixedUpdate(); });
  for (const RunningSystem& s : std::vector<RunningSystem>(orderedSystems_)) s.system->FixedStep(t.fixedDeltaTime);
  t.inFixedStep = false;
}

namespace {
// The systems' order within every phase of Frame.
constexpr SystemKind kFrameSystems[] = {
    SystemKind::Physics,    // fixed steps only
    SystemKind::Interface,  // pointers before Update, layout after LateUpdate
    SystemKind::Navigation,  // keys and gamepad move the focus once the pointers are routed
    SystemKind::Particles,  // after LateUpdate, with the scaled frame time
    SystemKind::Tweens,     // after LateUpdate
    SystemKind::Audio,      // after LateUpdate, once cameras and tweens have moved
};

constexpr bool ListedOnce(SystemKind kind) {
  int n = 0;
  for (SystemKind k : kFrameSystems) n += k == kind;
  return n == 1;
}
static_assert(ListedOnce(SystemKind::Physics) && ListedOnce(SystemKind::Interface) &&
              ListedOnce(SystemKind::Navigation) && ListedOnce(SystemKind::Particles) &&
              ListedOnce(SystemKind::Tweens) && ListedOnce(SystemKind::Audio));

int FrameRank(SystemKind kind) {
  auto it = std::find(std::begin(kFrameSystems), std::end(kFrameSystems), kind);
  return static_cast<int>(it - std::begin(kFrameSystems));
}
}  // namespace

void World::AddSystem(std::type_index type, SystemKind kind, std::unique_ptr<WorldSystem> system) {
  WorldSystem* raw = system.get();
  systems_.emplace(type, std::move(system));
  RunningSystem running{FrameRank(kind), raw};
  auto at = std::upper_bound(orderedSystems_.begin(), orderedSystems_.end(), running,
                             [](const RunningSystem& a, const RunningSystem& b) { return a.rank < b.rank; });
  orderedSystems_.insert(at, running);
}

// One frame, top to bottom:
//
//   starts           Start of what was woken, enabled or activated since the last pass; again
//                    after every fixed step and before Update, so what one phase made starts
//                    before the next
//   fixed steps      one per 0.02 s of scaled time built up, at most kMaxFixedStepsPerFrame:
//                    behaviours' FixedUpdate, then the systems' FixedStep (physics steps the
//                    bodies and then delivers contacts and triggers)
//   BeforeUpdate     systems: the interface routes pointers, so a press reaches Update in the
//                    frame it happens, then navigation moves the focus and presses by keys
//   Update           behaviours
//   routines         owner by owner, in attach order
//   LateUpdate       behaviours (cameras follow what Update moved)
//   AfterLateUpdate  systems: the interface lays out for drawing, particles and tweens advance,
//                    and audio last places the listener where the camera ended up
//   destruction      delayed destroys that fell due, then everything destroyed this frame
//   scene change     a requested load advances or replaces the scene
//   onEndOfFrame     the driver's hook
//
// Within a phase the systems run in the order of kFrameSystems. Around Frame, the application's
// loop (runtime/application.cpp) first reads input and lets the level session (the autopilot)
// act, and it draws one frame behind: after Frame it shows the picture drawn in the previous
// pass and only then draws this one, so a software rasteriser finishes a picture while the next
// frame steps.
void World::Frame(float unscaledDelta) {
  CurrentWorld() = this;
  Time::State& t = Time::Mutable();
  // Long stalls (a breakpoint, a slow load) must not turn into a burst of catch-up steps.
  float dt = std::clamp(unscaledDelta, 0.0f, 1.0f / 3.0f);
  t.frameCount += 1;
  t.unscaledDeltaTime = dt;
  t.deltaTime = dt * t.timeScale;
  t.realtime += dt;
  t.unscaledNow += dt;

  RunStarts();
  accumulator_ += t.deltaTime;
  int steps = 0;
  while (accumulator_ + 1e-9 >= t.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    RunFixedStep();
    accumulator_ -= t.fixedDeltaTime;
    ++steps;
    RunStarts();
  }
  if (steps == kMaxFixedStepsPerFrame) accumulator_ = std::min(accumulator_, double(t.fixedDeltaTime));
  t.now += t.deltaTime;

  RunStarts();
  // Over copies: a system may come into being inside another's pass (the first tween of a
  // button pressed there); it joins from the next pass.
  for (const RunningSystem& s : std::vector<RunningSystem>(orderedSystems_)) s.system->BeforeUpdate();
  ForEachLive(updaters_, [](Component& c) { c.Update(); });
  TickRoutines();
  ForEachLive(lateUpdaters_, [](Component& c) { c.LateUpdate(); });
  for (const RunningSystem& s : std::vector<RunningSystem>(orderedSystems_)) s.system->AfterLateUpdate();

  ProcessDelayedDestroys();
  Collect();
  scenes_->EndOfFrame();
  if (onEndOfFrame) onEndOfFrame();
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return World::Current()->Instantiate(original, parent);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  return World::Current()->Instantiate(original, position, rotation, parent);
}

void Destroy(Object* object, float delay) { World::Current()->Destroy(object, delay); }

void DontDestroyOnLoad(GameObject* object) { World::Current()->DontDestroyOnLoad(object); }

}  // namespace zx
