/*
 * Checks the easing curves as plain functions, then the tweens that a world moves on with each
 * frame. A test gathers its settings in TweenArgs, starts a tween on an object, runs the world for
 * some seconds at 60 frames per second and looks at the object or at what the callbacks recorded.
 * The clock and the time scale are shared state, so the fixture resets the clock before a test and
 * the scale after it. Callbacks refer to locals of the test, so frames may run only while those
 * live.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/time/time.h"
#include "platform/tween/color_target.h"

namespace zx {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  // The scale outlives the world, so a test that pauses must not leave zero behind for the next
  // one.
  void TearDown() override { Time::SetTimeScale(1.0f); }
  void Run(float seconds) {
    // Rounded, because a division that gives 29.999 instead of 30 would lose a frame in a plain
    // cast.
    int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) world.Frame(kFrame);
  }
  World world;
};

struct EaseCase {
  EaseType type;
  float t;
  float expected;
};

TEST(Ease, CurvesAtKnownPoints) {
  // The values follow from the formulas: quad in at 0.5 is 0.25, quad out is 1 - 0.25 = 0.75, and
  // in-out at 0.25 is 2 * 0.0625 = 0.125. The bounce first touches its target at 1/2.75 and so
  // gives 1 there.
  const EaseCase cases[] = {
      {EaseType::Linear, 0.25f, 0.25f},
      {EaseType::EaseInQuad, 0.5f, 0.25f},
      {EaseType::EaseOutQuad, 0.5f, 0.75f},
      {EaseType::EaseInOutQuad, 0.25f, 0.125f},
      {EaseType::EaseInCubic, 0.5f, 0.125f},
      {EaseType::EaseOutCubic, 0.5f, 0.875f},
      {EaseType::EaseInQuart, 0.5f, 0.0625f},
      {EaseType::EaseOutSine, 0.5f, std::sin(3.14159265f / 4)},
      {EaseType::EaseInSine, 0.5f, 1 - std::cos(3.14159265f / 4)},
      {EaseType::EaseInExpo, 0.5f, std::pow(2.0f, -5.0f)},
      {EaseType::EaseOutExpo, 0.5f, 1 - std::pow(2.0f, -5.0f)},
      {EaseType::EaseInCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {EaseType::EaseOutBounce, 1.0f / 2.75f, 1.0f},
      {EaseType::Spring, 1.0f, 1.0f},
      {EaseType::Punch, 0.0f, 0.0f},
      {EaseType::Punch, 1.0f, 0.0f},
  };
  for (const EaseCase& c : cases) {
    EXPECT_NEAR(Ease(c.type, c.t), c.expected, 1e-3f) << EnumName(c.type) << " at " << c.t;
  }
}

TEST(Ease, EveryCurveEndsWhereItShould) {
  // Takes the place in the name list as the enum's value, so the names must follow the enumerators
  // in order, from 0 and without gaps.
  for (size_t i = 0; i < EnumNames<EaseType>::names.size(); ++i) {
    auto type = static_cast<EaseType>(i);
    EXPECT_FLOAT_EQ(Ease(type, 0.0f), 0.0f) << EnumName(type);
    EXPECT_FLOAT_EQ(Ease(type, 1.0f), type == EaseType::Punch ? 0.0f : 1.0f) << EnumName(type);
  }
}

TEST(Ease, OvershootingCurvesOvershootAndPunchPeaksAtOne) {
  EXPECT_GT(Ease(EaseType::EaseOutBack, 0.7f), 1.0f);
  EXPECT_GT(Ease(EaseType::Spring, 0.3f), 1.0f);
  float peak = 0;
  // Looks at 101 points only, so the true peak may lie between two of them; the tolerance below
  // allows for that.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, Ease(EaseType::Punch, i / 100.0f));
  EXPECT_NEAR(peak, 1.0f, 0.01f);
}

TEST(Ease, NamesAsScenesWriteThem) {
  EaseType t{};
  // Scenes write the names with a small first letter, unlike the enumerators.
  ASSERT_TRUE(EaseFromName("easeOutQuad", t));
  EXPECT_EQ(t, EaseType::EaseOutQuad);
  ASSERT_TRUE(EaseFromName("spring", t));
  EXPECT_EQ(t, EaseType::Spring);
  EXPECT_FALSE(EaseFromName("easeSideways", t));
  // An unknown name falls back to the default curve here, where EaseFromName reports it by
  // returning false.
  EXPECT_EQ(TweenArgs{}.Ease("easeSideways").ease, kDefaultEase);
}

TEST_F(TweenTest, MoveWaitsForItsDelayAndArrivesOnTime) {
  GameObject* g = world.CreateObject("Mover");
  bool done = false;
  Tween::MoveTo(g, TweenArgs{}.Position({10, 0, 0}).Time(1.0f).Delay(0.5f).Ease(EaseType::Linear).OnComplete([&] { done = true; }));
  Run(0.5f);
  EXPECT_NEAR(g->transform().Position().x, 0.0f, 1e-4f);
  Run(0.5f);
  // One second has passed, half of it delay, so the linear move is halfway at 5. One frame moves
  // 10/60, about 0.17, which the tolerance covers.
  EXPECT_NEAR(g->transform().Position().x, 5.0f, 0.2f);
  EXPECT_FALSE(done);
  // The extra frame makes sure that the end at 1.5 s is passed despite rounding.
  Run(0.5f + kFrame);
  EXPECT_FLOAT_EQ(g->transform().Position().x, 10.0f);
  EXPECT_TRUE(done);
  EXPECT_EQ(Tween::Count(g), 0);
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheDelayEnds) {
  GameObject* g = world.CreateObject("Badge");
  Tween::ScaleTo(g, TweenArgs{}.Scale({2, 2, 2}).Time(0.5f).Delay(0.5f));
  Run(0.25f);
  // Changed while the tween still waits. It must then come down from 3, so two frames after the
  // delay the scale is still above 2.
  g->transform().localScale = {3, 3, 3};
  Run(0.25f + 2 * kFrame);
  EXPECT_GT(g->transform().localScale.x, 2.0f);
  Run(1.0f);
  EXPECT_FLOAT_EQ(g->transform().localScale.x, 2.0f);
}

TEST_F(TweenTest, CompletionCanChainTheNextTween) {
  GameObject* g = world.CreateObject("Pulse");
  int legs = 0;
  // Both exist before either is assigned, because each refers to the other. OnComplete(shrink)
  // reads shrink only when grow runs, and by then it has been set.
  std::function<void()> grow, shrink;
  grow = [&] { ++legs; Tween::ScaleTo(g, TweenArgs{}.Scale({1, 1, 1}).Time(0.25f).OnComplete(shrink)); };
  // The first tween ends in grow (1), then come shrink (2), grow (3) and shrink (4), which starts
  // nothing more. Four tweens of 0.25 s take 1 s, inside the 1.1 s run below.
  shrink = [&] { ++legs; if (legs < 4) Tween::ScaleTo(g, TweenArgs{}.Scale({1.05f, 1.05f, 1.05f}).Time(0.25f).OnComplete(grow)); };
  Tween::ScaleTo(g, TweenArgs{}.Scale({1.05f, 1.05f, 1.05f}).Time(0.25f).OnComplete(grow));
  Run(1.1f);
  EXPECT_EQ(legs, 4);
}

TEST_F(TweenTest, PingPongGoesThereAndBackForever) {
  GameObject* g = world.CreateObject("Arrow");
  bool completed = false;
  Tween::MoveTo(g, TweenArgs{}.Position({0, 1, 0}).Time(0.5f).Ease(EaseType::Linear).Loop(LoopType::PingPong).OnComplete([&] { completed = true; }));
  Run(0.5f);
  EXPECT_NEAR(g->transform().Position().y, 1.0f, 0.05f);
  Run(0.25f);
  // 0.75 s is halfway on the way back, and 1 s is the start again.
  EXPECT_NEAR(g->transform().Position().y, 0.5f, 0.05f);
  Run(0.25f);
  EXPECT_NEAR(g->transform().Position().y, 0.0f, 0.05f);
  Run(10.0f);
  EXPECT_FALSE(completed);
  // A looping tween doesn't finish, so after ten more seconds it is still counted and its
  // completion hasn't been called.
  EXPECT_EQ(Tween::Count(g), 1);
}

TEST_F(TweenTest, IgnoreTimeScaleRunsWhileThePauseHoldsTheOthers) {
  GameObject* paused = world.CreateObject("Game");
  GameObject* menu = world.CreateObject("Menu");
  Time::SetTimeScale(0.0f);
  Tween::MoveTo(paused, TweenArgs{}.Position({1, 0, 0}).Time(0.5f));
  Tween::MoveTo(menu, TweenArgs{}.Position({1, 0, 0}).Time(0.5f).IgnoreTimeScale());
  Run(1.0f);
  EXPECT_FLOAT_EQ(paused->transform().Position().x, 0.0f);
  // This tween counts real time and is done after half of the run.
  EXPECT_FLOAT_EQ(menu->transform().Position().x, 1.0f);
}

TEST_F(TweenTest, ValueTweenReportsEveryFrameAndEndsOnTheTarget) {
  GameObject* g = world.CreateObject("Bolt");
  std::vector<float> seen;
  Tween::ValueTo(g, -2.0f, 2.0f, TweenArgs{}.Time(1.4f).Delay(0.5f).Ease("easeInExpo").OnUpdate([&](float v) { seen.push_back(v); }));
  // Delay and duration add up to 1.9 s, so this runs past the end.
  Run(2.0f);
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.front(), -2.0f, 0.01f);
  EXPECT_FLOAT_EQ(seen.back(), 2.0f);
  // The curve only rises, so a value lower than the one before would mean a step backwards in
  // time.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(TweenTest, TweensDieWithTheirObject) {
  GameObject* g = world.CreateObject("Doomed");
  int updates = 0;
  bool completed = false;
  Tween::ValueTo(g, 0, 1, TweenArgs{}.Time(1).OnUpdate([&](float) { ++updates; }).OnComplete([&] { completed = true; }));
  Run(0.1f);
  int before = updates;
  world.Destroy(g);
  Run(2.0f);
  EXPECT_EQ(updates, before);
  EXPECT_FALSE(completed);
  // The system drops the entry as well, instead of keeping it for an object that is gone.
  EXPECT_EQ(world.GetSystem<TweenSystem>().Size(), 0u);
}

TEST_F(TweenTest, ANewMoveReplacesTheRunningOneAndStopHaltsAll) {
  GameObject* g = world.CreateObject("Panel");
  Tween::MoveTo(g, TweenArgs{}.Position({-5, 0, 0}).Time(1));
  Tween::MoveTo(g, TweenArgs{}.Position({5, 0, 0}).Time(0.5f));
  Tween::ValueTo(g, 0, 1, TweenArgs{}.Time(5));
  // Three were started, but the second move took the place of the first; the value tween is of
  // another kind and runs beside it.
  EXPECT_EQ(Tween::Count(g), 2);
  Run(0.6f);
  EXPECT_FLOAT_EQ(g->transform().Position().x, 5.0f);
  Tween::Stop(g);
  EXPECT_EQ(Tween::Count(g), 0);
}

TEST_F(TweenTest, PunchAndShakeReturnToWhereTheyStarted) {
  GameObject* ticker = world.CreateObject("Ticker");
  GameObject* cam = world.CreateObject("Camera");
  cam->transform().localPosition = {1, 2, 3};
  Tween::PunchRotation(ticker, TweenArgs{}.Amount({0, 45, 0}).Time(2));
  Tween::ShakePosition(cam, TweenArgs{}.Amount({0.4f, 0, 0}).Time(0.4f));
  float maxYaw = 0, maxShake = 0;
  // 150 frames are 2.5 s, past the longer tween of 2 s. The peaks are gathered on the way, because
  // both tweens end where they began.
  for (int i = 0; i < 150; ++i) {
    world.Frame(kFrame);
    // Gives the shortest signed turn from 0, so a yaw of 350 counts as -10 and a swing to the
    // other side isn't taken for a huge angle.
    maxYaw = std::max(maxYaw, std::abs(mathf::DeltaAngle(0, ticker->transform().localRotation.EulerAngles().y)));
    maxShake = std::max(maxShake, std::abs(cam->transform().localPosition.x - 1));
    // The amount for y is 0, so the shake must leave it exactly as it was.
    EXPECT_FLOAT_EQ(cam->transform().localPosition.y, 2.0f);
  }
  EXPECT_NEAR(maxYaw, 45.0f, 2.0f);
  EXPECT_GT(maxShake, 0.1f);
  EXPECT_LE(maxShake, 0.4f);
  EXPECT_NEAR(ticker->transform().localRotation.EulerAngles().y, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(cam->transform().localPosition.x, 1.0f);
}

// Colour tweens reach a component through the ColorTarget interface, so holding a colour and these
// two methods is enough.
class Swatch : public Component, public ColorTarget {
  ZX_COMPONENT(Swatch, Component)
 public:
  Color color = Color::White();
  Color TweenColor() const override { return color; }
  void SetTweenColor(const Color& c) override { color = c; }
};

TEST_F(TweenTest, FadeReachesChildrenAndColourKeepsAlpha) {
  GameObject* panel = world.CreateObject("Panel");
  GameObject* label = world.CreateObject("Label", &panel->transform());
  auto* a = panel->AddComponent<Swatch>();
  auto* b = label->AddComponent<Swatch>();
  // Started on the panel only; children are included unless told otherwise, so the label fades
  // too. Its red stays 1 because only alpha is changed.
  Tween::FadeTo(panel, TweenArgs{}.Alpha(0.0f).Time(0.5f));
  Run(0.6f);
  EXPECT_FLOAT_EQ(a->color.a, 0.0f);
  EXPECT_FLOAT_EQ(b->color.a, 0.0f);
  EXPECT_FLOAT_EQ(b->color.r, 1.0f);
  // The fade has left alpha at 0, and this target has 0 as well, so only green and blue have to
  // move.
  Tween::ColorTo(label, TweenArgs{}.Color(Color(1, 0, 0, 0)).Time(0.5f).IncludeChildren(false));
  Run(0.6f);
  EXPECT_EQ(b->color, Color(1, 0, 0, 0));
}

}  // namespace
}  // namespace zx
