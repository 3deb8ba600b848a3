#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/scene/world.h"
#include "platform/tween/ease.h"

namespace zx {

enum class LoopType { None, Loop, PingPong };
ZX_ENUM_NAMES(zx::LoopType, "none", "loop", "pingPong")

// Named parameters of a tween. Unset values keep the defaults: 1 s, no delay, easeOutExpo, no
// loop, scaled game time, world space.
struct TweenArgs {
  float time = 1.0f;
  float delay = 0.0f;
  EaseType ease = kDefaultEase;
  LoopType loop = LoopType::None;
  bool ignoreTimeScale = false;
  bool isLocal = false;
  bool includeChildren = true;  // colour and fade tweens reach the children's graphics too
  std::optional<Vector3> position, scale, rotation, amount;  // rotation in Euler degrees
  std::optional<zx::Color> color;
  std::optional<float> alpha;
  std::function<void(float)> onUpdate;
  std::function<void()> onStart;
  std::function<void()> onComplete;

  TweenArgs& Time(float seconds) { time = seconds; return *this; }
  TweenArgs& Delay(float seconds) { delay = seconds; return *this; }
  TweenArgs& Ease(EaseType type) { ease = type; return *this; }
  // An unknown name logs one line and keeps the default curve.
  TweenArgs& Ease(std::string_view name);
  TweenArgs& Loop(LoopType type) { loop = type; return *this; }
  TweenArgs& IgnoreTimeScale(bool on = true) { ignoreTimeScale = on; return *this; }
  TweenArgs& IsLocal(bool on = true) { isLocal = on; return *this; }
  TweenArgs& IncludeChildren(bool on) { includeChildren = on; return *this; }
  TweenArgs& Position(const Vector3& v) { position = v; return *this; }
  TweenArgs& Scale(const Vector3& v) { scale = v; return *this; }
  TweenArgs& Rotation(const Vector3& euler) { rotation = euler; return *this; }
  TweenArgs& Amount(const Vector3& v) { amount = v; return *this; }
  TweenArgs& Color(const zx::Color& c) { color = c; return *this; }
  TweenArgs& Alpha(float a) { alpha = a; return *this; }
  TweenArgs& OnUpdate(std::function<void(float)> fn) { onUpdate = std::move(fn); return *this; }
  TweenArgs& OnStart(std::function<void()> fn) { onStart = std::move(fn); return *this; }
  TweenArgs& OnComplete(std::function<void()> fn) { onComplete = std::move(fn); return *this; }
  // Sends `message` to `target` when the tween completes (a target gone by then hears nothing).
  TweenArgs& OnComplete(GameObject* target, std::string message);
};

using TweenId = uint64_t;

// Starts tweens on objects of the current world. Each returns an id for Tween::Stop (0 when the
// object is missing). A new move, scale, rotate or colour tween replaces a running one of the same
// kind on the object, so two never fight. Tweens end with their object; while it is inactive they
// wait. Start values are taken when the delay ends.
class Tween {
 public:
  static TweenId MoveTo(GameObject* obj, TweenArgs args);    // args.position
  static TweenId MoveFrom(GameObject* obj, TweenArgs args);  // jumps to args.position, returns
  static TweenId MoveBy(GameObject* obj, TweenArgs args);    // args.amount, in local axes
  static TweenId ScaleTo(GameObject* obj, TweenArgs args);   // args.scale
  static TweenId ScaleFrom(GameObject* obj, TweenArgs args);
  static TweenId RotateTo(GameObject* obj, TweenArgs args);  // args.rotation (the short way)
  static TweenId RotateBy(GameObject* obj, TweenArgs args);  // args.amount, Euler degrees
  // Swing out by args.amount (Euler degrees, position units or scale) and settle back.
  static TweenId PunchRotation(GameObject* obj, TweenArgs args);
  static TweenId PunchPosition(GameObject* obj, TweenArgs args);
  static TweenId PunchScale(GameObject* obj, TweenArgs args);
  // Random offsets up to args.amount per axis, shrinking to nothing by the end.
  static TweenId ShakePosition(GameObject* obj, TweenArgs args);
  static TweenId ColorTo(GameObject* obj, TweenArgs args);  // args.color
  static TweenId FadeTo(GameObject* obj, TweenArgs args);   // args.alpha
  // Calls args.onUpdate with the value each frame; owned by `obj` (dies with it).
  static TweenId ValueTo(GameObject* obj, float from, float to, TweenArgs args);

  static void Stop(GameObject* obj);
  static void Stop(TweenId id);
  static int Count(const GameObject* obj);
  // A tween that will end (not a loop) is running or waiting on the object: it is still on its way.
  static bool Ending(const GameObject* obj);
};

// Runs the tweens of a world after LateUpdate.
class TweenSystem : public WorldSystem {
 public:
  enum class Kind { Move, Scale, Rotate, Punch, Shake, Color, Value };
  struct Entry {
    TweenId id = 0;
    Ref<GameObject> target;
    Kind kind = Kind::Value;
    TweenArgs args;
    // Called once the delay is over; captures start values and returns the per-frame step
    // (linear progress 0..1 in, curve applied inside).
    std::function<std::function<void(float)>()> begin;
    std::function<void(float)> step;
    float waited = 0, elapsed = 0;
    bool forward = true;
    bool done = false;
  };

  TweenId Add(Entry entry);
  void Stop(const GameObject* obj);
  void Stop(TweenId id);
  int Count(const GameObject* obj) const;
  bool Ending(const GameObject* obj) const;
  size_t Size() const { return entries_.size(); }
  void AfterLateUpdate() override;
  static constexpr SystemKind kKind = SystemKind::Tweens;

 private:
  void Advance(Entry& e);
  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // started while the list is being walked
  bool walking_ = false;
  TweenId next_ = 1;
};

}  // namespace zx
