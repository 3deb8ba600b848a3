/*
 * Gives access to one shared State, which is kept in a function-local static without a lock. The
 * getters compute nothing over time: they return what was last stored through Mutable, with the
 * double clocks narrowed to float.
 */
#include "platform/time/time.h"

#include <algorithm>

namespace zx {

Time::State& Time::Mutable() {
  static State state;
  return state;
}

// Also puts the time scale back to 1.
void Time::Reset() { Mutable() = State{}; }

float Time::DeltaTime() {
  const State& s = Mutable();
  return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::UnscaledDeltaTime() { return Mutable().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return Mutable().fixedDeltaTime; }
float Time::TimeScale() { return Mutable().timeScale; }
// Negative scales become 0, so scaled time can stop but not run backwards.
void Time::SetTimeScale(float scale) { Mutable().timeScale = std::max(0.0f, scale); }
float Time::Now() {
  const State& s = Mutable();
  return static_cast<float>(s.inFixedStep ? s.fixedNow : s.now);
}
float Time::UnscaledNow() { return static_cast<float>(Mutable().unscaledNow); }
float Time::SinceLevelLoad() { return static_cast<float>(Mutable().now - Mutable().levelLoadAt); }
float Time::Realtime() { return static_cast<float>(Mutable().realtime); }
int64_t Time::FrameCount() { return Mutable().frameCount; }
bool Time::InFixedStep() { return Mutable().inFixedStep; }

}  // namespace zx
