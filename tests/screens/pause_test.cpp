/*
 * Drives the pause overlay inside a real level and checks what it does to game time, the HUD, the
 * run and the next scene. Input reaches PauseManager through static Input state read during a
 * stepped frame, while overlay buttons are invoked directly and act at once. Results are read back
 * from the time scale, the canvases and the GameEngine fields that tell the loading scene where to
 * go. Each test starts unpaused, so a pause has to be opened before its buttons are used.
 */
#include <SDL.h>

#include "run_fixture.h"
#include "platform/services/app_info.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "screens/game_canvas_manager.h"
#include "screens/pause_manager.h"
#include "screens/settings_script.h"
#include "vehicle/car_health_handler.h"

namespace zx::test {
namespace {

class PauseTest : public RunTest {
 protected:
  // Replaces the base build list before the level loads. The test level keeps index 2 and the
  // theme scene is added as index 3, so the tests can expect 1 for the menu, 2 for this level and
  // 3 for _Scenes/Theme01.
  void SetUp() override {
    RunTest::SetUp();
    world->Scenes().SetBuildList({"LoadingScene", "MainMenu", "test/screens", "_Scenes/Theme01"});
    EnterLevel();
  }

  PauseManager& pause() { return *world->FindObjectOfType<PauseManager>(); }
  bool Paused() { return pause().IsPaused(); }
  // The HUD counts as shown when the lookup finds it at all. The overlay differs: it is hidden by
  // disabling its canvas, so its buttons can be looked up while the game runs.
  bool HudShown() { return Find("GameCanvas") != nullptr; }
  GameObject& car() { return *world->FindWithTag("car"); }

  // A key or gamepad press of one frame.
  void Press(Action action) {
    // Frames does not begin an input frame, so that is done here on both sides of the press.
    // Without it two presses in a row would not be kept apart.
    Input::BeginFrame();
    Input::SetAction(action, true, PressSource::Script);
    Frames(1);
    Input::SetAction(action, false, PressSource::Script);
    Input::BeginFrame();
  }

  // Runs the handlers without mouse or frame, so a test can look at the state before the next
  // frame changes scene. A failed ASSERT leaves only this helper, and the calling test goes on.
  void Click(const std::string& path) {
    GameObject* obj = Find(path);
    ASSERT_NE(obj, nullptr) << path;
    Button* button = obj->GetComponent<Button>();
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->interactable) << path;
    button->onClick.Invoke();
  }
};

TEST_F(PauseTest, BackOrPauseKeyTwiceStopsAndRestartsGameTime) {
  struct Case { const char* what; std::function<void()> press; };
  // Goes through the raw gamepad button, not an action, because one button here raises both back
  // and pause. The two together must toggle once, or the overlay would open and close in the same
  // frame.
  auto startButton = [&] {
    Input::BeginFrame();
    Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_START, true);
    Frames(1);
    Input::SetGamepadButton(SDL_CONTROLLER_BUTTON_START, false);
    Input::BeginFrame();
  };
  // All cases share one level, so the second press of each must leave the game running for the
  // next.
  for (const Case& c : {Case{"back", [&] { Press(Action::Back); }}, Case{"pause", [&] { Press(Action::Pause); }},
                        Case{"gamepad start (back and pause at once)", startButton}}) {
    c.press();
    EXPECT_TRUE(Paused()) << c.what;
    EXPECT_EQ(Time::TimeScale(), 0) << c.what;
    EXPECT_FALSE(HudShown()) << c.what;
    c.press();
    EXPECT_FALSE(Paused()) << c.what;
    EXPECT_EQ(Time::TimeScale(), 1) << c.what;
    EXPECT_TRUE(HudShown()) << c.what;
  }
}

TEST_F(PauseTest, NoPauseOnceTheRunHasFailedOrFinished) {
  engine().failreason = FailReason::EHealth;
  Press(Action::Back);
  // Calling Pause directly shows that the refusal sits in the manager too, not just in the key
  // handling.
  pause().Pause();
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Time::TimeScale(), 1);

  // The fail reason is cleared first, so that the finished level alone has to hold the pause back.
  engine().failreason = FailReason::ENone;
  engine().levelFinished = true;
  Press(Action::Back);
  Input::SetWindowFocus(false);
  Frames(1);
  EXPECT_FALSE(Paused()) << "a finished level ignores the keys and the focus";
  Input::SetWindowFocus(true);
}

TEST_F(PauseTest, LosingTheWindowFocusPausesAndNeverResumes) {
  engine().pressingForwardButton = true;
  Frames(30);
  Input::SetWindowFocus(false);
  Frames(1);
  EXPECT_TRUE(Paused());
  EXPECT_EQ(Time::TimeScale(), 0);
  Input::SetWindowFocus(true);
  // Focus is back for two frames and the game must stay paused; losing it again must not act as a
  // toggle.
  Frames(2);
  Input::SetWindowFocus(false);
  Frames(2);
  EXPECT_TRUE(Paused()) << "focus coming and going again leaves the game paused";
  Input::SetWindowFocus(true);

  Click("PausedCanvas/Panel/Resume");
  // Set before the focus goes, since a single frame without focus is enough to pause.
  AppInfo::SetHeadless(true);
  Input::SetWindowFocus(false);
  Frames(1);
  EXPECT_FALSE(Paused()) << "an offscreen window has no focus to lose";
  // The fixture does not restore this flag, so the test has to, or later tests would run as
  // headless.
  AppInfo::SetHeadless(false);
  Input::SetWindowFocus(true);
}

TEST_F(PauseTest, HudButtonHandsItselfToTheOverlayAndResumeBringsItBack) {
  Click("GameCanvas/PauseButton");
  EXPECT_TRUE(Paused());
  EXPECT_EQ(Time::TimeScale(), 0);
  EXPECT_FALSE(HudShown());
  EXPECT_EQ(engine().GameCanvas.Get(), pause().gamecanvas.Get());
  // Two seconds of frames, longer than the HUD's one-second reopening, which must not run on while
  // paused.
  Frames(120);
  EXPECT_TRUE(Paused()) << "game time stands still";

  Click("PausedCanvas/Panel/Resume");
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_TRUE(HudShown());
  // 1.5 seconds, enough for the reopening to have finished.
  Frames(90);
  EXPECT_FALSE(Paused()) << "the HUD's one-second reopening must not bring the overlay back";
}

TEST_F(PauseTest, ButtonsSlideInAndComeToRestWhereTheyBelong) {
  GameObject* resume = Find("PausedCanvas/Panel/Resume");
  GameObject* quit = Find("PausedCanvas/Panel/Quit");
  // The rest positions are read before the overlay first opens, as opening it moves the buttons
  // away.
  Vector3 resumeRest = resume->transform().localPosition;
  Vector3 quitRest = quit->transform().localPosition;
  Press(Action::Back);
  EXPECT_GT(resume->transform().localPosition.x, resumeRest.x + 400) << "they start half a screen to the right";
  // Five frames, about 0.08 s, leave the buttons in mid-slide. Closing and opening now would shift
  // them for good if the rest position were taken from where they happen to be.
  Frames(5);
  Press(Action::Back);
  Press(Action::Back);  // again while the first slide is under way
  // The time scale is 0 here, so the slide can finish within this second only if it does not
  // depend on scaled game time.
  Frames(60);
  EXPECT_NEAR(resume->transform().localPosition.x, resumeRest.x, 0.01f);
  EXPECT_NEAR(quit->transform().localPosition.x, quitRest.x, 0.01f);
}

TEST_F(PauseTest, ContinueIsOfferedAfterACheckpointAndGoesOnFromIt) {
  Press(Action::Back);
  EXPECT_FALSE(Find("PausedCanvas/Panel/Continue")->GetComponent<Button>()->interactable);
  Press(Action::Back);

  engine().pressingForwardButton = true;
  FramesUntil([&] { return GameData::data->checkpointReached; }, 600);
  ASSERT_TRUE(GameData::data->checkpointReached);
  float checkpointX = car().GetComponent<CarHealthHandler>()->checkpointPosition.x;
  // Drives on past the checkpoint, so that the position check below shows the car was put back.
  Frames(40);
  Press(Action::Back);
  Click("PausedCanvas/Panel/Continue");
  Frames(1);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_TRUE(HudShown());
  EXPECT_TRUE(engine().raceStarted);
  EXPECT_NEAR(car().transform().Position().x, checkpointX, 0.5f);
}

TEST_F(PauseTest, RestartResetsTheRunAndLoadsTheLevelAgain) {
  engine().pressingForwardButton = true;
  Frames(90);
  // Kept only to compare addresses; the reload replaces the object, so it must not be dereferenced
  // afterwards.
  PauseManager* before = &pause();
  Press(Action::Back);
  Click("PausedCanvas/Panel/Restart");
  // Checked before any frame: the run is reset in the click itself, while the scene reload comes
  // with the next frames and the cover hides the wait.
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_FALSE(engine().raceStarted);
  EXPECT_EQ(engine().secondsSinceRaceStart, 0);
  EXPECT_TRUE(Find("GameCanvas/RestartingCover"));
  Frames(3);
  EXPECT_NE(world->FindObjectOfType<PauseManager>(), before);
  EXPECT_FALSE(Paused());
  EXPECT_NEAR(car().transform().Position().x, 0, 0.5f);
}

TEST_F(PauseTest, NextLevelGoesToTheCataloguesNextLevel) {
  levels().CurrentLevel = 4;
  Press(Action::Back);
  Click("PausedCanvas/Panel/NextLevel");
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(levels().CurrentLevel, 5);
  EXPECT_EQ(engine().currentSceneToLoad, 3) << "level 5 is played in _Scenes/Theme01";
  Frames(1);
  EXPECT_EQ(world->Scenes().ActiveName(), "LoadingScene");

  // The level has to be loaded again because the loading scene is now active.
  EnterLevel();
  levels().CurrentLevel = 59;
  Press(Action::Back);
  Click("PausedCanvas/Panel/NextLevel");
  EXPECT_EQ(engine().currentSceneToLoad, 1) << "after the theme's last level the menu";
  EXPECT_EQ(engine().mainMenuLaunchTo, MenuItems::Levels);
}

TEST_F(PauseTest, GarageAndLevelSelectLeaveForTheMenuRememberingTheLevel) {
  struct Case { const char* button; MenuItems area; bool remembersScene; };
  for (Case c : {Case{"Garage", MenuItems::Garage, false}, Case{"LevelSelect", MenuItems::Levels, true}}) {
    EnterLevel();
    engine().mainMenuLaunchToGarage = false;
    // A marker no scene has: Garage must leave it at -7, while LevelSelect overwrites it with 2,
    // this level's build index.
    engine().lastOpenedLevelSceneNumber = -7;
    Press(Action::Back);
    Click(std::string("PausedCanvas/Panel/") + c.button);
    EXPECT_EQ(Time::TimeScale(), 1) << c.button;
    // Set for both buttons; only mainMenuLaunchTo tells the two areas apart.
    EXPECT_TRUE(engine().mainMenuLaunchToGarage) << c.button;
    EXPECT_EQ(engine().mainMenuLaunchTo, c.area) << c.button;
    EXPECT_EQ(engine().launchToLevelFromGarage, 2) << c.button;
    EXPECT_EQ(engine().lastOpenedLevelSceneNumber, c.remembersScene ? 2 : -7) << c.button;
    EXPECT_EQ(engine().currentSceneToLoad, 1) << c.button;
    Frames(1);
    EXPECT_EQ(world->Scenes().ActiveName(), "LoadingScene") << c.button;
  }
}

TEST_F(PauseTest, BackClosesTheSettingsBeforeThePause) {
  Press(Action::Back);
  Click("PausedCanvas/Panel/Settings");
  Frames(1);
  SettingsScript* screen = pause().gameSettingsScript.Get();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->IsOpen());
  EXPECT_TRUE(Find("PausedCanvas/SettingsCanvas/Panel/CloseSettings"));

  // One press must close one layer only: settings first, then the pause.
  Press(Action::Back);
  EXPECT_FALSE(screen->IsOpen());
  EXPECT_TRUE(Paused());
  Press(Action::Back);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Time::TimeScale(), 1);

  Press(Action::Back);
  Click("PausedCanvas/Panel/Settings");
  Click("PausedCanvas/Panel/Resume");
  EXPECT_FALSE(screen->IsOpen()) << "resuming never leaves the settings over a running game";
}

TEST_F(PauseTest, ARunningRaceWithNeitherHudNorOverlayGetsTheOneThatFits) {
  engine().pressingForwardButton = true;
  Frames(10);
  ASSERT_TRUE(engine().raceStarted);
  // Hides the HUD behind the manager's back, leaving neither canvas up; the time scale then
  // decides which one returns.
  Find("GameCanvas")->SetActive(false);
  Time::SetTimeScale(0);
  Frames(1);
  EXPECT_TRUE(Paused()) << "stopped game time brings the overlay";
  pause().canvas->SetEnabled(false);
  Time::SetTimeScale(1);
  Frames(1);
  EXPECT_TRUE(HudShown()) << "running game time brings the HUD";
  EXPECT_FALSE(Paused());
}

TEST_F(PauseTest, NitroTipShowsOnlyWhileItIsStillToBeToldAndTheWastelandIsOpen) {
  // The first case meets all three conditions and each of the others breaks just one: the tip
  // already told, level 9 closed, another theme.
  struct Case { bool toTell; bool wastelandNine; Theme theme; bool shown; };
  for (Case c : {Case{true, true, Theme::EArizona, true}, Case{false, true, Theme::EArizona, false},
                 Case{true, false, Theme::EArizona, false}, Case{true, true, Theme::ERacing, false}}) {
    GameData::data->shouldShowNitro = c.toTell;
    // Closes what an earlier case opened, since the level data lives on through the loop.
    levels().wastelandOpen.assign(levels().wastelandOpen.size(), false);
    if (c.wastelandNine) levels().SetLevelOpen(Theme::EApocalypse, 9);
    levels().CurrentTheme = c.theme;
    Frames(1);
    EXPECT_EQ(Find("PausedCanvas/NitroPanel") != nullptr, c.shown) << c.toTell << c.wastelandNine;
  }
}

}  // namespace
}  // namespace zx::test
