/*
 * Holds the display settings of the running game and paces its frames. The settings and the window
 * hook are each one object for the whole process; a setter writes the store, then the settings,
 * then calls the hook, which therefore sees the new values. Load fills a separate copy, which
 * takes effect only when passed to SetCurrent. The frame limiter shares none of this and is told
 * the cap on each call.
 */
#include "platform/runtime/display_settings.h"

#include <algorithm>
#include <string>

#include "platform/prefs/prefs.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

DisplaySettings& Shown() {
  static DisplaySettings settings;
  return settings;
}

Display::Applier& WindowHook() {
  static Display::Applier applier;
  return applier;
}

void Changed() {
  if (WindowHook()) WindowHook()(Shown());
}

bool ValidFrameCap(int fps) {
  return fps == 0 || (fps >= DisplaySettings::kMinFrameCap && fps <= DisplaySettings::kMaxFrameCap);
}

bool ValidSide(int side) { return side >= DisplaySettings::kMinSide && side <= DisplaySettings::kMaxSide; }

// A stored integer when it passes `valid`; otherwise the fallback, and the log says why.
template <typename Valid>
int StoredInt(const char* key, int fallback, Valid valid) {
  // A missing key is normal on a first start and is not logged.
  if (!Prefs::HasKey(key)) return fallback;
  int value = Prefs::GetInt(key, fallback);
  if (valid(value)) return value;
  log::Error(Prefs::File().string() + ": " + key + " = " + std::to_string(value) + " is out of range; using " +
             std::to_string(fallback));
  return fallback;
}

bool StoredToggle(const char* key, bool fallback) {
  // Only 0 and 1 pass: a stored 2 is logged and gives the fallback rather than counting as on.
  return StoredInt(key, fallback ? 1 : 0, [](int v) { return v == 0 || v == 1; }) == 1;
}

}  // namespace

DisplaySettings DisplaySettings::Load() {
  DisplaySettings s;
  s.fullscreen = StoredToggle(Display::kFullscreenKey, s.fullscreen);
  int width = StoredInt(Display::kWidthKey, s.width, ValidSide);
  int height = StoredInt(Display::kHeightKey, s.height, ValidSide);
  // Half a size is no size: both sides come from the store or neither does.
  if (Prefs::HasKey(Display::kWidthKey) == Prefs::HasKey(Display::kHeightKey)) {
    s.width = width;
    s.height = height;
  }
  s.vsync = StoredToggle(Display::kVSyncKey, s.vsync);
  s.frameCap = StoredInt(Display::kFrameCapKey, s.frameCap, ValidFrameCap);
  return s;
}

const DisplaySettings& Display::Current() { return Shown(); }
void Display::SetCurrent(const DisplaySettings& settings) { Shown() = settings; }
void Display::SetApplier(Applier applier) { WindowHook() = std::move(applier); }

void Display::SetFullscreen(bool fullscreen) {
  Prefs::SetInt(kFullscreenKey, fullscreen ? 1 : 0);
  Shown().fullscreen = fullscreen;
  Changed();
}

void Display::SetWindowSize(int width, int height) {
  width = std::clamp(width, DisplaySettings::kMinSide, DisplaySettings::kMaxSide);
  height = std::clamp(height, DisplaySettings::kMinSide, DisplaySettings::kMaxSide);
  Prefs::SetInt(kWidthKey, width);
  Prefs::SetInt(kHeightKey, height);
  Shown().width = width;
  Shown().height = height;
  Changed();
}

void Display::WindowResized(int width, int height) {
  // In fullscreen the reported size is the screen's; keeping it would lose the size to return to.
  if (Shown().fullscreen) return;
  // The hook is not called, because the window already has this size.
  Shown().width = std::clamp(width, DisplaySettings::kMinSide, DisplaySettings::kMaxSide);
  Shown().height = std::clamp(height, DisplaySettings::kMinSide, DisplaySettings::kMaxSide);
}

void Display::SetVSync(bool vsync) {
  Prefs::SetInt(kVSyncKey, vsync ? 1 : 0);
  Shown().vsync = vsync;
  Changed();
}

void Display::SetFrameCap(int framesPerSecond) {
  if (!ValidFrameCap(framesPerSecond)) return;
  Prefs::SetInt(kFrameCapKey, framesPerSecond);
  Shown().frameCap = framesPerSecond;
  Changed();
}

// Deadlines advance by whole periods, so small delays are made up. At a cap of 100 the period is
// 10 ms: a first call at 0 sets the deadline to 10, a call at 4 waits 6 and sets 20, and a call at
// 23 waits 0 and sets 30, regaining the 3 ms. A call at 45 is 15 late, so the next deadline is 55.
FrameLimiter::Clock::duration FrameLimiter::WaitAfterFrame(Clock::time_point now, int framesPerSecond) {
  if (framesPerSecond <= 0) {
    // Forgets the old deadline, so a cap set later starts from its own first frame.
    running_ = false;
    return Clock::duration::zero();
  }
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
  if (!running_) {
    running_ = true;
    next_ = now;
  }
  Clock::duration wait = Clock::duration::zero();
  Clock::time_point start = next_;
  if (now < next_) {
    wait = next_ - now;
  } else if (now - next_ >= period) {
    start = now;  // a whole frame behind: pace from here rather than hurry
  }
  next_ = start + period;
  return wait;
}

}  // namespace zx
