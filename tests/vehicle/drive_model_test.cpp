/*
 * Checks the arithmetic behind driving without building a scene: engine torque, push on slopes,
 * gear choice, flip counting, cosmetic revs and nitro. Many tests run a table of inputs and
 * expected results through one function and print the failing case. The flip counter and the
 * cosmetic gearbox keep state between calls, so for them the order of the steps is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/quaternion.h"
#include "vehicle/drive_model.h"

namespace zx {
namespace {

TEST(EngineTorque, CurveThroughItsPeaks) {
  const drive::EngineCurve e;
  const float powerTorque = 317000.0f / (5000.0f * 2.0f * mathf::kPi / 60.0f);  // 605.4 N·m
  struct Case { float rpm, torque; };
  // Two parabolas meet at the 4000 rpm peak. 2000 rpm is halfway up, giving 1 - 0.5² = 0.75 of the
  // peak. Beyond it the loss grows with the square of the distance in 1000 rpm: 6400 is 2.4 on,
  // and 2.4² = 5.76. The 0.4 at 6500 is the fade past the limit, 1 - 100/167.
  const Case cases[] = {
      {-100, 0},
      {0, 0},
      {2000, 0.75f * 664},
      {4000, 664},
      {5000, powerTorque},
      {6400, 664 - 5.76f * (664 - powerTorque)},
      {6500, (664 - 6.25f * (664 - powerTorque)) * 0.4f},
      {6600, 0},  // cut off 167 rpm past the limit
      {9000, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(drive::EngineTorque(e, c.rpm), c.torque, 0.05f) << c.rpm;
}

TEST(UpPower, SlopesAndLoopsNeedMorePush) {
  const float s30 = std::sin(30 * mathf::kDeg2Rad);
  struct Case { const char* what; drive::UpPowerInput in; float c; };
  // With a sine of 0.5, fast uphill expects 1 + 4 · 0.5 = 3 and slow uphill 1 + 3 · 0.5 · 0.6 =
  // 1.9. Upside down starts from 5, and the same slope adds 2 except in an arena.
  const Case cases[] = {
      {"no gas", {false, true, false, 5, 0.5f}, 1},
      {"flat", {true, false, false, 20, 0}, 1},
      {"downhill", {true, false, false, 20, -0.5f}, 1},
      {"uphill fast", {true, false, false, 20, s30}, 1 + 4 * s30},
      {"uphill slow", {true, false, false, 5, s30}, 1 + 3 * s30 * 0.6f},
      {"uphill at 30 m/s", {true, false, false, 30, s30}, 1},
      {"standing on a hill", {true, false, false, 0, s30}, 1},
      {"uphill in an arena", {true, false, true, 20, s30}, 1},
      {"upside down in a loop", {true, true, false, 20, 0}, 5},
      {"upside down climbing", {true, true, false, 20, 0.5f}, 7},
      {"upside down too fast", {true, true, false, 31, 0}, 1},
      {"upside down in an arena", {true, true, true, 20, 0.5f}, 5},
  };
  for (const Case& c : cases) EXPECT_NEAR(drive::UpPowerCoeff(c.in), c.c, 1e-5f) << c.what;
}

TEST(AutomaticGearbox, ShiftsWithRevsAndPedals) {
  // Gears: 0 reverse, 1 neutral, 2..5 forward.
  struct Case { const char* what; drive::GearboxInput in; int gear; };
  // The second number counts reverse and neutral too, so 6 makes index 5 the top gear. Braking at
  // 800 revs jumps straight between 0 and 2, past neutral, whereas the keys move one step, 2 to 1
  // or 0 to 1.
  const Case cases[] = {
      {"full throttle at the limit shifts up", {2, 6, 6400, 800, 6400, 1, true, false}, 3},
      {"half throttle shifts earlier", {3, 6, 4800, 800, 6400, 0, true, false}, 4},
      {"top gear stays", {5, 6, 6400, 800, 6400, 1, true, false}, 5},
      {"low revs shift down", {4, 6, 1500, 800, 6400, 0, false, false}, 3},
      {"first gear never shifts down", {2, 6, 1000, 800, 6400, 0, false, false}, 2},
      {"cruising holds", {3, 6, 3000, 800, 6400, 0, true, false}, 3},
      {"part throttle at mid revs shifts down", {3, 6, 3000, 800, 6400, 1, true, false}, 2},
      {"braking to a stop selects reverse", {2, 6, 800, 800, 6400, -0.5f, false, false}, 0},
      {"braking in reverse selects first", {0, 6, 800, 800, 6400, -0.5f, false, false}, 2},
      {"backward key drops a gear", {2, 6, 3000, 800, 6400, 0.5f, false, true}, 1},
      {"forward key leaves reverse", {0, 6, 3000, 800, 6400, 0.5f, true, false}, 1},
      {"forward key leaves neutral alone", {1, 6, 3000, 800, 6400, 0.5f, true, false}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(drive::NextAutomaticGear(c.in), c.gear) << c.what;
}

TEST(PushForce, LimitAndFadeFollowTheEngine) {
  EXPECT_FLOAT_EQ(drive::PushSpeedLimit(0.16f, 45, 120), 45);
  EXPECT_FLOAT_EQ(drive::PushSpeedLimit(2.4f, 45, 120), 120);
  // 1.28 lies halfway between 0.16 and 2.4, so the limit is halfway between 45 and 120.
  EXPECT_FLOAT_EQ(drive::PushSpeedLimit(1.28f, 45, 120), 82.5f);
  EXPECT_FLOAT_EQ(drive::PushSpeedLimit(5, 45, 120), 120);
  struct Case { const char* what; float e, limit, speed, mass; bool arena; float f; };
  // The loss is half of e / 2.4 times speed / limit, with that last ratio capped at 1. For 2.4 at
  // 60 of 120 this leaves 1 - 0.5 · 0.5 = 0.75.
  const Case cases[] = {
      {"strong engine standing", 2.4f, 120, 0, 1500, false, 1},
      {"strong engine at half the limit", 2.4f, 120, 60, 1500, false, 0.75f},
      {"strong engine past the limit keeps half", 2.4f, 120, 200, 1500, false, 0.5f},
      {"weak engine barely fades", 0.16f, 45, 45, 1500, false, 0.5f + 0.5f * 2.24f / 2.4f},
      {"arena", 2.4f, 80, 79, 1500, true, 1},
      {"light car", 2.4f, 120, 0, 500, false, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(drive::PushFade(c.e, c.limit, c.speed, c.mass, c.arena), c.f, 1e-5f) << c.what;
}

// Pitch paths of a car in the air, in degrees of nose-up rotation from level (negative is a
// nose-down, forward rotation), sampled every 5°.
struct FlipPath { const char* what; std::vector<float> turns; int front, back; };

Vector3 NoseAt(float noseUpDegrees) {
  // Yaw 90 points the nose along +x, and the minus sign makes a positive angle lift it: 90 is
  // straight up.
  return Quaternion::Euler(-noseUpDegrees, 90, 0) * Vector3::Forward();
}

void Fly(drive::FlipCounter& counter, float from, float to, int& front, int& back) {
  float step = to > from ? 5.0f : -5.0f;
  // Both ends are sampled, so the turning point between two legs reaches the counter twice and
  // must not add a flip.
  for (float a = from; step > 0 ? a <= to : a >= to; a += step) {
    auto flip = counter.Step(true, NoseAt(a));
    front += flip == drive::FlipCounter::Flip::Front;
    back += flip == drive::FlipCounter::Flip::Back;
  }
}

TEST(FlipCounter, CountsWholeTurnsOnce) {
  const FlipPath paths[] = {
      {"full back flip", {0, 360}, 0, 1},
      {"full front flip", {0, -360}, 1, 0},
      {"two back flips", {0, 720}, 0, 2},
      {"a front flip and a bit", {0, -400}, 1, 0},
      {"nose up and back down", {0, 80, 0}, 0, 0},
      {"nose down and back up", {0, -80, 0}, 0, 0},
      {"back past vertical, returning through the nose-up side", {0, 200, 0}, 0, 0},
      {"front past vertical, returning through the nose-down side", {0, -200, 0}, 0, 0},
      {"front flip started nose-up off a kicker", {30, -330}, 1, 0},
  };
  for (const FlipPath& p : paths) {
    drive::FlipCounter counter;
    int front = 0, back = 0;
    for (size_t i = 1; i < p.turns.size(); ++i) Fly(counter, p.turns[i - 1], p.turns[i], front, back);
    EXPECT_EQ(front, p.front) << p.what;
    EXPECT_EQ(back, p.back) << p.what;
  }
}

TEST(FlipCounter, LandingEndsTheDetection) {
  drive::FlipCounter counter;
  int front = 0, back = 0;
  Fly(counter, 0, 200, front, back);
  EXPECT_EQ(counter.Status(), 1);
  EXPECT_EQ(counter.Step(false, NoseAt(200)), drive::FlipCounter::Flip::None);
  EXPECT_EQ(counter.Status(), 0);
  // The step on the ground dropped the progress made up to 200°, so the remaining 160° close the
  // circle without scoring a back flip.
  Fly(counter, 200, 360, front, back);
  EXPECT_EQ(back, 0);
}

TEST(CosmeticGearbox, ShiftsAtItsRevThresholds) {
  drive::CosmeticGearbox box;
  box.Step(false, true, true);
  EXPECT_EQ(box.currentGear, 0);
  EXPECT_EQ(box.rpm, 500);
  box.Step(true, false, true);
  EXPECT_EQ(box.currentGear, 1);
  EXPECT_EQ(box.rpm, 3000);
  // The same box carries on from the steps above. Writing rpm by hand puts it where a shift is
  // due, 5001 for up and 1999 for down.
  box.rpm = 5001;
  box.Step(true, false, false);
  EXPECT_EQ(box.currentGear, 1) << "no upshift in the air";
  box.Step(true, false, true);
  EXPECT_EQ(box.currentGear, 2);
  box.rpm = 1999;
  box.Step(false, false, true);
  EXPECT_EQ(box.currentGear, 1);
  EXPECT_EQ(box.rpm, 4500);
  box.currentGear = 5;
  box.rpm = 6000;
  box.Step(true, false, true);
  EXPECT_EQ(box.currentGear, 5) << "top gear";
}

TEST(CosmeticGearbox, RevsFollowTheWheelsThroughTheGear) {
  struct Case { int gear; float wheelRpm, rpm; };
  // Expected revs are wheel revs times a ratio, 9 in first, 6 in second, 2.5 in fifth, with a
  // floor of 500: 40 · 9 = 360 still reads 500.
  const Case cases[] = {{1, 0, 500}, {1, 40, 500}, {1, 500, 4500}, {2, 500, 3000}, {5, 2000, 5000}, {0, -100, 1000}};
  for (const Case& c : cases) {
    drive::CosmeticGearbox box;
    box.currentGear = c.gear;
    box.FollowWheels(c.wheelRpm);
    EXPECT_FLOAT_EQ(box.rpm, c.rpm) << c.gear << " " << c.wheelRpm;
  }
}

TEST(CosmeticGearbox, ShownRevsClimbThroughTheFakeGears) {
  const auto even = drive::FakeGearBounds(5, 0.5f);
  ASSERT_EQ(even.size(), 6u);
  for (int i = 0; i <= 5; ++i) EXPECT_NEAR(even[static_cast<size_t>(i)], i / 5.0f, 1e-6f);
  const auto low = drive::FakeGearBounds(5, 0.2f);
  // Bound 1 moves from the even 0.2 towards its cube, 0.008. A bias of 0.2 goes 1 - 0.2 / 0.5 =
  // 0.6 of the way, to about 0.085.
  EXPECT_NEAR(low[1], 0.2f + (0.008f - 0.2f) * 0.6f, 1e-6f) << "low bias packs the first gears";
  EXPECT_FLOAT_EQ(low[5], 1);

  struct Case { int shown, gear; float r; int newShown; float value; };
  // 0.3 is halfway between the even bounds 0.2 and 0.4, so shown gear 1 reads 1.5. Revs of 1 and 2
  // both end in the last shown gear, 4.
  const Case cases[] = {{0, 0, 0.3f, 0, -0.3f}, {0, 2, 0.3f, 1, 1.5f}, {3, 2, 0.1f, 0, 0.5f},
                        {4, 2, 1.0f, 4, 4.999999f}, {0, 2, 2.0f, 4, 4.999999f}};
  for (const Case& c : cases) {
    auto revs = drive::CalculateFakeRevs(even, c.shown, c.gear, c.r);
    EXPECT_EQ(revs.shownGear, c.newShown) << c.r;
    EXPECT_NEAR(revs.value, c.value, 1e-5f) << c.r;
  }
}

TEST(Nitro, GaugeShowsTheCurrentUnit) {
  struct Case { float level, fill; };
  const Case cases[] = {{0, 0}, {-1, 0}, {2.0f, 1}, {2.25f, 0.25f}, {1.0f, 1}, {0.5f, 0.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(drive::NitroGaugeFill(c.level), c.fill) << c.level;
}

TEST(Nitro, BurnsAFifthOfAUnitPerSecond) {
  float level = 1.0f;
  for (int i = 0; i < 125; ++i) level = drive::BurnNitro(level, 0.02f);
  EXPECT_NEAR(level, 0.5f, 1e-4f) << "2.5 s use half a unit";
  // One step burns 0.2 · 0.02 = 0.004, more than the 0.001 left, so the level stops at zero.
  EXPECT_EQ(drive::BurnNitro(0.001f, 0.02f), 0.0f);
}

}  // namespace
}  // namespace zx
