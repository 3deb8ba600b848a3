#pragma once

#include <array>
#include <chrono>
#include <functional>

namespace zx {

// How the game window is shown. Kept in the preference store; the settings screen changes one
// field at a time, and each change is stored and applied to the window at once.
struct DisplaySettings {
  bool fullscreen = false;  // desktop fullscreen
  int width = 1280;         // of the window when not fullscreen
  int height = 720;
  bool vsync = true;
  int frameCap = 0;  // frames a second at most; 0: no cap

  static constexpr int kMinSide = 64;
  static constexpr int kMaxSide = 16384;
  static constexpr int kMinFrameCap = 10;
  static constexpr int kMaxFrameCap = 1000;

  // The stored settings over the defaults. A stored value out of range is logged with the key
  // and the default kept.
  static DisplaySettings Load();
};

// The window sizes and frame caps the settings screen steps through.
inline constexpr std::array<std::array<int, 2>, 5> kWindowSizes{{{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}}};
inline constexpr std::array<int, 5> kFrameCaps{0, 30, 60, 120, 144};

// The display settings of the running game and the window that follows them.
class Display {
 public:
  using Applier = std::function<void(const DisplaySettings&)>;

  static const DisplaySettings& Current();
  // What the window shows now (at start-up: the stored settings with the command line's over
  // them), without storing anything.
  static void SetCurrent(const DisplaySettings& settings);
  // The window's hook; called with the new settings after every change. Empty: nothing to apply.
  static void SetApplier(Applier applier);

  // Each stores its own key only, so a value the command line chose for this run is not kept.
  static void SetFullscreen(bool fullscreen);
  static void SetWindowSize(int width, int height);  // clamped to the allowed sides
  static void SetVSync(bool vsync);
  static void SetFrameCap(int framesPerSecond);  // 0 or kMinFrameCap..kMaxFrameCap; else ignored
  // The player dragged the window's edges: the settings show the size it has now and step on from
  // it, and a later change (vsync, the frame cap) leaves it be. Not stored, so the next start
  // opens at the size chosen in the settings; nothing changes while fullscreen.
  static void WindowResized(int width, int height);

  // Preference keys.
  static constexpr const char* kFullscreenKey = "DisplayFullscreen";
  static constexpr const char* kWidthKey = "DisplayWidth";
  static constexpr const char* kHeightKey = "DisplayHeight";
  static constexpr const char* kVSyncKey = "VSyncToggle";
  static constexpr const char* kFrameCapKey = "FrameCap";
};

// Holds the main loop to a frame cap in real time. Given the time a frame ended, says how long
// to wait before the next one starts; a loop that falls behind starts again from now instead
// of racing to catch up.
class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  Clock::duration WaitAfterFrame(Clock::time_point now, int framesPerSecond);

 private:
  Clock::time_point next_{};
  bool running_ = false;
};

}  // namespace zx
