#include <algorithm>
#include <memory>

#include "level_fixture.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/car_health_handler.h"
#include "world/autopilot.h"
#include "world/course/course_scene.h"
#include "world/props/machines.h"

namespace zx::test {
namespace {

using nlohmann::json;

struct Drove {
  bool finished = false;
  FailReason fail = FailReason::ENone;
  float liftRise = 0;  // m the lifting container went up
  float carTop = -1e9f;  // highest the car stood while it was on the lift
  // The crane's own container: how low and high it went and how often it turned.
  float hungLow = 1e9f, hungHigh = -1e9f;
  int hungTurns = 0;
};

// The good or the careless driver on a short course of our own, in place of the level's.
class MachinePiecesDriveTest : public LevelSceneTest {
 protected:
  Drove Drive(const json& pieces, bool careless, float seconds) {
    Drove run;
    if (!DriveOwnCourse(pieces, careless)) return run;
    Frames(1);
    auto lifts = world->FindObjectsOfType<LiftingContainer>();
    float liftFrom = lifts.empty() ? 0 : lifts.front()->transform().Position().y;
    auto hung = world->FindObjectsOfType<GantryContainerControl>();
    float lastY = hung.empty() ? 0 : hung.front()->transform().Position().y, lastStep = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      world->Frame(1.0f / 60);
      GameObject* car = world->FindWithTag("car");
      if (!car) break;
      if (!lifts.empty()) {
        const Transform& lift = lifts.front()->transform();
        run.liftRise = std::max(run.liftRise, lift.Position().y - liftFrom);
        float dx = car->transform().Position().x - lift.Position().x;
        if (std::abs(dx) < 4) run.carTop = std::max(run.carTop, car->transform().Position().y);
      }
      if (!hung.empty()) {
        float y = hung.front()->transform().Position().y;
        run.hungLow = std::min(run.hungLow, y);
        run.hungHigh = std::max(run.hungHigh, y);
        float step = y - lastY;
        if (std::abs(step) > 1e-4f && step * lastStep < 0) ++run.hungTurns;
        if (std::abs(step) > 1e-4f) lastStep = step;
        lastY = y;
      }
      auto* health = car->GetComponent<CarHealthHandler>();
      run.finished |= health && health->reachedGoal;
      if (engine().failreason != FailReason::ENone) run.fail = engine().failreason;
      if (run.finished || run.fail != FailReason::ENone) break;
    }
    return run;
  }
};

json Flat(float length) { return {{"type", "flat"}, {"length", length}}; }

// A gantry crane a little way before a container lift has its own container and markers; none
// of them may steer the lift, which carries the car up to the road above.
TEST_F(MachinePiecesDriveTest, AGantryCraneBeforeAContainerLiftLeavesTheLiftToRise) {
  // Lifted higher than the crane lowers its own container, so a marker of the crane's that
  // reached the lift would turn it back short of the top.
  constexpr float kHeight = 9;
  for (float craneSpeed : {0.0f, 3.0f}) {
    SCOPED_TRACE(craneSpeed);
    json pieces = json::array({Flat(60),
                               {{"type", "prop"}, {"name", "GantryCrane"}, {"range", 10}, {"speed", craneSpeed}},
                               Flat(40),
                               {{"type", "containerlift"}, {"height", kHeight}},
                               Flat(40),
                               {{"type", "finish"}}});
    Drove good = Drive(pieces, false, 45);
    EXPECT_TRUE(good.finished) << "fail reason " << static_cast<int>(good.fail);
    EXPECT_NEAR(good.liftRise, kHeight, 0.3f) << "the lift went up its full height";
    EXPECT_GT(good.carTop, kHeight) << "with the car on it";
    // Its own container still bobs between its markers over the whole run of the crane.
    EXPECT_GE(good.hungTurns, 4);
    EXPECT_GT(good.hungLow, 2.5f);
    EXPECT_LT(good.hungHigh, 5.5f);
  }
}

json Wagons(json settings) {
  settings["type"] = "wagons";
  return json::array({Flat(80), settings, Flat(60), {{"type", "finish"}}});
}

// Longer wagon trains are driven through by the good driver as the short ones are, and so are
// other gaps to the hill and speed hints: the train is set off for the car to reach the front
// wagon as it goes into the hill.
TEST_F(MachinePiecesDriveTest, TheGoodDriverDrivesThroughWagonTrainsOfEveryLength) {
  for (int count : {3, 4, 5}) {
    for (float speed : {5.0f, 6.0f}) {
      Drove good = Drive(Wagons({{"count", count}, {"speed", speed}}), false, 45);
      EXPECT_TRUE(good.finished) << count << " wagons at " << speed << ": fail reason " << static_cast<int>(good.fail);
    }
  }
  const json others[] = {{{"count", 4}, {"speed", 5}, {"gap", 14}},
                         {{"count", 5}, {"speed", 6}, {"speedHint", 13}},
                         {{"count", 4}, {"speed", 5}, {"gap", 4}, {"speedHint", 9}}};
  for (const json& w : others) {
    Drove good = Drive(Wagons(w), false, 45);
    EXPECT_TRUE(good.finished) << w.dump() << ": fail reason " << static_cast<int>(good.fail);
  }
}

// A hill so far ahead of the train that a car at the speed hint could not catch the front
// wagon before it gets there is refused, naming the piece.
TEST(WagonsPiece, AGapTheCarCannotCatchUpWithIsRefused) {
  auto c = course::BuildCourse(
      {{"pieces", Wagons({{"count", 3}, {"speed", 20}, {"gap", 100}, {"speedHint", 3}})}});
  ASSERT_FALSE(c.ok());
  EXPECT_NE(c.error().find("piece 1 (wagons)"), std::string::npos) << c.error();
  EXPECT_NE(c.error().find("\"gap\""), std::string::npos) << c.error();
  EXPECT_TRUE(course::BuildCourse({{"pieces", Wagons({{"count", 8}, {"speed", 6}, {"gap", 30}})}}).ok());
}

}  // namespace
}  // namespace zx::test
