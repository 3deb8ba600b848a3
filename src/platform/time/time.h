#pragma once

#include <cstdint>

namespace zx {

// Game and real clocks of the running world. The frame driver advances them; everything else
// only reads them (and sets the time scale).
class Time {
 public:
  static float DeltaTime();          // scaled frame time; the fixed step inside FixedUpdate
  static float UnscaledDeltaTime();  // real frame time
  static float FixedDeltaTime();     // 0.02 s
  static float TimeScale();
  static void SetTimeScale(float scale);
  static float Now();                // scaled game time since start
  static float UnscaledNow();        // unscaled game time since start
  static float SinceLevelLoad();     // scaled game time since the active scene loaded
  static float Realtime();           // real seconds since start (frame-stepped in deterministic mode)
  static int64_t FrameCount();
  static bool InFixedStep();

  // Frame driver side.
  struct State {
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
    double now = 0, unscaledNow = 0, levelLoadAt = 0, realtime = 0, fixedNow = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
  };
  static State& Mutable();
  static void Reset();
};

}  // namespace zx
