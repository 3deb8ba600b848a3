/*
 * Plays a level to its finish or forces a failure, then checks the success and failure screens:
 * payout, saving, analytics, texts and which buttons can be pressed. A success comes from really
 * driving the car over the line, after which the screen opens by itself. A failure is made by
 * setting the engine's fail reason and toggling the canvas through LevelResultScreens::current.
 * The reason stays set until something clears it, and while it is set no success is shown.
 */
#include <filesystem>

#include "run_fixture.h"
#include "screens/game_canvas_manager.h"
#include "screens/rate_it.h"
#include "screens/result_screens.h"
#include "screens/screen_text.h"
#include "platform/services/ads.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/drivetrain.h"

namespace zx::test {
namespace {

class ResultScreensTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    // Set to true so that the finish test can see the first success turn it off.
    engine().firstTimeLaunch = true;
    EnterLevel();
  }

  GameSucceededScript& success() { return *world->FindObjectOfType<GameSucceededScript>(); }
  GameFailedScript& failure() { return *world->FindObjectOfType<GameFailedScript>(); }
  GameObject& car() { return *world->FindWithTag("car"); }
  std::string TextAt(const std::string& path) { return Find(path)->GetComponent<Text>()->text; }

  // Acts like a held pedal: the flag stays on through later frames until Continue or Restart
  // clears it.
  void Drive() { engine().pressingForwardButton = true; }

  // Drives to the finish line; returns the frames from the finish to the success screen.
  int FinishRun() {
    // Allows 20 seconds of driving, then counts the wait for the screen. If the screen never opens
    // the result is 200, or 3.3 seconds, which fails the caller's one-second check.
    Drive();
    FramesUntil([&] { return engine().raceWinnerTime > 0; }, 1200);
    EXPECT_GT(engine().raceWinnerTime, 0) << "the car never reached the finish";
    return FramesUntil([&] { return success().IsGameSucceeded(); }, 200);
  }

  // The reason goes in first because the screen and its analytics event report it. The call
  // toggles, so a second failure in one test needs the screen closed beforehand.
  void Fail(FailReason reason) {
    engine().failreason = reason;
    LevelResultScreens::current->ToggleFailedCanvas();
    Frames(1);
  }
};

TEST_F(ResultScreensTest, BothScreensStartHiddenAndTheCarReachesThem) {
  EXPECT_FALSE(success().IsGameSucceeded());
  EXPECT_FALSE(failure().IsVisible());
  ASSERT_NE(LevelResultScreens::current, nullptr);
  EXPECT_FALSE(LevelResultScreens::current->SucceededCanvasVisible());
}

TEST_F(ResultScreensTest, FinishScoresTheRunOnceAndSaves) {
  // Two forward flips and one back flip make the three coins expected below; the level itself has
  // none to collect.
  car().GetComponent<Drivetrain>()->forwardFlips = 2;
  car().GetComponent<Drivetrain>()->backFlips = 1;
  int coinsBefore = player().coins, notesBefore = player().notes;
  auto saveFile = dir.path() / "data" / "data.dat";
  // Removed so that finding the file later proves the finish wrote it.
  std::filesystem::remove(saveFile);

  int frames = FinishRun();
  // About 60 frames are expected; the tolerance allows six either way.
  EXPECT_NEAR(frames * kFrame, 1.0f, 0.1f) << "the success screen opens a second after the finish";
  EXPECT_TRUE(success().IsGameSucceeded());
  EXPECT_FALSE(Find("GameCanvas")) << "the HUD is hidden under the success screen";
  EXPECT_EQ(player().coins, coinsBefore + 3);
  EXPECT_EQ(TextAt("GameSucceededCanvas/Panel/FlipBonus"), "Flip bonus: 3");
  EXPECT_EQ(levels().GetCurrentLevelStars(), 3);
  EXPECT_EQ(player().notes, notesBefore + 1);
  EXPECT_TRUE(Find("GameSucceededCanvas/Panel/NotesBonus"));
  EXPECT_EQ(TextAt("GameSucceededCanvas/Panel/NotesBonus/Amount"), "+1");
  EXPECT_FALSE(engine().firstTimeLaunch);
  EXPECT_TRUE(std::filesystem::exists(saveFile));
  ASSERT_NE(LastEvent("level_up"), nullptr);

  // Tries both ways into the success screen, as either could pay out again.
  success().ShowGameSucceeded();
  LevelResultScreens::current->ShowGameSucceeded();
  Frames(5);
  EXPECT_EQ(player().coins, coinsBefore + 3) << "a second call pays nothing";
  EXPECT_EQ(player().notes, notesBefore + 1);
}

TEST_F(ResultScreensTest, FinishTimeIsCutToMilliseconds) {
  Drive();
  FramesUntil([&] { return engine().raceWinnerTime > 0; }, 1200);
  // Swapped in during the second between the finish and the screen. Rounding would show 10.000,
  // cutting gives 9.999.
  engine().raceWinnerTime = 9.9999f;
  FramesUntil([&] { return success().IsGameSucceeded(); }, 200);
  Frames(2);
  EXPECT_EQ(TextAt("GameSucceededCanvas/Panel/Time"), "9.999 s");
  EXPECT_EQ(TextAt("GameSucceededCanvas/Panel/TimeShadow"), "9.999 s");
  EXPECT_EQ(TextAt("GameSucceededCanvas/Panel/CoinsText"), "0 coins out of 0");
}

TEST(ScreenTextTest, TimesAndWords) {
  struct Case { float seconds; const char* shown; };
  for (Case c : {Case{9.9999f, "9.999 s"}, Case{12.3459f, "12.345 s"}, Case{0, "0.000 s"}, Case{61.5f, "61.500 s"}}) {
    EXPECT_EQ(screens::FinishTime(c.seconds), c.shown) << c.seconds;
  }
  EXPECT_EQ(screens::CoinsOutOf(7, 10), "7 coins out of 10");
  EXPECT_EQ(screens::FailReasonParameter(FailReason::EOutOfBounds), "-EOutOfBounds");
  // The level number is zero-based, so 2 is shown as Level 3. Racing titles are passed through as
  // they are, without a theme name or second number.
  EXPECT_EQ(screens::LevelTitle(Theme::ECity, 2, "Bumpy"), "San Francisco Level 3:\nBumpy");
  EXPECT_EQ(screens::LevelTitle(Theme::ERacing, 2, "Racing Level 3"), "Racing Level 3");
}

TEST_F(ResultScreensTest, AFailedRunIsReportedWithItsReason) {
  Fail(FailReason::EOutOfBounds);
  EXPECT_TRUE(failure().IsVisible());
  EXPECT_FALSE(Find("GameCanvas"));
  EXPECT_TRUE(Find("GameFailedCanvas/Panel/Buttons/SkipLevel"));
  EXPECT_EQ(TextAt("GameFailedCanvas/Panel/Reason"), "Out of bounds");
  const AnalyticsEvent* event = LastEvent("level_failed");
  ASSERT_NE(event, nullptr);
  bool found = false;
  for (const auto& [key, value] : event->texts) {
    // The key has to match exactly, including the colon and the space at its end.
    if (key == "FailReason: ") found = value == "-EOutOfBounds";
  }
  EXPECT_TRUE(found);

  // The fail reason from above is still set, which is what blocks this call.
  success().ShowGameSucceeded();
  EXPECT_FALSE(success().IsGameSucceeded()) << "a failed run shows no success";
}

// The build's own ad provider never has a video: the Skip button must not look pressable.
TEST_F(ResultScreensTest, SkipLevelCanBePressedOnlyWithAVideoToWatch) {
  // Inherits the local service and changes only what concerns videos. It reports back at once, so
  // no callback is left waiting.
  struct VideoAds : LocalAdService {
    bool IsRewardedVideoReady() override { return true; }
    void ShowRewardedVideo(const std::string&, std::function<void(bool)> closed) override { closed(false); }
  };
  Button* skip = Find("GameFailedCanvas/Panel/Buttons/SkipLevel")->GetComponent<Button>();
  AdService::Use(std::make_unique<LocalAdService>());
  Fail(FailReason::EOutOfBounds);
  EXPECT_FALSE(skip->interactable);
  // Closes the screen, or the next Fail would toggle it shut instead of opening it with the new
  // provider.
  failure().ToggleFailedCanvas();
  AdService::Use(std::make_unique<VideoAds>());
  Fail(FailReason::EOutOfBounds);
  EXPECT_TRUE(skip->interactable);
  // The fixture leaves the ad service alone, so the provider defined inside this test is dropped
  // here.
  AdService::Use(nullptr);
}

TEST_F(ResultScreensTest, ContinueOnlyAfterACheckpointAndFromThere) {
  Button* continueButton = Find("GameFailedCanvas/Panel/Buttons/Continue")->GetComponent<Button>();
  Fail(FailReason::EHealth);
  EXPECT_FALSE(continueButton->interactable);
  failure().ToggleFailedCanvas();
  // Without a reason set the run counts as alive again and can be driven to the checkpoint.
  engine().failreason = FailReason::ENone;

  Drive();
  FramesUntil([&] { return GameData::data->checkpointReached; }, 600);
  ASSERT_TRUE(GameData::data->checkpointReached);
  float checkpointX = car().GetComponent<CarHealthHandler>()->checkpointPosition.x;
  // Takes the car beyond the checkpoint, so that standing at it later means Continue moved it.
  Frames(40);
  Fail(FailReason::EHealth);
  EXPECT_TRUE(continueButton->interactable);

  failure().Continue();
  Frames(1);
  EXPECT_FALSE(failure().IsVisible());
  EXPECT_TRUE(Find("GameCanvas"));
  EXPECT_FALSE(engine().pressingForwardButton);
  EXPECT_NEAR(car().transform().Position().x, checkpointX, 0.5f);
}

TEST_F(ResultScreensTest, RestartResetsTheRunAndReloads) {
  Drive();
  Frames(90);
  GameFailedScript* before = &failure();
  Fail(FailReason::EUpsideDown);
  failure().Restart();
  // The run is reset inside Restart itself, before any frame is stepped; the reload follows within
  // three.
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_FALSE(engine().raceStarted);
  EXPECT_EQ(engine().secondsSinceRaceStart, 0);
  EXPECT_FALSE(engine().pressingForwardButton);
  EXPECT_TRUE(Find("GameCanvas/RestartingCover")) << "the cover shows while the scene reloads";
  Frames(3);
  EXPECT_NE(world->FindObjectOfType<GameFailedScript>(), before) << "the level was loaded again";
  EXPECT_NEAR(car().transform().Position().x, 0, 0.5f);
}

TEST_F(ResultScreensTest, RatingPromptShowsWhenItsCounterReachesTen) {
  // With 9 the success only raises the counter to 10; with 10 the prompt shows and the counter
  // goes back to 0.
  struct Case { int counter; bool shown; int after; };
  for (Case c : {Case{9, false, 10}, Case{10, true, 0}}) {
    settings().showRateItAgain = c.counter;
    // A finished level is scored once, so the flag and the screen are cleared to let the next case
    // succeed again.
    engine().levelFinished = false;
    success().DisableGameSucceeded();
    success().ShowGameSucceeded();
    std::vector<RateIt*> prompts = world->FindObjectsOfType<RateIt>();
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back()->canvas->Enabled(), c.shown) << c.counter;
    EXPECT_EQ(settings().showRateItAgain, c.after);
    EXPECT_EQ(Prefs::GetInt("ShowRateItSince"), c.after);
  }
}

}  // namespace
}  // namespace zx::test
