/*
 * Checks how display settings travel between the preference store, the current values, the window
 * and the command line, and how frames are paced to a cap. A setter updates the current settings,
 * stores its own key and passes the full settings to the applier, which stands in for the window
 * here. A resize by hand changes only the current settings. Display and Prefs hold state shared by
 * the whole process, so the fixture opens a store and resets the settings around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/prefs/prefs.h"
#include "platform/runtime/application.h"
#include "platform/runtime/display_settings.h"
#include "platform/storage/log.h"
#include "support/test_support.h"

namespace zx {
namespace {

using namespace std::chrono_literals;

struct DisplayTest : testing::Test {
  void SetUp() override {
    log::SetQuiet(true);
    Prefs::Open(dir.path() / "prefs.json");
    Display::SetCurrent({});
  }
  void TearDown() override {
    // The tests install lambdas that capture a local vector by reference. That vector is gone by
    // now, so the applier must not outlive the test.
    Display::SetApplier(nullptr);
    Display::SetCurrent({});
    // Closed here because dir, which holds the preference file, is destroyed after TearDown.
    Prefs::Close();
  }
  test::TempDir dir;
};

TEST_F(DisplayTest, StoredSettingsLoadAndBadOnesFallBackToTheDefaults) {
  // Nothing is stored yet, so these are the built-in defaults that bad values fall back to below.
  DisplaySettings defaults = DisplaySettings::Load();
  EXPECT_FALSE(defaults.fullscreen);
  EXPECT_EQ(defaults.width, 1280);
  EXPECT_EQ(defaults.height, 720);
  EXPECT_TRUE(defaults.vsync);
  EXPECT_EQ(defaults.frameCap, 0);

  Prefs::SetInt(Display::kFullscreenKey, 1);
  Prefs::SetInt(Display::kWidthKey, 1600);
  Prefs::SetInt(Display::kHeightKey, 900);
  Prefs::SetInt(Display::kVSyncKey, 0);
  Prefs::SetInt(Display::kFrameCapKey, 144);
  DisplaySettings stored = DisplaySettings::Load();
  EXPECT_TRUE(stored.fullscreen);
  EXPECT_EQ(stored.width, 1600);
  EXPECT_EQ(stored.height, 900);
  EXPECT_FALSE(stored.vsync);
  EXPECT_EQ(stored.frameCap, 144);

  // Only three keys turn bad. The height keeps its stored 900 while the width returns to 1280, so
  // each value is judged by itself and one bad entry doesn't discard the rest.
  Prefs::SetInt(Display::kWidthKey, 20);
  Prefs::SetInt(Display::kFrameCapKey, -5);
  Prefs::SetInt(Display::kFullscreenKey, 7);
  DisplaySettings bad = DisplaySettings::Load();
  EXPECT_EQ(bad.width, 1280) << "a side below 64 is refused";
  EXPECT_EQ(bad.height, 900);
  EXPECT_EQ(bad.frameCap, 0);
  EXPECT_FALSE(bad.fullscreen);
  // The log names the key, the refused value and the file, enough for a player to find the bad
  // entry.
  EXPECT_TRUE(log::RecentErrorContains("FrameCap = -5"));
  EXPECT_TRUE(log::RecentErrorContains("prefs.json"));
}

TEST_F(DisplayTest, EachChangeStoresItsOwnKeyAndReachesTheWindowAtOnce) {
  std::vector<DisplaySettings> applied;
  Display::SetApplier([&](const DisplaySettings& d) { applied.push_back(d); });
  // SetCurrent neither stores nor calls the applier, which is why the count below is 1 after the
  // first setter.
  Display::SetCurrent({.fullscreen = true, .width = 800, .height = 600});  // as the command line chose

  Display::SetFrameCap(60);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied.back().frameCap, 60);
  EXPECT_TRUE(applied.back().fullscreen);
  EXPECT_EQ(Prefs::GetInt(Display::kFrameCapKey), 60);
  EXPECT_FALSE(Prefs::HasKey(Display::kFullscreenKey)) << "the command line's choice is for this run only";
  EXPECT_FALSE(Prefs::HasKey(Display::kWidthKey));

  Display::SetFullscreen(false);
  Display::SetWindowSize(1920, 1080);
  Display::SetVSync(false);
  ASSERT_EQ(applied.size(), 4u);
  EXPECT_FALSE(applied.back().fullscreen);
  EXPECT_EQ(applied.back().width, 1920);
  EXPECT_FALSE(applied.back().vsync);
  // Loading again reads the store, not the current settings, so this proves that the setters wrote
  // their keys.
  DisplaySettings reloaded = DisplaySettings::Load();
  EXPECT_FALSE(reloaded.fullscreen);
  EXPECT_EQ(reloaded.height, 1080);
  EXPECT_FALSE(reloaded.vsync);

  // A refused cap changes nothing: the applier isn't called and the current cap stays at 60.
  Display::SetFrameCap(5);
  EXPECT_EQ(applied.size(), 4u) << "a frame cap out of range is ignored";
  EXPECT_EQ(Display::Current().frameCap, 60);
}

// Dragged edges are what the settings show and step on from; only a size chosen there is kept.
TEST_F(DisplayTest, AWindowResizedByHandIsShownButNotStored) {
  std::vector<DisplaySettings> applied;
  Display::SetApplier([&](const DisplaySettings& d) { applied.push_back(d); });
  Display::WindowResized(1500, 900);
  EXPECT_EQ(Display::Current().width, 1500);
  EXPECT_EQ(Display::Current().height, 900);
  EXPECT_TRUE(applied.empty()) << "the window already has that size";
  EXPECT_FALSE(Prefs::HasKey(Display::kWidthKey));
  Display::SetVSync(false);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied.back().width, 1500) << "another change leaves the dragged size be";
  // Each side is clamped separately: 10 rises to kMinSide and 90000 drops to kMaxSide.
  Display::WindowResized(10, 90000);
  EXPECT_EQ(Display::Current().width, DisplaySettings::kMinSide);
  EXPECT_EQ(Display::Current().height, DisplaySettings::kMaxSide);

  // In fullscreen a resize report is ignored, so the width stays at the kMinSide left by the clamp
  // above and 2560 never shows up.
  Display::SetFullscreen(true);
  Display::WindowResized(2560, 1440);  // the screen's size, while it fills the screen
  EXPECT_EQ(Display::Current().width, DisplaySettings::kMinSide);
}

TEST_F(DisplayTest, TheCommandLineWinsOverTheStoreAndHeadlessRunsIgnoreIt) {
  Prefs::SetInt(Display::kFullscreenKey, 1);
  Prefs::SetInt(Display::kWidthKey, 1600);
  Prefs::SetInt(Display::kHeightKey, 900);
  Prefs::SetInt(Display::kVSyncKey, 0);
  Prefs::SetInt(Display::kFrameCapKey, 30);

  RunOptions plain;
  StartingDisplay stored = StartingDisplayFor(plain);
  EXPECT_TRUE(stored.window.fullscreen);
  EXPECT_EQ(stored.window.width, 1600);
  EXPECT_FALSE(stored.window.vsync);
  EXPECT_EQ(stored.shown.frameCap, 30);

  RunOptions windowed;
  windowed.window.fullscreen = false;
  // The flag is what makes the mode count as chosen. A plain false in fullscreen looks the same as
  // an option nobody gave, and the stored 1 would then win.
  windowed.windowModeGiven = true;
  windowed.window.width = 1024;
  windowed.window.height = 640;
  windowed.windowSizeGiven = true;
  StartingDisplay given = StartingDisplayFor(windowed);
  EXPECT_FALSE(given.window.fullscreen);
  EXPECT_EQ(given.window.width, 1024);
  EXPECT_EQ(given.shown.height, 640) << "the settings screen shows what this run uses";
  // No option gave a frame cap, so the stored 30 still applies: the command line overrides value
  // by value.
  EXPECT_EQ(given.shown.frameCap, 30);

  RunOptions headless;
  // Headless alone switches the store off: the stored fullscreen, 1600 by 900 and cap of 30 all
  // give way to the defaults.
  headless.window.headless = true;
  StartingDisplay offscreen = StartingDisplayFor(headless);
  EXPECT_FALSE(offscreen.window.fullscreen);
  EXPECT_EQ(offscreen.window.width, 1280);
  EXPECT_EQ(offscreen.window.height, 720);
  EXPECT_EQ(offscreen.shown.frameCap, 0);
}

TEST(FrameLimiter, PacesFramesToTheCapAndNeverHurriesAfterFallingBehind) {
  using Clock = FrameLimiter::Clock;
  // About 16.67 ms. The checks below compare for exact equality, so this conversion has to round
  // to the same ticks as the limiter's own.
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
  FrameLimiter limiter;
  Clock::time_point t0{};
  EXPECT_EQ(limiter.WaitAfterFrame(t0, 60), Clock::duration::zero()) << "the first frame waits for nothing";
  // The frame ended 5 ms in, so about 11.67 ms remain until the next start at t0 + period.
  EXPECT_EQ(limiter.WaitAfterFrame(t0 + 5ms, 60), period - 5ms);
  // That frame started at t0 + period; one that ends a little late keeps the beat.
  EXPECT_EQ(limiter.WaitAfterFrame(t0 + 2 * period + 3ms, 60), Clock::duration::zero());
  // The late frame was due at 2 periods and ended 3 ms after that. The beat stays on 2 periods, so
  // 4 ms past it leaves period - 4ms; counting from the late end would have left period - 1ms.
  EXPECT_EQ(limiter.WaitAfterFrame(t0 + 2 * period + 4ms, 60), period - 4ms);
  // A long stall starts the beat again from now instead of running frames back to back.
  Clock::time_point stall = t0 + 2s;
  // The next start was due at 3 periods, about 50 ms, and now it is 2 s. Keeping the old beat
  // would let well over a hundred frames run without a wait.
  EXPECT_EQ(limiter.WaitAfterFrame(stall, 60), Clock::duration::zero());
  EXPECT_EQ(limiter.WaitAfterFrame(stall + 1ms, 60), period - 1ms);
  EXPECT_EQ(limiter.WaitAfterFrame(stall + 1ms, 0), Clock::duration::zero()) << "no cap, no wait";
  EXPECT_EQ(limiter.WaitAfterFrame(stall + 2ms, 30), Clock::duration::zero()) << "a new cap starts afresh";
}

}  // namespace
}  // namespace zx
