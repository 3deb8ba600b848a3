/*
 * Drives the settings screen inside a running level and checks that a choice reaches the stored
 * preference, the live settings and the controls on show. A test typically seeds Prefs, calls
 * EnterLevel so the screen reads them, opens the screen, then flips a toggle or clicks a button by
 * its path. Entering a level again shows what survives a load. Quality, volume and display state
 * is static and outlives the world, so the fixture resets it after a test. The menu's copy of the
 * screen, the size and frame cap stepping and an older overlay built by hand have tests of their
 * own.
 */
#include "run_fixture.h"
#include "opponents/ghost_race.h"
#include "platform/audio/audio_system.h"
#include "platform/render/quality.h"
#include "platform/runtime/display_settings.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "screens/pause_manager.h"
#include "screens/settings_display.h"
#include "screens/settings_script.h"

namespace zx::test {
namespace {

// Click, Shown and Label put this prefix before their path, so tests name controls relative to the
// panel.
constexpr const char* kPanel = "PausedCanvas/SettingsCanvas/Panel/";

class SettingsScreenTest : public RunTest {
 protected:
  // The display tests install an applier that captures a vector local to the test body. That
  // vector is gone by now, so the applier is dropped before the display state is set back.
  void TearDown() override {
    QualitySettings::Reset();
    AudioListener::SetVolume(1);
    Display::SetApplier(nullptr);
    Display::SetCurrent({});
    RunTest::TearDown();
  }

  // Looked up afresh on each call, so a test that enters a second level reads that level's screen
  // and not the one before it.
  SettingsScript& screen() { return *world->FindObjectOfType<PauseManager>()->gameSettingsScript; }

  void Open() {
    screen().OpenSettings();
    Frames(1);
  }

  // As a click on the toggle does it: the state flips and the screen hears of it.
  static void Flip(Toggle& toggle) { toggle.SetIsOn(!toggle.isOn); }

  // Invokes the button's own onClick, so the wiring in the prefab is tested along with the
  // handler. A missing or non-interactable button is a fatal failure, but ASSERT only leaves this
  // helper and the calling test runs on.
  void Click(const std::string& path) {
    GameObject* obj = Find(kPanel + path);
    ASSERT_NE(obj, nullptr) << path;
    Button* button = obj->GetComponent<Button>();
    ASSERT_TRUE(button && button->interactable) << path;
    button->onClick.Invoke();
  }

  bool Shown(const std::string& path) { return Find(kPanel + path) != nullptr; }
  // The row needs a Label child with a Text component, as both lookups are dereferenced at once.
  std::string Label(const std::string& path) { return Find(kPanel + path + "/Label")->GetComponent<Text>()->text; }
};

TEST_F(SettingsScreenTest, FirstStartHasShadowsOnAndStoredAndTheSwitchLastsAcrossLoads) {
  EnterLevel();
  // The fallback of -1 tells a stored 1 from a key that was never written.
  EXPECT_EQ(Prefs::GetInt("ShadowsToggle", -1), 1);
  EXPECT_TRUE(settings().shadowsOn);
  EXPECT_TRUE(screen().shadowsToggle->isOn);
  EXPECT_FALSE(screen().gameObject().ActiveSelf()) << "the screen waits hidden";
  EXPECT_EQ(QualitySettings::ShadowDistance(), Settings::kLevelShadowDistance) << "over the level's own distance";

  Open();
  Flip(*screen().shadowsToggle);
  EXPECT_EQ(Prefs::GetInt("ShadowsToggle"), 0);
  EXPECT_FALSE(settings().shadowsOn);
  EXPECT_EQ(QualitySettings::ShadowDistance(), 0);
  EnterLevel();
  EXPECT_EQ(QualitySettings::ShadowDistance(), 0) << "the next level keeps the shadows off";
  EXPECT_FALSE(screen().shadowsToggle->isOn);

  Open();
  // Moves to another preset by hand first, so the check below proves that switching shadows on
  // also selects the preset that carries them.
  QualitySettings::SetLevel(Settings::kLowPreset);
  Flip(*screen().shadowsToggle);
  EXPECT_TRUE(settings().shadowsOn);
  EXPECT_EQ(QualitySettings::Level(), Settings::kShadowsPreset);
  EXPECT_EQ(QualitySettings::ShadowDistance(), Settings::kLevelShadowDistance);
  // The shadows are still on here; the menu scene simply uses a distance of its own.
  ASSERT_TRUE(world->Scenes().LoadNow("MainMenu").ok());
  EXPECT_EQ(QualitySettings::ShadowDistance(), Settings::kMenuShadowDistance);
}

TEST_F(SettingsScreenTest, RaceYourBestStartsOffAndTheSwitchLastsAcrossLoads) {
  EnterLevel();
  ASSERT_TRUE(screen().raceYourBestToggle);
  EXPECT_FALSE(screen().raceYourBestToggle->isOn);
  EXPECT_FALSE(RaceYourBestOn());
  Open();
  Flip(*screen().raceYourBestToggle);
  EXPECT_EQ(Prefs::GetInt(kRaceYourBestKey), 1);
  EXPECT_TRUE(RaceYourBestOn());
  // A second level reads the choice back from the store, since its toggle is a new one that starts
  // from the saved value.
  EnterLevel();
  EXPECT_TRUE(screen().raceYourBestToggle->isOn);
  Open();
  Flip(*screen().raceYourBestToggle);
  EXPECT_FALSE(RaceYourBestOn());
}

TEST_F(SettingsScreenTest, TiltAndTouchSteeringExcludeEachOther) {
  EnterLevel();
  Open();
  // These references hold for the whole test because no other level is loaded after this point.
  Toggle& tilt = *screen().sensorToggle;
  Toggle& touch = *screen().touchToggle;
  ASSERT_FALSE(tilt.isOn);
  ASSERT_TRUE(touch.isOn);
  // Only the tilt toggle is flipped. The change in the touch toggle, its key and its setting has
  // to come from the screen's handling of that one event.
  Flip(tilt);
  EXPECT_EQ(Prefs::GetInt("SensorToggle"), 1);
  EXPECT_EQ(Prefs::GetInt("TouchToggle"), 0);
  EXPECT_FALSE(touch.isOn);
  EXPECT_TRUE(settings().sensorControl);
  EXPECT_FALSE(settings().touchControl);

  Flip(touch);
  EXPECT_EQ(Prefs::GetInt("TouchToggle"), 1);
  EXPECT_EQ(Prefs::GetInt("SensorToggle"), 0);
  EXPECT_FALSE(tilt.isOn);
  EXPECT_FALSE(settings().sensorControl);
  EXPECT_TRUE(settings().touchControl);
}

TEST_F(SettingsScreenTest, TouchToggleIsInertWhileAnArenaHasTiltSwitchedOff) {
  // The player's stored choice is tilt, while the live settings below say touch. Keeping the two
  // apart is what the test is about.
  Prefs::SetInt("SensorToggle", 1);
  Prefs::SetInt("TouchToggle", 0);
  EnterLevel();
  // What the car does on an arena level's start.
  settings().temporarilySensorControlDisabled = true;
  settings().sensorControl = false;
  settings().touchControl = true;
  Open();
  Toggle& touch = *screen().touchToggle;
  // The toggle shows the stored 0 and not the live touchControl, which is true at this moment.
  EXPECT_FALSE(touch.isOn);
  // Flip sets the toggle to on and the handler sets it back, so it already reads off when Flip
  // returns. Neither the keys nor the live controls may move.
  Flip(touch);
  EXPECT_FALSE(touch.isOn) << "the toggle goes back to what is stored";
  EXPECT_EQ(Prefs::GetInt("TouchToggle"), 0);
  EXPECT_EQ(Prefs::GetInt("SensorToggle"), 1);
  EXPECT_FALSE(settings().sensorControl);
  EXPECT_TRUE(settings().touchControl);
  EXPECT_TRUE(screen().sensorToggle->isOn);
}

TEST_F(SettingsScreenTest, OnlyASoundOfExactlyOneIsOnAndTheButtonFlipsIt) {
  struct Case { float stored; bool absent; bool on; };
  // The stored value is not a volume scale: 0.5 counts as off just as 0 does. In the absent case
  // the 0 only labels failure messages.
  for (Case c : {Case{0, true, true}, Case{1, false, true}, Case{0.5f, false, false}, Case{0, false, false}}) {
    if (c.absent) {
      Prefs::DeleteKey("Sound");
    } else {
      Prefs::SetFloat("Sound", c.stored);
    }
    EnterLevel();
    EXPECT_EQ(AudioListener::Volume(), c.on ? 1 : 0) << c.stored;
    // Loading writes a missing key as 1 but leaves an odd value as it is, so 0.5 is still 0.5
    // here.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sound", -1), c.absent ? 1 : c.stored) << "absent is stored as on";
    Open();
    EXPECT_EQ(Shown("Sound/Volume/VolumeOn"), c.on) << c.stored;
    EXPECT_EQ(Shown("Sound/Volume/VolumeOff"), !c.on) << c.stored;
    // The icon on show is the one to click. From 0.5 the screen shows VolumeOff, and the click
    // stores 1 and sets the volume to 1.
    Click(c.on ? "Sound/Volume/VolumeOn" : "Sound/Volume/VolumeOff");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sound"), c.on ? 0 : 1) << c.stored;
    EXPECT_EQ(AudioListener::Volume(), c.on ? 0 : 1) << c.stored;
    EXPECT_EQ(Shown("Sound/Volume/VolumeOn"), !c.on) << c.stored;
  }
}

TEST_F(SettingsScreenTest, QualityLevelPicksAPresetAndOtherValuesLeaveItAlone) {
  struct Case { int stored; int preset; const char* mark; };
  // The last case is outside the three choices: the preset stays at the 2 set at the top of the
  // loop and no mark is shown.
  for (Case c : {Case{0, Settings::kLowPreset, "QualityLow"}, Case{1, Settings::kMediumPreset, "QualityMedium"},
                 Case{2, Settings::kHighPreset, "QualityHigh"}, Case{3, 2, nullptr}}) {
    // Set anew in each round, or the untouched case would see the preset left by the round before.
    QualitySettings::SetLevel(2);
    Prefs::SetInt("QualityLevel", c.stored);
    EnterLevel();
    EXPECT_EQ(QualitySettings::Level(), c.preset) << c.stored;
    Open();
    for (const char* mark : {"QualityLow", "QualityMedium", "QualityHigh"}) {
      // The null check comes first because comparing a string with a null pointer is undefined.
      bool expected = c.mark && std::string(mark) == c.mark;
      EXPECT_EQ(Shown(std::string("Sound/Quality/") + mark + "/Mark"), expected) << c.stored << " " << mark;
    }
  }
  // The screen is still open from the last round, with 3 stored and no mark, so this click starts
  // from an unknown level.
  Click("Sound/Quality/QualityLow");
  EXPECT_EQ(Prefs::GetInt("QualityLevel"), 0);
  EXPECT_EQ(QualitySettings::Level(), Settings::kLowPreset);
  EXPECT_TRUE(Shown("Sound/Quality/QualityLow/Mark"));
  // Called directly, as no button passes such a value. The key takes the 7 while the preset stays
  // at low.
  screen().SetMobileGraphics(7);
  EXPECT_EQ(Prefs::GetInt("QualityLevel"), 7) << "stored all the same";
  EXPECT_EQ(QualitySettings::Level(), Settings::kLowPreset);
}

TEST_F(SettingsScreenTest, TogglesShowTheStoreAndEachOneStoresAndCopiesItsChoice) {
  Prefs::SetInt("MusicToggle", 0);
  Prefs::SetInt("ReverseTouchToggle", 2);  // not 1: off
  EnterLevel();
  EXPECT_FALSE(screen().musicToggle->isOn);
  EXPECT_FALSE(screen().touchReverseToggle->isOn);
  EXPECT_TRUE(screen().soundFXToggle->isOn);
  EXPECT_EQ(Prefs::GetInt("OldControlsToggle", -1), 0) << "a key not stored yet takes the toggle's state";

  Open();
  // The member pointer lets one loop read a different Settings flag for each toggle.
  struct Case { Toggle* toggle; const char* key; bool Settings::*field; };
  for (Case c : {Case{screen().oldFullscreenControlToggle.Get(), "OldControlsToggle", &Settings::useOldControls},
                 Case{screen().touchReverseToggle.Get(), "ReverseTouchToggle", &Settings::reverseTouchControl},
                 Case{screen().soundFXToggle.Get(), "SoundFXToggle", &Settings::soundFX},
                 Case{screen().musicToggle.Get(), "MusicToggle", &Settings::music}}) {
    ASSERT_NE(c.toggle, nullptr) << c.key;
    // Two flips cover both directions whatever the start state: music begins at 0, goes to 1 and
    // returns to 0.
    for (int i = 0; i < 2; ++i) {
      Flip(*c.toggle);
      EXPECT_EQ(Prefs::GetInt(c.key), c.toggle->isOn ? 1 : 0) << c.key;
      EXPECT_EQ(settings().*c.field, c.toggle->isOn) << c.key;
    }
  }
}

TEST_F(SettingsScreenTest, InTheMenuTheScreenIsOnTheBackStackAndBackClosesIt) {
  ASSERT_TRUE(world->Scenes().LoadNow("MainMenu").ok());
  // The menu test makes the screen from its prefab, as the screen() helper goes through a
  // PauseManager. The two frames let it start up before it is used.
  auto made = InstantiatePrefab(*world, "ui/SettingsCanvas");
  ASSERT_TRUE(made.ok()) << made.error();
  Frames(2);
  auto* menuScreen = made.value()->GetComponent<SettingsScript>();
  EXPECT_FALSE(menuScreen->IsOpen());
  // The second round shows that a screen closed by Back can be opened again and returns to the top
  // of the back stack.
  for (int round = 0; round < 2; ++round) {
    menuScreen->OpenSettings();
    Frames(1);
    EXPECT_TRUE(menuScreen->IsOpen()) << round;
    ASSERT_FALSE(engine().backStack.empty());
    EXPECT_EQ(engine().backStack.back().Get(), made.value());
    Input::BeginFrame();
    // Back is held for a single frame and then released, so the next round gives a new press and
    // not a continued one.
    Input::SetAction(Action::Back, true, PressSource::Script);
    Frames(1);
    Input::SetAction(Action::Back, false, PressSource::Script);
    Input::BeginFrame();
    EXPECT_FALSE(menuScreen->IsOpen()) << round;
  }
}

TEST_F(SettingsScreenTest, DisplayRowsStoreAndApplyEachChangeAtOnce) {
  std::vector<DisplaySettings> applied;
  // The default settings are put in place before the level loads, because the labels checked below
  // are those of the defaults.
  Display::SetCurrent({});
  Display::SetApplier([&](const DisplaySettings& d) { applied.push_back(d); });
  EnterLevel();
  Open();
  EXPECT_EQ(Label("Display/Mode/DisplayMode"), "WINDOW");
  EXPECT_EQ(Label("Display/Size/WindowSize"), "1280 x 720");
  EXPECT_EQ(Label("Display/FrameCap/FrameCap"), "NO LIMIT");

  Click("Display/Size/WindowSize");
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied.back().width, 1366);
  EXPECT_EQ(Prefs::GetInt(Display::kWidthKey), 1366);
  EXPECT_EQ(Label("Display/Size/WindowSize"), "1366 x 768");

  // Two clicks step the cap from no limit to 30 and then to 60.
  Click("Display/FrameCap/FrameCap");
  Click("Display/FrameCap/FrameCap");
  EXPECT_EQ(Display::Current().frameCap, 60);
  EXPECT_EQ(Label("Display/FrameCap/FrameCap"), "60 FPS");

  Flip(*Find(std::string(kPanel) + "Display/VSync/VSyncToggle")->GetComponent<Toggle>());
  EXPECT_FALSE(applied.back().vsync);
  EXPECT_EQ(Prefs::GetInt(Display::kVSyncKey), 0);

  Click("Display/Mode/DisplayMode");
  EXPECT_TRUE(applied.back().fullscreen);
  EXPECT_EQ(Label("Display/Mode/DisplayMode"), "FULLSCREEN");
  EXPECT_FALSE(Find(std::string(kPanel) + "Display/Size/WindowSize")->GetComponent<Button>()->interactable)
      << "a fullscreen window has no size to pick";
  // One size, two frame caps, one vsync and one mode change make five. Entering the level and
  // opening the screen must apply nothing.
  EXPECT_EQ(applied.size(), 5u);
}

TEST_F(SettingsScreenTest, TheSizeRowFollowsAWindowResizedByHand) {
  std::vector<DisplaySettings> applied;
  Display::SetCurrent({});
  Display::SetApplier([&](const DisplaySettings& d) { applied.push_back(d); });
  EnterLevel();
  Open();
  // Stands for the player dragging the window edge. The single entry in applied after the click
  // shows that the resize itself is not sent back to the window.
  Display::WindowResized(1500, 900);
  Frames(1);
  EXPECT_EQ(Label("Display/Size/WindowSize"), "1500 x 900");
  Click("Display/Size/WindowSize");
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied.back().width, 1600) << "the next size up from the one the window has";
  EXPECT_EQ(Label("Display/Size/WindowSize"), "1600 x 900");
}

TEST(DisplayOptions, SizesAndCapsStepRoundTheListFromWhereverTheyAre) {
  struct Size { int w, h, nextW, nextH; };
  // A size in the list moves to the next one and the last wraps to the first. One outside it goes
  // to the next larger entry, as 1700 x 1000 goes to 1920 x 1080, and one beyond the end wraps to
  // 1280 x 720.
  for (Size s : {Size{1280, 720, 1366, 768}, Size{2560, 1440, 1280, 720}, Size{1000, 600, 1280, 720},
                 Size{1700, 1000, 1920, 1080}, Size{3840, 2160, 1280, 720}}) {
    auto next = DisplayOptions::NextWindowSize(s.w, s.h);
    EXPECT_EQ(next[0], s.nextW) << s.w << "x" << s.h;
    EXPECT_EQ(next[1], s.nextH) << s.w << "x" << s.h;
  }
  struct Cap { int now, next; };
  // Here 0 means no limit and sits at the end of the cycle: 144 goes to 0 and 0 to 30. A cap
  // between entries moves up, 75 to 120, and one above them, such as 500, goes to 0.
  for (Cap c : {Cap{0, 30}, Cap{60, 120}, Cap{144, 0}, Cap{75, 120}, Cap{500, 0}}) {
    EXPECT_EQ(DisplayOptions::NextFrameCap(c.now), c.next) << c.now;
  }
}

TEST_F(SettingsScreenTest, OldOverlayStopsTimeWhileOpenAndHasNoArenaGuard) {
  GameObject* overlay = world->CreateObject("OldSettings");
  auto* canvas = overlay->AddComponent<Canvas>();
  // The toggles are found by name: nothing assigns them to the script, yet touchToggle is set
  // after its first frame.
  for (const char* key : {"SensorToggle", "TouchToggle"}) {
    world->CreateObject(key, &overlay->transform())->AddComponent<Toggle>();
  }
  auto* old = overlay->AddComponent<SettingsOldScript>();
  old->canvas = canvas;
  Frames(1);
  ASSERT_NE(old->touchToggle.Get(), nullptr);
  old->OpenSettings();
  EXPECT_TRUE(canvas->Enabled());
  EXPECT_EQ(Time::TimeScale(), 0);

  settings().temporarilySensorControlDisabled = true;
  // Writes the field and calls the handler by hand. Tilt goes first so that the touch handler has
  // something to switch off.
  old->sensorToggle->isOn = true;
  old->HandleSensorToggle();
  old->touchToggle->isOn = true;
  old->HandleTouchToggle();
  // With the same arena flag set, the newer screen refuses this change; the overlay stores it.
  EXPECT_EQ(Prefs::GetInt("TouchToggle"), 1);
  EXPECT_EQ(Prefs::GetInt("SensorToggle"), 0);
  EXPECT_FALSE(old->sensorToggle->isOn);

  old->DismisSettings();
  EXPECT_FALSE(canvas->Enabled());
  EXPECT_EQ(Time::TimeScale(), 1);
}

}  // namespace
}  // namespace zx::test
