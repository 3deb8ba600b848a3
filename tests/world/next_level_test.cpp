#include <gtest/gtest.h>

#include "core/loading_screen.h"
#include "level_fixture.h"
#include "platform/ui/widgets.h"
#include "world/autopilot.h"

namespace zx::test {
namespace {

// Winning the last course of the first scene and pressing Next opens the stunt scene on the
// first of its courses, with a car, the driving screen and a course to drive.
TEST_F(LevelSceneTest, NextAfterTheLastLearningCourseOpensTheFirstStuntCourse) {
  Prefs::SetInt(LoadingScreen::kFirstLaunchKey, 0);
  ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
  levels().CurrentLevel = 9;
  ASSERT_TRUE(world->Scenes().LoadNow("_Scenes/Theme01").ok());
  world->CreateObject("Driver")->AddComponent<Autopilot>();
  for (int i = 0; i < 60 * 90 && !engine().levelFinished; ++i) Frames(1);
  ASSERT_TRUE(engine().levelFinished) << "Nutty loop is won; fail reason " << static_cast<int>(engine().failreason);
  EXPECT_TRUE(levels().GetLevelOpen(Theme::EArizona, 10));
  Frames(60 * 3);
  GameObject* o = world->Find("GameSucceededCanvas/Panel/Buttons/Next");
  ASSERT_NE(o, nullptr);
  ASSERT_TRUE(o->ActiveInHierarchy()) << "the success screen is up";
  Button* next = o->GetComponent<Button>();
  ASSERT_TRUE(next && next->Interactive());

  next->onClick.Invoke();
  ASSERT_TRUE(FramesUntilScene("_Scenes/Theme02", 60 * 20));
  EXPECT_EQ(levels().CurrentLevel, 10);
  Frames(30);
  ASSERT_TRUE(Autopilot::LevelCourse());
  EXPECT_EQ(Autopilot::LevelCourse()->name, "arizona/level10");
  EXPECT_NE(world->FindWithTag("car"), nullptr);
  EXPECT_NE(world->FindWithTag("finishline"), nullptr);
  EXPECT_NE(world->Find("GameCanvas"), nullptr) << "the driving buttons and the clock";
  EXPECT_NE(world->Find("GameFailedCanvas"), nullptr) << "a way out when the run fails";
}

}  // namespace
}  // namespace zx::test
