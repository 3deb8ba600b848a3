/*
 * Checks coroutines that a component starts and the world resumes from frame to frame. They leave
 * marks around their waits, so the list of marks shows how far each has come, and the fixture
 * moves time on in steps of 0.1 s.
 */
#include <gtest/gtest.h>

#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace zx {
namespace {

class Timer : public Behaviour {
  ZX_COMPONENT(Timer, Behaviour)
 public:
  std::vector<std::string> marks;
  float wait = 1.0f;
  bool realtime = false;

  Routine Scaled() {
    marks.push_back("begin");
    co_await WaitSeconds{wait};
    marks.push_back("scaled");
  }
  Routine Real() {
    co_await WaitSecondsRealtime{wait};
    marks.push_back("real");
  }
  Routine Child() {
    co_await NextFrame{};
    marks.push_back("child");
  }
  Routine Parent() {
    marks.push_back("parent-begin");
    co_await Child();
    marks.push_back("parent-end");
  }
  // Has no end of its own, so it can be finished only from outside.
  Routine Forever() {
    for (;;) {
      marks.push_back("tick");
      co_await NextFrame{};
    }
  }
};

struct RoutineTest : testing::Test {
  World world;
  // Built from the world, which must therefore be declared before it.
  Timer* timer = world.CreateObject("T")->AddComponent<Timer>();
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(0.1f);
  }
};

TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceThenWaitsGameTime) {
  timer->StartRoutine(timer->Scaled());
  EXPECT_EQ(timer->marks, std::vector<std::string>{"begin"});
  Frames(9);
  EXPECT_EQ(timer->marks.size(), 1u);
  // Nine frames are 0.9 s, short of the wait of 1 s; two more make 1.1 s, which leaves room for
  // rounding.
  Frames(2);
  EXPECT_EQ(timer->marks.back(), "scaled");
  EXPECT_EQ(timer->RoutineCount(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotRealTimeOnes) {
  timer->StartRoutine(timer->Scaled());
  timer->StartRoutine(timer->Real());
  Time::SetTimeScale(0);
  // 1.5 s are enough for the real-time wait. The scaled one gains nothing and needs its full
  // second afterwards, hence the 11 frames below.
  Frames(15);
  EXPECT_EQ(timer->marks, (std::vector<std::string>{"begin", "real"}));
  Time::SetTimeScale(1);
  Frames(11);
  EXPECT_EQ(timer->marks.back(), "scaled");
}

TEST_F(RoutineTest, AwaitedChildRunsBeforeItsParentGoesOn) {
  timer->StartRoutine(timer->Parent());
  EXPECT_EQ(timer->marks, std::vector<std::string>{"parent-begin"});
  // The child's wait ends in this frame and the parent goes on in the same one.
  Frames(1);
  EXPECT_EQ(timer->marks, (std::vector<std::string>{"parent-begin", "child", "parent-end"}));
}

TEST_F(RoutineTest, StopAndOwnerDeathEndRoutines) {
  auto id = timer->StartRoutine(timer->Forever());
  Frames(3);
  // One tick at the start and one for each of three frames.
  EXPECT_EQ(timer->marks.size(), 4u);
  timer->StopRoutine(id);
  Frames(3);
  EXPECT_EQ(timer->marks.size(), 4u);

  timer->StartRoutine(timer->Forever());
  timer->gameObject().SetActive(false);
  // Deactivation ends the routine at once, without waiting for a frame.
  EXPECT_EQ(timer->RoutineCount(), 0u);
  timer->gameObject().SetActive(true);
  timer->StartRoutine(timer->Forever());
  world.Destroy(&timer->gameObject());
  Frames(2);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

}  // namespace
}  // namespace zx
