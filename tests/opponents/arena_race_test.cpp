// The online arena played as a player would: the menu's arena button, the countdown, the race
// against the shipped drive with the autopilot at the wheel, and the result screen it ends on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "../screens/game_types.h"
#include "content/sounds/sounds.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "opponents/arena_race.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "screens/result_screens.h"
#include "support/test_support.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/level_run.h"
#include "world/autopilot.h"

namespace zx::test {
namespace {

// Build index that Step compares with ActiveIndex(); in other scenes Step does nothing beyond the
// one press in the menu.
constexpr int kArenaScene = 7;
// The shipped drive set off 2 s late; a start held back 4 s came out a tie to the frame on this
// course, so the slow starter waits 6.
constexpr float kHoldBack = 6;  // s a slow starter loses to the shipped drive

// Filled in two stages: Step notes what can be seen only while the race runs, and Collect reads
// the end state before the world is destroyed. The members are plain copies, so the tests can
// check them once the world is gone.
struct ArenaOutcome {
  bool reachedArena = false;
  bool raceStartedBeforeCountdown = false;
  float startedAt = -1;  // s of game time in the arena when the race started
  bool playerWon = false, opponentWon = false;
  // Stays empty when no ArenaRace is current at the end, so a test has to check it before
  // dereferencing.
  std::optional<float> opponentFinish;
  float playerTime = 0;
  FailReason reason = FailReason::ENone;
  bool successShown = false, failureShown = false;
  std::string failureText;
  std::string successTitle, successTime;
  // Rewritten on each frame that finds the opponent, so it ends as the last displacement seen, not
  // the greatest one.
  float opponentMoved = 0;  // m along x
  bool indicatorShown = false;
  int storedStars = 0;  // of the Arizona level last played
  float decidedAt = -1;  // race clock when the race was decided
};

class ArenaRaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver already set in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    log::SetQuiet(true);
    RegisterSceneGameTypes();
    RegisterSynthesizedClips();
    paths::SetContentRoot(SourceDir() / "data");
  }

  // From the menu's arena button to the result screen; the driver waits `holdBack` seconds of
  // race time before it drives.
  ArenaOutcome Race(const std::string& name, float holdBack) {
    // Each race gets its own folder, so settings and saves of one run cannot reach another.
    std::filesystem::path scratch = dir.path() / name;
    std::filesystem::create_directories(scratch / "data");
    std::filesystem::create_directories(scratch / "config");
    paths::SetFolders({scratch / "data", scratch / "config", scratch / "state"});
    Prefs::Open(scratch / "config" / "prefs.json");
    Prefs::SetInt("FirstTimeLaunch", 0);
    // Clock and input are static state shared by the tests of this process; without the resets a
    // second race would start with the leftovers of the first.
    Time::Reset();
    Input::Reset();
    ArenaOutcome out;
    {
      // The world lives in an inner block so that it is destroyed while the preferences are still
      // open.
      auto world = std::make_unique<World>();
      EXPECT_TRUE(world->Scenes().LoadBuildList(paths::ContentRoot() / "config" / "build_list.json").ok());
      EXPECT_TRUE(world->Scenes().LoadNow(0).ok());
      bool pressed = false;
      double arenaSince = -1;
      float opponentStart = 0;
      // -1 until a result screen is visible, then the number of frames since. Running on to 90
      // gives the screen 1.5 s to fill in before Collect reads it.
      int afterScreen = -1;
      // The cap is 9000 frames, 150 s of game time; a race that shows no result ends there and
      // fails its expectations instead of hanging.
      for (int frame = 0; frame < 150 * 60 && afterScreen < 90; ++frame) {
        Input::BeginFrame();
        // Step runs after BeginFrame and before the world's frame: its releases and the driver's
        // switch act in the coming frame, while what it observes was left by the previous one.
        Step(*world, pressed, arenaSince, holdBack, out, opponentStart);
        world->Frame(1.0f / 60.0f);
        if (afterScreen >= 0) {
          ++afterScreen;
        } else if (LevelResultScreens* s = LevelResultScreens::current;
                   s && (s->SucceededCanvasVisible() || s->FailedCanvasVisible())) {
          afterScreen = 0;
        }
      }
      Collect(*world, out);
    }
    Prefs::Close();
    return out;
  }

  TempDir dir;

 private:
  // Plays and observes one frame. The reference parameters carry its memory from frame to frame,
  // so Race must pass the same variables each time.
  void Step(World& world, bool& pressed, double& arenaSince, float holdBack, ArenaOutcome& out, float& opponentStart) {
    int scene = world.Scenes().ActiveIndex();
    if (scene == 1 && !pressed) {
      GameObject* arena = world.Find("ArenaButton");
      // A button that is missing or not yet interactive is tried again on the next frame.
      if (auto* button = arena ? arena->GetComponent<Button>() : nullptr; button && button->Interactive()) {
        // Keeps the button from being pressed again while the menu stays the active scene.
        pressed = true;
        button->onClick.Invoke();
      }
    }
    if (scene != kArenaScene) return;
    GameEngine* engine = run::Engine();
    if (!engine) return;
    // Runs once, on the first arena frame that has an engine; the start time, the opponent's
    // origin and the autopilot all date from here.
    if (arenaSince < 0) {
      arenaSince = Time::Now();
      out.reachedArena = true;
      out.raceStartedBeforeCountdown = engine->raceStarted;
      world.CreateObject("Autopilot")->AddComponent<Autopilot>();
      // Without an opponent on this frame the origin stays 0 and opponentMoved is measured from x
      // = 0.
      if (GameObject* opponent = world.FindWithTag("raceopponent")) opponentStart = opponent->transform().Position().x;
    }
    // Subtracted as doubles and narrowed afterwards, so a large clock value does not cost
    // precision.
    if (engine->raceStarted && out.startedAt < 0) out.startedAt = static_cast<float>(Time::Now() - arenaSince);
    if (auto* driver = world.FindObjectOfType<Autopilot>()) {
      // Also true during the countdown, but the branch below needs a started race as well. With a
      // hold of 6 the driver is enabled in the countdown, stopped from 0 to just under 6 s of race
      // time, then enabled again.
      bool waiting = !engine->raceStarted || engine->secondsSinceRaceStart < holdBack;
      if (waiting && holdBack > 0 && engine->raceStarted) {
        // Released under the autopilot's own press source, so a pedal it pressed during the
        // countdown does not stay down through the wait.
        Input::SetAction(Action::Gas, false, PressSource::Autopilot);
        Input::SetAction(Action::Brake, false, PressSource::Autopilot);
        driver->enabledDriving = false;
      } else {
        driver->enabledDriving = true;
      }
    }
    // Latched on the first Step after the deciding frame; later frames leave decidedAt alone.
    if (ArenaRace* race = ArenaRace::Current(); race && race->Decided() && out.decidedAt < 0) {
      out.decidedAt = engine->secondsSinceRaceStart;
    }
    if (GameObject* opponent = world.FindWithTag("raceopponent")) {
      out.opponentMoved = opponent->transform().Position().x - opponentStart;
    }
    // Several objects may carry the tag, so all are searched. One frame with an enabled distance
    // text is enough, and the flag is not cleared again.
    for (GameObject* hud : world.FindAllWithTag("gameui")) {
      Transform* distance = hud->transform().Find("OpponentIndicator/Distance");
      Text* text = distance ? distance->gameObject().GetComponent<Text>() : nullptr;
      if (text && text->Enabled() && text->text.find(" meters") != std::string::npos) out.indicatorShown = true;
    }
  }

  // Needs the world alive, since it follows pointers into the scene. Whatever is absent leaves its
  // default in the outcome.
  static void Collect(World& world, ArenaOutcome& out) {
    GameEngine* engine = run::Engine();
    if (ArenaRace* race = ArenaRace::Current()) {
      out.playerWon = race->playerWon;
      out.opponentWon = race->opponentWon;
      out.opponentFinish = race->opponentFinish;
    }
    if (LevelDataManager* levels = run::Levels()) out.storedStars = levels->GetCurrentLevelStars();
    if (engine) {
      out.reason = engine->failreason;
      out.playerTime = engine->raceWinnerTime;
    }
    if (auto* failed = world.FindObjectOfType<GameFailedScript>()) {
      out.failureShown = failed->IsVisible();
      // Read whether or not the screen is visible, so the text proves something only together with
      // failureShown.
      if (Text* t = failed->reasonText.Get()) out.failureText = t->text;
    }
    if (auto* succeeded = world.FindObjectOfType<GameSucceededScript>()) {
      out.successShown = succeeded->canvas && succeeded->canvas->Enabled();
      Transform& panel = succeeded->transform();
      if (Transform* t = panel.Find("Panel/Title")) out.successTitle = t->gameObject().GetComponent<Text>()->text;
      if (Transform* t = panel.Find("Panel/Time")) out.successTime = t->gameObject().GetComponent<Text>()->text;
    }
  }
};

TEST_F(ArenaRaceTest, AFullSpeedDriverBeatsTheShippedDrive) {
  ArenaOutcome r = Race("win", 0);
  ASSERT_TRUE(r.reachedArena) << "the menu's arena button leads to the arena";
  EXPECT_FALSE(r.raceStartedBeforeCountdown);
  // The tolerance of 0.1 s is six frames.
  EXPECT_NEAR(r.startedAt, 3, 0.1f) << "the race starts when the countdown ends";
  ASSERT_TRUE(r.opponentFinish) << "the opponent replays a finished drive";
  EXPECT_GT(r.opponentMoved, 100) << "the opponent drives the course";
  EXPECT_TRUE(r.playerWon);
  EXPECT_FALSE(r.opponentWon);
  EXPECT_GT(r.playerTime, 0);
  EXPECT_LE(r.playerTime, *r.opponentFinish);
  EXPECT_EQ(r.reason, FailReason::ENone);
  EXPECT_TRUE(r.successShown);
  EXPECT_EQ(r.successTitle, "YOU WON!");
  char time[32];
  // Cut down to whole milliseconds, not rounded: 31.2467 has to show as 31.246, where the format
  // alone would give 31.247.
  std::snprintf(time, sizeof time, "%.3f s", std::floor(r.playerTime * 1000) / 1000);
  EXPECT_EQ(r.successTime, time) << "the screen shows the finish time";
  EXPECT_FALSE(r.failureShown);
  EXPECT_TRUE(r.indicatorShown) << "the HUD shows how far the opponent trails";
  EXPECT_EQ(r.storedStars, 0) << "an arena win scores no level";
}

TEST_F(ArenaRaceTest, ADriverHeldBackIsBeatenToTheLine) {
  ArenaOutcome r = Race("lose", kHoldBack);
  ASSERT_TRUE(r.reachedArena);
  ASSERT_TRUE(r.opponentFinish);
  EXPECT_TRUE(r.opponentWon);
  EXPECT_FALSE(r.playerWon);
  // 0.05 s allows three frames between the drive's finish and the frame that notices it.
  EXPECT_NEAR(r.decidedAt, *r.opponentFinish, 0.05f) << "lost the moment the clock passed the drive's finish";
  // Higher than the 100 m of the winning test, because there the race may end with the opponent
  // still on the course.
  EXPECT_GT(r.opponentMoved, 300) << "the opponent drove the whole course";
  EXPECT_EQ(r.playerTime, 0) << "the player never crossed the line";
  EXPECT_EQ(r.reason, FailReason::EUnspecifiedFail);
  EXPECT_TRUE(r.failureShown);
  EXPECT_FALSE(r.successShown);
  EXPECT_EQ(r.failureText, kOpponentWonText);
}

}  // namespace
}  // namespace zx::test
