#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/tween/ease.h"

namespace zx {

// Small keyframed clips for widgets and a table of which trigger or bool starts which, read
// from data/ui/<name>.json:
//   {"default": "Idle",
//    "states": {"Idle": {},
//               "Pop": {"length": 0.4, "next": "Idle",
//                       "tracks": [{"path": "Icon", "property": "scale", "ease": "easeOutBack",
//                                   "keys": [[0, [0, 0, 1]], [0.4, [1, 1, 1]]]}]}},
//    "triggers": {"animate": "Pop"},
//    "bools": {"spin": {"true": "Spin", "false": "Idle"}}}
// Properties: scale, position (the anchored position), rotation (degrees about z), color,
// alpha (of the graphics on the object), active. A state without "next" holds its last frame
// unless it loops ("loop": true).
struct AnimationTrack {
  std::string path;  // from the animator's object; "" is the object itself
  std::string property;
  EaseType ease = EaseType::Linear;
  std::vector<std::pair<float, std::vector<float>>> keys;
};

struct AnimationState {
  float length = 0;
  bool loop = false;
  std::string next;
  std::vector<AnimationTrack> tracks;
};

struct AnimatorController {
  std::string defaultState;
  std::map<std::string, AnimationState> states;
  std::map<std::string, std::string> triggers;
  std::map<std::string, std::pair<std::string, std::string>> bools;  // name -> (state when true, when false)

  static Result<std::shared_ptr<const AnimatorController>> Parse(const Json& j, const std::string& where);
  // Loaded once per name; logs and returns null for a missing or bad file.
  static std::shared_ptr<const AnimatorController> Get(const std::string& name);
  static void Put(const std::string& name, std::shared_ptr<const AnimatorController> controller);
};

class Animator : public Component {
  ZX_COMPONENT(Animator, Component)
 public:
  std::string controller;
  bool unscaledTime = false;  // keeps playing while the game is paused
  float speed = 1.0f;

  static void Describe(TypeBuilder<Animator>& t);

  void SetTrigger(const std::string& name) { triggers_.insert(name); }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // Starts a state from its beginning.
  void Play(const std::string& state);
  const std::string& CurrentState() const { return state_; }
  float StateTime() const { return time_; }
  // Nothing left to play: no trigger waiting and the state has reached its end or loops for good.
  bool AtRest() const;
  // Applies the current state at the current time (also done every Update).
  void Sample();
  void Update() override;

 private:
  bool Ready();
  void Enter(const std::string& state);
  std::shared_ptr<const AnimatorController> ctrl_;
  std::string state_;
  float time_ = 0;
  std::set<std::string> triggers_;
  std::map<std::string, bool> bools_;
  bool entered_ = false;
};

}  // namespace zx
