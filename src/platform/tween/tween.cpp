/*
 * Changes transforms, colours or plain values over time. A Tween function reads its goal from the
 * arguments and hands Start a begin function, which TweenSystem calls once the delay is over.
 * Begin captures the start values and returns the step, which AfterLateUpdate drives through
 * Advance with linear progress; any curve is applied inside the step. Replacing, stopping and
 * finishing set done, and such entries are erased after the walk over the list. Everything works
 * on the current world, so without one nothing starts.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "platform/tween/color_target.h"

namespace zx {

TweenArgs& TweenArgs::Ease(std::string_view name) {
  if (!EaseFromName(name, ease)) {
    log::Error("tween: unknown ease type '" + std::string(name) + "', using " + std::string(EnumName(kDefaultEase)));
    ease = kDefaultEase;
  }
  return *this;
}

TweenArgs& TweenArgs::OnComplete(GameObject* target, std::string message) {
  Ref<GameObject> ref(target);
  onComplete = [ref, message = std::move(message)] {
    if (GameObject* g = ref.Get()) g->SendMessage(message);
  };
  return *this;
}

namespace {

using Kind = TweenSystem::Kind;

TweenSystem* System() {
  World* w = World::Current();
  return w ? &w->GetSystem<TweenSystem>() : nullptr;
}

// Unclamped so that curves may overshoot: 0 to 10 with t at 1.1 gives 11.
Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, t); }

// Position in the tween's space: the local one, or the world one.
struct Place {
  bool local;
  Vector3 Get(Transform& t) const { return local ? t.localPosition : t.Position(); }
  void Set(Transform& t, const Vector3& v) const {
    if (local) {
      t.localPosition = v;
    } else {
      t.SetPosition(v);
    }
  }
};

// Callers read their goal out of args before moving it in here. Returns 0 without an object or a
// world; real ids start at 1.
TweenId Start(GameObject* obj, Kind kind, TweenArgs args,
              std::function<std::function<void(float)>(GameObject&, const TweenArgs&)> begin) {
  TweenSystem* sys = System();
  if (!obj || !sys) return 0;
  TweenSystem::Entry e;
  e.target = obj;
  e.kind = kind;
  e.args = std::move(args);
  Ref<GameObject> ref(obj);
  // Begin holds a Ref and its own copy of the arguments, because it runs later, when the entry may
  // have moved elsewhere in memory.
  e.begin = [ref, begin = std::move(begin), args = e.args]() -> std::function<void(float)> {
    GameObject* g = ref.Get();
    return g ? begin(*g, args) : std::function<void(float)>{};
  };
  return sys->Add(std::move(e));
}

std::vector<ColorTarget*> ColorTargets(GameObject& g, bool children) {
  std::vector<ColorTarget*> out;
  if (children) {
    for (Component* c : g.GetComponentsInChildren<Component>(true)) {
      if (auto* t = dynamic_cast<ColorTarget*>(c)) out.push_back(t);
    }
    return out;
  }
  for (ColorTarget* t : g.GetComponents<ColorTarget>()) out.push_back(t);
  return out;
}

// Small deterministic generator so a shake repeats from run to run.
float Jitter(uint32_t& state) {
  // Relies on unsigned wraparound. The upper 24 bits give a fraction in [0, 1), stretched to [-1,
  // 1): a shifted value of 2^23 gives 0.5 and so 0.
  state = state * 1664525u + 1013904223u;
  return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
}

}  // namespace

TweenId Tween::MoveTo(GameObject* obj, TweenArgs args) {
  Vector3 to = args.position.value_or(Vector3::Zero());
  return Start(obj, Kind::Move, std::move(args), [to](GameObject& g, const TweenArgs& a) {
    Place place{a.isLocal};
    Vector3 from = place.Get(g.transform());
    // The step keeps this raw pointer; Advance checks that the target still exists before each
    // step.
    Transform* t = &g.transform();
    EaseType ease = a.ease;
    return [=](float p) { place.Set(*t, Mix(from, to, Ease(ease, p))); };
  });
}

TweenId Tween::MoveFrom(GameObject* obj, TweenArgs args) {
  Vector3 from = args.position.value_or(Vector3::Zero());
  return Start(obj, Kind::Move, std::move(args), [from](GameObject& g, const TweenArgs& a) {
    Place place{a.isLocal};
    Vector3 to = place.Get(g.transform());
    Transform* t = &g.transform();
    EaseType ease = a.ease;
    // The goal must be read before this overwrites it. The jump waits for the delay to end, and
    // onStart already sees it.
    place.Set(*t, from);
    return [=](float p) { place.Set(*t, Mix(from, to, Ease(ease, p))); };
  });
}

TweenId Tween::MoveBy(GameObject* obj, TweenArgs args) {
  Vector3 by = args.amount.value_or(Vector3::Zero());
  return Start(obj, Kind::Move, std::move(args), [by](GameObject& g, const TweenArgs& a) {
    Transform* t = &g.transform();
    Vector3 from = t->localPosition;
    // A local amount is added along the parent's axes. Otherwise it follows the object's own axes:
    // turned into world space, then brought into the parent's space, because localPosition is what
    // the step writes.
    Vector3 delta = a.isLocal ? by : (t->Parent() ? t->Parent()->InverseTransformVector(t->TransformDirection(by)) : t->TransformDirection(by));
    EaseType ease = a.ease;
    return [=](float p) { t->localPosition = Mix(from, from + delta, Ease(ease, p)); };
  });
}

TweenId Tween::ScaleTo(GameObject* obj, TweenArgs args) {
  Vector3 to = args.scale.value_or(Vector3::One());
  return Start(obj, Kind::Scale, std::move(args), [to](GameObject& g, const TweenArgs& a) {
    Transform* t = &g.transform();
    Vector3 from = t->localScale;
    EaseType ease = a.ease;
    return [=](float p) { t->localScale = Mix(from, to, Ease(ease, p)); };
  });
}

TweenId Tween::ScaleFrom(GameObject* obj, TweenArgs args) {
  Vector3 from = args.scale.value_or(Vector3::One());
  return Start(obj, Kind::Scale, std::move(args), [from](GameObject& g, const TweenArgs& a) {
    Transform* t = &g.transform();
    Vector3 to = t->localScale;
    t->localScale = from;
    EaseType ease = a.ease;
    return [=](float p) { t->localScale = Mix(from, to, Ease(ease, p)); };
  });
}

TweenId Tween::RotateTo(GameObject* obj, TweenArgs args) {
  Vector3 to = args.rotation.value_or(Vector3::Zero());
  return Start(obj, Kind::Rotate, std::move(args), [to](GameObject& g, const TweenArgs& a) {
    Transform* t = &g.transform();
    bool local = a.isLocal;
    Vector3 from = local ? t->LocalEulerAngles() : t->EulerAngles();
    // Takes the shorter way on each axis: 350 to 10 degrees is a delta of +20, not -340.
    Vector3 delta{mathf::DeltaAngle(from.x, to.x), mathf::DeltaAngle(from.y, to.y), mathf::DeltaAngle(from.z, to.z)};
    EaseType ease = a.ease;
    return [=](float p) {
      Vector3 e = from + delta * Ease(ease, p);
      if (local) {
        t->SetLocalEulerAngles(e);
      } else {
        t->SetEulerAngles(e);
      }
    };
  });
}

TweenId Tween::RotateBy(GameObject* obj, TweenArgs args) {
  Vector3 by = args.amount.value_or(Vector3::Zero());
  return Start(obj, Kind::Rotate, std::move(args), [by](GameObject& g, const TweenArgs& a) {
    Transform* t = &g.transform();
    Quaternion from = t->localRotation;
    EaseType ease = a.ease;
    // Scaling the Euler amount keeps whole turns: 720 degrees about one axis spins twice, while
    // blending the two end rotations would show no movement.
    return [=](float p) { t->localRotation = from * Quaternion::Euler(by * Ease(ease, p)); };
  });
}

// args.ease is not read; the punch curve returns to 0, so the last step restores the start. The
// three punches share one kind, so a new one replaces another even on a different property.
TweenId Tween::PunchRotation(GameObject* obj, TweenArgs args) {
  Vector3 amount = args.amount.value_or(Vector3::Zero());
  return Start(obj, Kind::Punch, std::move(args), [amount](GameObject& g, const TweenArgs&) {
    Transform* t = &g.transform();
    Quaternion from = t->localRotation;
    return [=](float p) { t->localRotation = from * Quaternion::Euler(amount * Ease(EaseType::Punch, p)); };
  });
}

TweenId Tween::PunchPosition(GameObject* obj, TweenArgs args) {
  Vector3 amount = args.amount.value_or(Vector3::Zero());
  return Start(obj, Kind::Punch, std::move(args), [amount](GameObject& g, const TweenArgs&) {
    Transform* t = &g.transform();
    Vector3 from = t->localPosition;
    return [=](float p) { t->localPosition = from + amount * Ease(EaseType::Punch, p); };
  });
}

TweenId Tween::PunchScale(GameObject* obj, TweenArgs args) {
  Vector3 amount = args.amount.value_or(Vector3::Zero());
  return Start(obj, Kind::Punch, std::move(args), [amount](GameObject& g, const TweenArgs&) {
    Transform* t = &g.transform();
    Vector3 from = t->localScale;
    return [=](float p) { t->localScale = from + amount * Ease(EaseType::Punch, p); };
  });
}

TweenId Tween::ShakePosition(GameObject* obj, TweenArgs args) {
  Vector3 amount = args.amount.value_or(Vector3::Zero());
  return Start(obj, Kind::Shake, std::move(args), [amount](GameObject& g, const TweenArgs&) {
    Transform* t = &g.transform();
    Vector3 from = t->localPosition;
    auto seed = static_cast<uint32_t>(g.InstanceId() * 2654435761u);
    return [=](float p) mutable {
      if (p >= 1.0f) {
        t->localPosition = from;
        return;
      }
      float left = 1.0f - p;
      // Braces evaluate left to right, so x, y and z draw from the seed in a fixed order. The
      // range shrinks linearly: amount 10 at p 0.75 stays within 2.5.
      t->localPosition = from + Vector3{amount.x * Jitter(seed), amount.y * Jitter(seed), amount.z * Jitter(seed)} * left;
    };
  });
}

TweenId Tween::ColorTo(GameObject* obj, TweenArgs args) {
  Color to = args.color.value_or(Color::White());
  return Start(obj, Kind::Color, std::move(args), [to](GameObject& g, const TweenArgs& a) {
    std::vector<std::pair<ColorTarget*, Color>> targets;
    for (ColorTarget* c : ColorTargets(g, a.includeChildren)) targets.push_back({c, c->TweenColor()});
    EaseType ease = a.ease;
    Ref<GameObject> ref(&g);
    return [=](float p) {
      if (!ref) return;
      float k = Ease(ease, p);
      for (auto& [c, from] : targets) c->SetTweenColor(from + (to + from * -1.0f) * k);
    };
  });
}

// Shares its kind with ColorTo, so either replaces the other on the same object. Without
// args.alpha it fades to 0.
TweenId Tween::FadeTo(GameObject* obj, TweenArgs args) {
  float to = args.alpha.value_or(0.0f);
  return Start(obj, Kind::Color, std::move(args), [to](GameObject& g, const TweenArgs& a) {
    std::vector<std::pair<ColorTarget*, float>> targets;
    for (ColorTarget* c : ColorTargets(g, a.includeChildren)) targets.push_back({c, c->TweenColor().a});
    EaseType ease = a.ease;
    Ref<GameObject> ref(&g);
    return [=](float p) {
      if (!ref) return;
      float k = Ease(ease, p);
      for (auto& [c, from] : targets) {
        // Read afresh each frame and changed only in alpha, so red, green and blue set elsewhere
        // meanwhile are kept.
        Color col = c->TweenColor();
        col.a = from + (to - from) * k;
        c->SetTweenColor(col);
      }
    };
  });
}

TweenId Tween::ValueTo(GameObject* obj, float from, float to, TweenArgs args) {
  return Start(obj, Kind::Value, std::move(args), [from, to](GameObject&, const TweenArgs& a) {
    EaseType ease = a.ease;
    auto update = a.onUpdate;
    return [=](float p) {
      // The value reaches onUpdate from here. Advance leaves out its own onUpdate call for this
      // kind, or the callback would also receive the progress.
      if (update) update(from + (to - from) * Ease(ease, p));
    };
  });
}

void Tween::Stop(GameObject* obj) {
  if (TweenSystem* sys = System()) sys->Stop(obj);
}

void Tween::Stop(TweenId id) {
  if (TweenSystem* sys = System()) sys->Stop(id);
}

int Tween::Count(const GameObject* obj) {
  TweenSystem* sys = System();
  return sys ? sys->Count(obj) : 0;
}

bool Tween::Ending(const GameObject* obj) {
  TweenSystem* sys = System();
  return sys && sys->Ending(obj);
}

TweenId TweenSystem::Add(Entry entry) {
  entry.id = next_++;
  // Only value tweens may run side by side on one object.
  if (entry.kind != Kind::Value) {
    GameObject* obj = entry.target.Get();
    // The older tween ends at once, even if the new one has a delay. It stops where it is, and its
    // onComplete is not called.
    auto clash = [&](Entry& e) {
      if (e.kind == entry.kind && e.target.Get() == obj) e.done = true;
    };
    std::for_each(entries_.begin(), entries_.end(), clash);
    std::for_each(added_.begin(), added_.end(), clash);
  }
  // Saved before the entry is moved away. During the walk new entries go to added_, because
  // growing entries_ could reallocate it and invalidate the reference Advance is using.
  TweenId id = entry.id;
  (walking_ ? added_ : entries_).push_back(std::move(entry));
  return id;
}

// Leaves the object at its present values without calling onComplete. Searching added_ as well
// catches tweens started earlier in the same walk.
void TweenSystem::Stop(const GameObject* obj) {
  for (auto* list : {&entries_, &added_}) {
    for (Entry& e : *list) {
      if (e.target.Get() == obj) e.done = true;
    }
  }
}

void TweenSystem::Stop(TweenId id) {
  for (auto* list : {&entries_, &added_}) {
    for (Entry& e : *list) {
      if (e.id == id) e.done = true;
    }
  }
}

// Includes tweens still waiting out their delay, but not those marked done and not yet erased.
int TweenSystem::Count(const GameObject* obj) const {
  int n = 0;
  for (auto* list : {&entries_, &added_}) {
    for (const Entry& e : *list) n += (!e.done && e.target.Get() == obj) ? 1 : 0;
  }
  return n;
}

bool TweenSystem::Ending(const GameObject* obj) const {
  for (auto* list : {&entries_, &added_}) {
    for (const Entry& e : *list) {
      if (!e.done && e.target.Get() == obj && e.args.loop == LoopType::None) return true;
    }
  }
  return false;
}

void TweenSystem::Advance(Entry& e) {
  GameObject* g = e.target.Get();
  if (!g) {
    e.done = true;
    return;
  }
  // Returning before any time is added freezes both the delay and the progress.
  if (!g->ActiveInHierarchy()) return;
  float dt = e.args.ignoreTimeScale ? ::zx::Time::UnscaledDeltaTime() : ::zx::Time::DeltaTime();
  // An empty step means the tween has not begun yet.
  if (!e.step) {
    e.waited += dt;
    if (e.waited + 1e-6f < e.args.delay) return;
    // The rest of the frame counts towards the tween: a delay of 0.5 with waited at 0.51 starts it
    // 0.01 s in.
    dt = e.waited - e.args.delay;
    e.step = e.begin();
    if (!e.step) {
      e.done = true;
      return;
    }
    if (e.args.onStart) e.args.onStart();
  }
  // The minimum keeps a time of 0 from dividing by zero below.
  float length = std::max(e.args.time, 1e-4f);
  e.elapsed += dt;
  bool finished = e.elapsed + 1e-6f >= length;
  if (finished && e.args.loop != LoopType::None) {
    // Keeps the excess so that laps do not drift: 1.05 s into a 1 s lap goes on at 0.05.
    e.elapsed = std::fmod(e.elapsed, length);
    if (e.args.loop == LoopType::PingPong) e.forward = !e.forward;
    finished = false;
  }
  float p = finished ? 1.0f : e.elapsed / length;
  e.step(e.forward ? p : 1.0f - p);
  // Passes linear progress, neither eased nor reversed on the way back.
  if (e.kind != Kind::Value && e.args.onUpdate) e.args.onUpdate(p);
  if (!finished) return;
  // Set before onComplete, so that Count and Ending called from the callback no longer include
  // this tween.
  e.done = true;
  if (e.args.onComplete) {
    auto complete = e.args.onComplete;  // the callback may start tweens and grow the list
    complete();
  }
}

void TweenSystem::AfterLateUpdate() {
  walking_ = true;
  // Add does not grow entries_ during this loop, so a tween started by a callback first advances
  // in the next frame. Erasing also waits, to keep the indices valid.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].done) Advance(entries_[i]);
  }
  walking_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.done; });
  for (Entry& e : added_) entries_.push_back(std::move(e));
  added_.clear();
}

}  // namespace zx
