/*
 * Plays keyframed clips on objects from controllers described in JSON. Parse builds states, tracks
 * and trigger tables and rejects references to states that do not exist; Get loads a controller by
 * name and shares it through a cache. An Animator fetches its controller on first use through
 * Ready. Each Update then takes waiting triggers, applies the current state at the current time
 * and only afterwards advances the clock. Applying runs from Sample through SampleTrack, which
 * blends the keys, to Apply, which writes to the object.
 */
#include "platform/ui/animator.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/scene_file.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace zx {

namespace {

std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  return cache;
}

using ParseResult = Result<std::shared_ptr<const AnimatorController>>;

Status ParseTrack(const Json& j, AnimationTrack& t, const std::string& where) {
  if (!j.is_object() || !j.contains("property") || !j["property"].is_string() || !j.contains("keys") || !j["keys"].is_array()) {
    return Status::Fail(where + ": a track needs \"property\" and \"keys\"");
  }
  t.property = j["property"].get<std::string>();
  // Apply treats a name it does not test for as a colour, so a property added here needs its own
  // branch there.
  static const std::set<std::string> known = {"scale", "position", "rotation", "color", "alpha", "active"};
  if (!known.count(t.property)) return Status::Fail(where + ": unknown property '" + t.property + "'");
  t.path = j.value("path", std::string());
  if (j.contains("ease") && (!j["ease"].is_string() || !EaseFromName(j["ease"].get<std::string>(), t.ease))) {
    return Status::Fail(where + ": unknown ease type");
  }
  for (const Json& k : j["keys"]) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) return Status::Fail(where + ": a key is [time, value]");
    std::vector<float> value;
    if (k[1].is_number()) value.push_back(k[1].get<float>());
    if (k[1].is_array()) {
      for (const Json& v : k[1]) {
        if (!v.is_number()) return Status::Fail(where + ": key values are numbers");
        value.push_back(v.get<float>());
      }
    }
    if (value.empty()) return Status::Fail(where + ": a key needs a value");
    t.keys.push_back({k[0].get<float>(), std::move(value)});
  }
  // SampleTrack and Parse rely on time order. The stable sort keeps keys of equal time in file
  // order, so two of them can make a jump.
  std::stable_sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return Status::Ok();
}

std::vector<float> SampleTrack(const AnimationTrack& t, float time) {
  if (t.keys.empty()) return {};
  if (time <= t.keys.front().first) return t.keys.front().second;
  for (size_t i = 1; i < t.keys.size(); ++i) {
    const auto& [t1, v1] = t.keys[i];
    if (time > t1) continue;
    const auto& [t0, v0] = t.keys[i - 1];
    // The curve runs anew between each pair of keys, not once over the track. With a linear curve
    // and keys 0.2 -> 1 and 0.6 -> 3, time 0.3 gives f = 0.25 and the value 1.5.
    float f = t1 > t0 ? Ease(t.ease, (time - t0) / (t1 - t0)) : 1.0f;
    std::vector<float> out(v1.size());
    for (size_t c = 0; c < v1.size(); ++c) {
      // A component missing from the earlier key takes the later key's value straight away,
      // without blending.
      float a = c < v0.size() ? v0[c] : v1[c];
      out[c] = a + (v1[c] - a) * f;
    }
    return out;
  }
  return t.keys.back().second;
}

float At(const std::vector<float>& v, size_t i, float fallback) { return i < v.size() ? v[i] : fallback; }

void Apply(GameObject& g, const std::string& property, const std::vector<float>& v) {
  Transform& t = g.transform();
  if (property == "scale") {
    float s = At(v, 0, 1);
    t.localScale = v.size() == 1 ? Vector3{s, s, 1} : Vector3{s, At(v, 1, 1), At(v, 2, 1)};
  } else if (property == "position") {
    t.localPosition.x = At(v, 0, 0);
    t.localPosition.y = At(v, 1, 0);
  } else if (property == "rotation") {
    t.localRotation = Quaternion::Euler(0, 0, At(v, 0, 0));
  } else if (property == "active") {
    // Blended values switch past the halfway mark: 0.5 is still inactive.
    g.SetActive(At(v, 0, 1) > 0.5f);
  } else {
    for (Graphic* gr : g.GetComponents<Graphic>()) {
      if (property == "alpha") {
        gr->color.a = At(v, 0, 1);
      } else {
        // Without a fourth number the graphic keeps its own alpha.
        gr->color = Color(At(v, 0, 1), At(v, 1, 1), At(v, 2, 1), At(v, 3, gr->color.a));
      }
    }
  }
}

}  // namespace

ParseResult AnimatorController::Parse(const Json& j, const std::string& where) {
  if (!j.is_object() || !j.contains("states") || !j["states"].is_object()) return ParseResult::Fail(where + ": needs \"states\"");
  auto c = std::make_shared<AnimatorController>();
  for (const auto& [name, s] : j["states"].items()) {
    AnimationState state;
    std::string at = where + ": states." + name;
    if (!s.is_object()) return ParseResult::Fail(at + ": a state is an object");
    state.length = s.value("length", 0.0f);
    state.loop = s.value("loop", false);
    state.next = s.value("next", std::string());
    const Json tracks = s.value("tracks", Json::array());
    for (const Json& track : tracks) {
      AnimationTrack t;
      if (Status st = ParseTrack(track, t, at); !st) return ParseResult::Fail(st.error());
      // Keys past the stated length extend it: length 0.2 with a last key at 0.4 gives 0.4. The
      // sort has put the latest key at the back.
      if (!t.keys.empty()) state.length = std::max(state.length, t.keys.back().first);
      state.tracks.push_back(std::move(t));
    }
    c->states[name] = std::move(state);
  }
  // The map is ordered by name, so the fallback is the first state by name, not the first in the
  // file.
  c->defaultState = j.value("default", c->states.empty() ? std::string() : c->states.begin()->first);
  // Used only after all states are read, since one may refer to another that comes later. An empty
  // name passes and means no state.
  auto known = [&](const std::string& s) { return s.empty() || c->states.count(s) > 0; };
  const Json triggers = j.value("triggers", Json::object()), bools = j.value("bools", Json::object());
  if (!triggers.is_object() || !bools.is_object()) return ParseResult::Fail(where + ": triggers and bools are objects");
  for (const auto& [trigger, state] : triggers.items()) {
    if (!state.is_string() || !known(state.get<std::string>())) return ParseResult::Fail(where + ": triggers." + trigger + ": no such state");
    c->triggers[trigger] = state.get<std::string>();
  }
  for (const auto& [name, pair] : bools.items()) {
    std::string on = pair.value("true", std::string()), off = pair.value("false", std::string());
    if (!known(on) || !known(off)) return ParseResult::Fail(where + ": bools." + name + ": no such state");
    c->bools[name] = {on, off};
  }
  for (const auto& [name, state] : c->states) {
    if (!known(state.next)) return ParseResult::Fail(where + ": states." + name + ".next: no such state");
  }
  if (!known(c->defaultState)) return ParseResult::Fail(where + ": default: no such state");
  return std::shared_ptr<const AnimatorController>(std::move(c));
}

std::shared_ptr<const AnimatorController> AnimatorController::Get(const std::string& name) {
  auto it = Cache().find(name);
  if (it != Cache().end()) return it->second;
  auto file = paths::ContentRoot() / "ui" / (name + ".json");
  auto json = ParseJsonFile(file);
  std::shared_ptr<const AnimatorController> c;
  if (!json) {
    log::Error("animator '" + name + "': " + json.error());
  } else if (auto parsed = Parse(json.value(), file.string()); !parsed) {
    log::Error(parsed.error());
  } else {
    c = parsed.value();
  }
  // Null is stored too, so a bad file is read and logged once per name, until Put replaces the
  // entry.
  Cache()[name] = c;
  return c;
}

// Animators that already hold a controller keep the old one through their shared_ptr.
void AnimatorController::Put(const std::string& name, std::shared_ptr<const AnimatorController> controller) {
  Cache()[name] = std::move(controller);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller).Field("unscaledTime", &Animator::unscaledTime).Field("speed", &Animator::speed);
}

bool Animator::Ready() {
  if (!ctrl_ && !controller.empty()) {
    ctrl_ = AnimatorController::Get(controller);
    if (!ctrl_) controller.clear();  // logged once
  }
  if (ctrl_ && !entered_) {
    entered_ = true;
    if (state_.empty()) Enter(ctrl_->defaultState);
  }
  return ctrl_ != nullptr;
}

void Animator::Enter(const std::string& state) {
  state_ = state;
  time_ = 0;
}

void Animator::Play(const std::string& state) {
  // Set before Ready so that the default state cannot replace the request. If no controller is
  // available yet, the state is kept and plays once one loads.
  entered_ = true;
  Enter(state);
  if (Ready()) Sample();
}

void Animator::SetBool(const std::string& name, bool value) {
  auto it = bools_.find(name);
  // The first call for a name goes on even with false, so it can enter the state for false.
  // Repeating a value does not restart its state.
  if (it != bools_.end() && it->second == value) return;
  bools_[name] = value;
  if (!Ready()) return;
  auto b = ctrl_->bools.find(name);
  if (b == ctrl_->bools.end()) return;
  const std::string& target = value ? b->second.first : b->second.second;
  if (!target.empty()) Enter(target);
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

// Needs ctrl_ to be loaded; Play and Update ensure that through Ready. Tracks apply in file order,
// so the later of two on the same property wins, and a path that finds nothing is skipped.
void Animator::Sample() {
  auto s = ctrl_->states.find(state_);
  if (s == ctrl_->states.end()) return;
  for (const AnimationTrack& track : s->second.tracks) {
    Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
    if (target) Apply(target->gameObject(), track.property, SampleTrack(track, time_));
  }
}

bool Animator::AtRest() const {
  if (!ctrl_) return triggers_.empty() || controller.empty();  // a controller that failed to load plays nothing
  for (const std::string& trigger : triggers_) {
    // Update never consumes a trigger the controller does not know, so only known ones count as
    // waiting.
    if (ctrl_->triggers.count(trigger)) return false;
  }
  auto s = ctrl_->states.find(state_);
  if (s == ctrl_->states.end()) return true;
  const AnimationState& state = s->second;
  if (state.loop) return true;
  return time_ >= state.length && state.next.empty();
}

void Animator::Update() {
  if (!Ready()) return;
  // The set is walked in name order and each known trigger enters its state, so with several
  // waiting the last name wins. Unknown ones stay in the set.
  for (auto it = triggers_.begin(); it != triggers_.end();) {
    auto t = ctrl_->triggers.find(*it);
    if (t == ctrl_->triggers.end()) {
      ++it;
      continue;
    }
    Enter(t->second);
    it = triggers_.erase(it);
  }
  auto s = ctrl_->states.find(state_);
  if (s == ctrl_->states.end()) return;
  const AnimationState& state = s->second;
  // Sampled before time moves on, so a state entered by a trigger shows its frame at time 0.
  Sample();
  time_ += (unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * speed;
  if (time_ < state.length) return;
  // The excess carries into the next lap: 0.45 in a loop of 0.4 goes on at 0.05. Length 0 is kept
  // out because fmod would give NaN.
  if (state.loop && state.length > 0) {
    time_ = std::fmod(time_, state.length);
  } else if (!state.next.empty()) {
    float over = time_ - state.length;
    float finalTime = state.length;
    std::swap(time_, finalTime);
    Sample();  // land on the last frame before moving on
    Enter(state.next);
    // Must follow Enter, which resets time_. With length 0.4 and time_ at 0.45, the next state
    // begins at 0.05.
    time_ = over;
  } else {
    // Held at the end, so later updates keep sampling the last frame and AtRest can report true.
    time_ = state.length;
  }
}

}  // namespace zx
