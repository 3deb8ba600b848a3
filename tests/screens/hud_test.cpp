/*
 * Runs a level with its HUD and checks which buttons and labels show as tank, theme and pause
 * state change. A test sets the shared player, level or engine state, lets frames pass so the HUD
 * can pick it up, then looks objects up by path.
 */
#include "run_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "screens/game_canvas_manager.h"

namespace zx::test {
namespace {

class HudTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    EnterLevel();
  }
  // Find passes over inactive objects, so null stands for hidden as well as missing.
  bool Shown(const std::string& name) { return Find("GameCanvas/" + name) != nullptr; }
};

TEST_F(HudTest, NitroButtonFollowsTheTankAndTheLevelKind) {
  struct Case { Theme theme; float nitro; bool shown; const char* count; };
  // 2.7 has to show as 2, the whole part, where rounding would give 3. In a racing level the
  // button stays hidden even with 3 in the tank.
  for (Case c : {Case{Theme::EArizona, 2.7f, true, "2"}, Case{Theme::EArizona, 0, false, "0"},
                 Case{Theme::ERacing, 3, false, "3"}}) {
    levels().CurrentTheme = c.theme;
    player().nitroLevel = c.nitro;
    engine().pressingNitroButton = c.nitro <= 0;  // held nitro burns the tank down
    Frames(1);
    EXPECT_EQ(Shown("NitroButton"), c.shown) << c.nitro;
    EXPECT_EQ(world->FindObjectOfType<GameCanvasManager>()->nitroCountText->text, c.count);
    if (c.nitro <= 0) {
      EXPECT_FALSE(engine().pressingNitroButton) << "an empty tank lets go of the nitro";
    }
  }
}

TEST_F(HudTest, DrivingButtonsHideWhileTheSkipButtonShows) {
  const char* driving[] = {"ForwardButton", "BackwardButton", "FlipForwardButton", "FlipBackwardButton"};
  for (const char* name : driving) EXPECT_TRUE(Shown(name)) << name;
  // Taken from the manager's field because the button is inactive at first and could not be found
  // by path.
  GameObject* skip = world->FindObjectOfType<GameCanvasManager>()->skipButton.Get();
  ASSERT_NE(skip, nullptr);
  skip->SetActive(true);
  Frames(1);
  for (const char* name : driving) EXPECT_FALSE(Shown(name)) << name;
  EXPECT_FALSE(Shown("Coins"));
  skip->SetActive(false);
  Frames(1);
  for (const char* name : driving) EXPECT_TRUE(Shown(name)) << name;
}

TEST_F(HudTest, PauseStopsGameTimeUnderTheOverlayAndWithoutOne) {
  auto* hud = world->FindObjectOfType<GameCanvasManager>();
  hud->Pause();
  EXPECT_EQ(Time::TimeScale(), 0);
  EXPECT_FALSE(Find("GameCanvas")) << "the overlay takes the HUD's place";
  Find("PausedCanvas")->SendMessage("Resume");
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_TRUE(Find("GameCanvas"));

  // A level without an overlay makes one from the HUD's template, open from the first frame.
  world->Destroy(Find("PausedCanvas"));
  // The frame lets the destruction finish before Pause looks for an overlay. Clearing pauseUI then
  // leaves the template as the remaining way.
  Frames(1);
  hud->pauseUI = nullptr;
  hud->Pause();
  Frames(2);
  ASSERT_TRUE(Find("PausedCanvas"));
  EXPECT_TRUE(Find("PausedCanvas")->GetComponent<Canvas>()->Enabled());
  EXPECT_EQ(Time::TimeScale(), 0);
  Find("PausedCanvas")->SendMessage("Resume");
  EXPECT_TRUE(Find("GameCanvas"));

  // Nor a template to make one: the button itself toggles game time.
  world->Destroy(Find("PausedCanvas"));
  Frames(1);
  // With the template's name cleared as well, the same call has to stop time at first and start it
  // again the second time.
  hud->pauseCanvas.clear();
  hud->pauseUI = nullptr;
  hud->Pause();
  EXPECT_EQ(Time::TimeScale(), 0);
  hud->Pause();
  EXPECT_EQ(Time::TimeScale(), 1);
}

TEST_F(HudTest, LabelsShowTheRun) {
  player().coins = 1250;
  Frames(1);
  EXPECT_EQ(Find("GameCanvas/Coins/Amount")->GetComponent<Text>()->text, "1250");
  EXPECT_EQ(Find("GameCanvas/LevelName")->GetComponent<Text>()->text, "Arizona Level 1:\n" + levels().GetLevelName());
  EXPECT_EQ(Find("GameCanvas/Objectives/Time")->GetComponent<Text>()->text, "*Complete level in 40s");
  engine().pressingForwardButton = true;
  // Forward stays pressed over these frames, so the clock runs and the objectives go away because
  // the car drives.
  Frames(100);
  EXPECT_EQ(Find("GameCanvas/Clock/Time")->GetComponent<Text>()->text.back(), 's');
  EXPECT_FALSE(Find("GameCanvas/Objectives")) << "driving off dismisses the objectives";
}

}  // namespace
}  // namespace zx::test
