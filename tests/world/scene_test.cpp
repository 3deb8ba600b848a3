/*
 * Runs scenes in the fixture's world frame by frame and checks what a player would meet: the first
 * launch, the level layouts, the race camera, the menu's Play button, coins and driving effects.
 * State is shared through levels(), player() and engine(), which the tests set before a scene
 * loads and read afterwards. The order matters: the first launch key is written before the loading
 * scene runs, and the current level is chosen before the theme scene, which picks its layout while
 * it loads. Checks that need motion then advance a number of frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "cameras/car_camera.h"
#include "core/analytics.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/loading_screen.h"
#include "levels/level_data_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/render/particles.h"
#include "platform/render/skid_marks.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "platform/ui/widgets.h"
#include "playerdata/player_data_manager.h"
#include "level_fixture.h"
#include "world/autopilot.h"

namespace zx::test {
namespace {

TEST_F(LevelSceneTest, AFirstLaunchGoesStraightToTheFirstArizonaLevel) {
  ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
  // Read before any frame runs, because the first launch adds five to it on the way to the level.
  int magnetBefore = player().selectedMagnet;
  engine().currentSceneToLoad = 1;  // whatever was asked, a new player starts racing
  ASSERT_TRUE(FramesUntilScene("_Scenes/Theme01"));
  EXPECT_EQ(levels().CurrentTheme, Theme::EArizona);
  EXPECT_EQ(levels().CurrentLevel, 0);
  EXPECT_EQ(player().selectedMagnet, magnetBefore + 5);
  EXPECT_TRUE(Prefs::HasKey(LoadingScreen::kFirstLaunchKey));
  ASSERT_TRUE(Autopilot::LevelCourse());
  EXPECT_EQ(Autopilot::LevelCourse()->name, "arizona/level00");
  ASSERT_NE(world->Find("FlyThrough"), nullptr) << "level 0 tours the course first";

  // The next load is an ordinary one: the menu.
  engine().currentSceneToLoad = 0;
  world->Scenes().LoadScene("LoadingScene");
  ASSERT_TRUE(FramesUntilScene("MainMenu"));
  // The first launch's five are given once: a second gift on this load would make it magnetBefore
  // + 10.
  EXPECT_EQ(player().selectedMagnet, magnetBefore + 5);
}

TEST_F(LevelSceneTest, AThemeSceneShowsTheLayoutOfTheCurrentLevelModuloTen) {
  // With the key present the loading screen takes this for a returning player, so it does not send
  // the test to the first level. The value 0 is enough.
  Prefs::SetInt(LoadingScreen::kFirstLaunchKey, 0);
  ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
  // 13 modulo 10 is 3, so the scene has to show level03, whose layout has a seesaw.
  levels().CurrentLevel = 13;
  ASSERT_TRUE(world->Scenes().LoadNow("_Scenes/Theme01").ok());
  ASSERT_TRUE(Autopilot::LevelCourse());
  EXPECT_EQ(Autopilot::LevelCourse()->name, "arizona/level03");
  EXPECT_FALSE(world->FindAllWithTag("seesaw").empty());
}

// Keeps the analytics events of a test.
struct KeptAnalytics : Analytics {
  // Borrowed, not owned: the vector has to outlive the recorder. The test keeps the vector itself
  // because the recorder is handed over to Analytics.
  std::vector<AnalyticsEvent>* events;
  explicit KeptAnalytics(std::vector<AnalyticsEvent>* e) : events(e) {}
  void Send(const AnalyticsEvent& event) override { events->push_back(event); }
};

TEST_F(LevelSceneTest, TheRaceCameraBringsTheCarAndDrivesInToItsSide) {
  Prefs::SetInt(LoadingScreen::kFirstLaunchKey, 0);
  ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
  levels().CurrentLevel = 2;
  std::vector<AnalyticsEvent> events;
  Analytics::Use(std::make_unique<KeptAnalytics>(&events));
  ASSERT_TRUE(world->Scenes().LoadNow("_Scenes/Theme01").ok());
  Frames(2);
  // Ends the recording, so the single event expected below covers the scene load and its first two
  // frames, and nothing later writes to the local vector.
  Analytics::Use(nullptr);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].ints[0], (std::pair<std::string, int>{"level", 2}));
  // The key is compared exactly, including the space at its end.
  EXPECT_EQ(events[0].texts[0], (std::pair<std::string, std::string>{"CurrentTheme ", "EArizona"}));
  GameObject* cam = world->FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  auto* follow = cam->GetComponent<CarCamera>();
  ASSERT_TRUE(follow && follow->target);
  GameObject* car = follow->target.Get();
  EXPECT_EQ(car->tag, "car");
  EXPECT_FALSE(world->FindAllWithTag("car").empty());
  EXPECT_NEAR(car->transform().EulerAngles().y, 90, 0.5f) << "the car faces +x";
  EXPECT_GT(cam->transform().Position().x, car->transform().Position().x + 20) << "the drive-in starts far ahead";
  EXPECT_EQ(engine().lastOpenedLevelSceneNumber, 2);
  Frames(150);
  EXPECT_FALSE(follow->DriveInRunning());
  Vector3 rel = cam->transform().Position() - car->transform().Position();
  // The offset is -7 with 0.6 to spare, so the camera may end between 7.6 and 6.4 behind the car
  // along x.
  EXPECT_NEAR(rel.x, -7.5f + 0.5f, 0.6f);
  EXPECT_NEAR(rel.z, -7, 0.1f) << "the camera stands on the player's side of the play plane";
}

TEST_F(LevelSceneTest, PlayInTheMenuGoesToTheCurrentLevelsOwnThemeScene) {
  Prefs::SetInt(LoadingScreen::kFirstLaunchKey, 0);
  ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
  ASSERT_TRUE(FramesUntilScene("MainMenu"));
  levels().CurrentLevel = 5;
  levels().SetLevelOpen(Theme::EArizona, 5);  // Play starts open levels only
  GameObject* play = world->Find("GaragePlay");
  ASSERT_NE(play, nullptr);
  // Fires the button's handlers directly, so no pointer position or screen layout is involved.
  play->GetComponent<Button>()->onClick.Invoke();
  ASSERT_TRUE(FramesUntilScene("_Scenes/Theme01"));
  EXPECT_EQ(engine().currentSceneToLoad, 2);
  EXPECT_EQ(Autopilot::LevelCourse()->name, "arizona/level05");
}

// Nobody presses gas here: the autopilot has to start the race, stay clear of a failure and
// collect coins by itself.
TEST_F(LevelSceneTest, TheAutopilotTakesTheCoinsOnItsLine) {
  Prefs::SetInt(LoadingScreen::kFirstLaunchKey, 0);
  ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
  levels().CurrentLevel = 0;
  ASSERT_TRUE(world->Scenes().LoadNow("_Scenes/Theme01").ok());
  world->CreateObject("Driver")->AddComponent<Autopilot>();
  Frames(60 * 12);
  EXPECT_TRUE(engine().raceStarted);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_GE(engine().singleRunCoins, 10);
  EXPECT_EQ(engine().singleRunCoinsAmountToCollect, static_cast<int>(Autopilot::LevelCourse()->coins.size()));
  // Coins taken plus coins still standing must equal the course's total. With 40 coins and 12
  // taken, 28 objects tagged dollar must remain; a coin that vanished without being counted would
  // break the sum.
  EXPECT_EQ(engine().singleRunCoins + static_cast<int>(world->FindAllWithTag("dollar").size()),
            engine().singleRunCoinsAmountToCollect)
      << "every coin gone from the course counts for the run";
  EXPECT_GT(engine().secondsSinceRaceStart, 10);
}

TEST_F(LevelSceneTest, AHardLandingThrowsUpSparksAndDustThatClearAwaySoon) {
  GameObject* car = EnterLevel(2);
  ASSERT_NE(car, nullptr);
  car->transform().SetPosition(car->transform().Position() + Vector3(0, 8, 0));
  car->transform().SetRotation(Quaternion::Euler(-12, 90, 0));  // nose down: the front strikes first
  auto* body = car->GetComponent<Rigidbody>();
  body->SetVelocity({0, -6, 0});
  int sparks = 0, dust = 0;
  // The effects are short-lived, so the highest count over the 90 frames is kept; a single reading
  // at the end could come after they have gone.
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    sparks = std::max(sparks, Live("GroundHitSparks(Clone)"));
    dust = std::max(dust, Live("GroundHitDust(Clone)"));
  }
  EXPECT_GT(sparks, 0);
  EXPECT_GT(dust, 0);
  // The two peaks may fall in different frames, so their sum is at least as high as the number
  // alive at any one moment, which makes this limit the stricter one.
  EXPECT_LE(sparks + dust, 16) << "one car keeps a handful of these at most";
  Frames(120);
  EXPECT_EQ(Live("GroundHitSparks(Clone)") + Live("GroundHitDust(Clone)"), 0);
}

TEST_F(LevelSceneTest, WheelsRaiseSandDustInTheDesertAndSmokeAndMarksInTheCanyonAtDusk) {
  struct Case { int level; bool dust; };
  // One level with dust and one without, so both sides of the choice are checked.
  for (Case c : {Case{2, true}, Case{7, false}}) {
    GameObject* car = EnterLevel(c.level);
    ASSERT_NE(car, nullptr);
    Transform* smoke = car->transform().Find("SmokeRL");
    ASSERT_NE(smoke, nullptr);
    Color puff = smoke->gameObject().GetComponent<ParticleSystem>()->ColorAt(0);
    // Compares two truth values, so it fails either way round: when level 2's puff is not sandy
    // and when level 7's is. Sandy here means red exceeds blue by more than 0.2.
    EXPECT_EQ(puff.r > puff.b + 0.2f, c.dust) << "level " << c.level << ": sand-coloured only with dust";
    engine().pressingForwardButton = true;
    Frames(40);
    engine().pressingForwardButton = false;
    auto* marks = world->FindObjectOfType<SkidMarks>();
    // A scene without a SkidMarks object counts as having no marks, which is a pass for level 2
    // and a failure for level 7.
    EXPECT_EQ(marks && marks->MarkCount() > 0, !c.dust) << "level " << c.level << ": marks only without dust";
  }
}

}  // namespace
}  // namespace zx::test
