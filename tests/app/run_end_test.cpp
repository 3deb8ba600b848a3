/*
 * Plays the test level with a LevelSession in charge and measures how long the run goes on after
 * the level is decided. A finish waits for its result screen to settle, a run without such a
 * screen ends after the linger alone, and a screen that keeps moving is cut off at a limit. Waits
 * are counted in frames, so the speed of the machine does not matter.
 */
#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "screens/result_screens.h"
#include "screens/result_widgets.h"
#include "screens/run_fixture.h"
#include "world/level_session.h"

namespace zx::test {
namespace {

// When an autopilot run ends, on the screens test level: its finish earns all three stars.
class RunEndTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    EnterLevel();
    session.autopilot = true;
  }

  // Frames with the session in charge until it ends the run; the seconds from the level being
  // decided to the end.
  float PlayToTheEnd(int limit) {
    // The first decided frame is kept and later ones do not move it. Decided on frame 100 and
    // ended on frame 160 gives 60 times kFrame. Reaching the limit gives -1, so callers assert
    // Ended() before they judge the time.
    int decided = -1;
    for (int i = 0; i < limit; ++i) {
      session.BeforeFrame(*world);
      if (session.Decided() && decided < 0) decided = i;
      if (session.Ended()) return static_cast<float>(i - decided) * kFrame;
      world->Frame(kFrame);
    }
    return -1;
  }

  GameSucceededScript& success() { return *world->FindObjectOfType<GameSucceededScript>(); }

  LevelSession session;
};

TEST_F(RunEndTest, AThreeStarFinishEndsWithEveryStarAndTheTimeInPlace) {
  engine().pressingForwardButton = true;
  float waited = PlayToTheEnd(60 * 60);
  ASSERT_TRUE(session.Ended());
  ASSERT_TRUE(success().IsGameSucceeded());
  EXPECT_GT(waited, session.lingerSeconds + 0.5f) << "a fixed wait after the finish caught the stars coming in";
  ASSERT_EQ(engine().AmountOfStars(), 3);
  int lit = 0;
  for (StarAction* star : success().gameObject().GetComponentsInChildren<StarAction>()) {
    // Trophies share the StarAction type but do not belong to the three stars counted here.
    if (star->isTrophy) continue;
    ASSERT_TRUE(star->starImg);
    EXPECT_GT(star->starImg->color.a, 0.98f) << "star " << star->starNumber;
    EXPECT_LT(Distance(star->transform().localScale, star->originalScale), 0.02f * star->originalScale.Magnitude())
        << "star " << star->starNumber;
    ++lit;
  }
  EXPECT_EQ(lit, 3);
  for (const char* text : {"GameSucceededCanvas/Panel/Time", "GameSucceededCanvas/Panel/TimeShadow"}) {
    // A count of 0 means no tween is left on the text, so its slide is over.
    EXPECT_EQ(Tween::Count(Find(text)), 0) << text << " is still sliding in";
  }
  EXPECT_TRUE(success().Settled());
}

TEST_F(RunEndTest, TheScreenIsNotSettledWhileItsStarsComeIn) {
  engine().pressingForwardButton = true;
  FramesUntil([&] { return success().IsGameSucceeded(); }, 60 * 60);
  ASSERT_TRUE(success().IsGameSucceeded());
  int settling = FramesUntil([&] { return success().Settled(); }, 60 * 10);
  EXPECT_GT(settling * kFrame, 1.15f) << "settled before the third star began";
  EXPECT_LT(settling * kFrame, 2.5f);
}

TEST_F(RunEndTest, ARunWithoutAResultScreenEndsAfterTheLinger) {
  session.stuckSeconds = 0.5f;  // the car is never driven
  float waited = PlayToTheEnd(60 * 20);
  ASSERT_TRUE(session.Ended());
  EXPECT_FALSE(success().IsGameSucceeded());
  EXPECT_NEAR(waited, session.lingerSeconds, 0.05f);
}

TEST_F(RunEndTest, AScreenThatNeverComesToRestEndsTheRunAtTheLimit) {
  // A ping-pong loop has no end, so the title keeps a tween running and Settled() stays false.
  Tween::ScaleTo(Find("GameSucceededCanvas/Panel/Title"),
                 TweenArgs{}.Scale({1.1f, 1.1f, 1}).Time(0.5f).Loop(LoopType::PingPong));
  session.settleLimitSeconds = 3;
  engine().pressingForwardButton = true;
  float waited = PlayToTheEnd(60 * 60);
  ASSERT_TRUE(session.Ended());
  // The two waits add up: the linger first, then the 3 seconds set above.
  EXPECT_NEAR(waited, session.lingerSeconds + session.settleLimitSeconds, 0.05f);
  EXPECT_TRUE(success().IsGameSucceeded());
  EXPECT_FALSE(success().Settled());
}

}  // namespace
}  // namespace zx::test
