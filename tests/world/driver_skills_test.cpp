#include <algorithm>
#include <memory>
#include <vector>

#include "level_fixture.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/drivetrain.h"
#include "world/autopilot.h"
#include "world/course/course_scene.h"

namespace zx::test {
namespace {

using nlohmann::json;

struct Drove {
  std::vector<float> x, speed;
  bool finished = false;
  FailReason fail = FailReason::ENone;
  int backFlips = 0;
};

// The good or the careless driver on a course of our own, in place of the level's.
class DriverSkillTest : public LevelSceneTest {
 protected:
  Drove Drive(const json& pieces, bool careless, float seconds) {
    Drove run;
    if (!DriveOwnCourse(pieces, careless)) return run;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      world->Frame(1.0f / 60);
      GameObject* car = world->FindWithTag("car");
      if (!car) break;
      run.x.push_back(car->transform().Position().x);
      run.speed.push_back(car->GetComponent<Rigidbody>()->Velocity().x);
      if (auto* drive = car->GetComponent<Drivetrain>()) run.backFlips = std::max(run.backFlips, drive->backFlips);
      auto* health = car->GetComponent<CarHealthHandler>();
      run.finished |= health && health->reachedGoal;
      if (engine().failreason != FailReason::ENone) run.fail = engine().failreason;
      if (run.finished || run.fail != FailReason::ENone) break;
    }
    return run;
  }
  // The lowest speed while the car's x lies in [from, to).
  static float SlowestBetween(const Drove& r, float from, float to) {
    float slowest = 1e9f;
    for (size_t i = 0; i < r.x.size(); ++i) {
      if (r.x[i] >= from && r.x[i] < to) slowest = std::min(slowest, r.speed[i]);
    }
    return slowest;
  }
};

json Crossing(float launchAt, float approach = 1000) {
  return json::array({{{"type", "flat"}, {"length", 120}, {"speed", approach}},
                      {{"type", "crossing"}, {"length", 40}, {"launchAt", launchAt}, {"distance", 60}, {"speed", 24}},
                      {{"type", "flat"}, {"length", 60}},
                      {{"type", "finish"}}});
}

// A steep kicker whose flight is meant to be landed after a full back flip: the good driver
// turns the car round once in the air, lands on its wheels and finishes.
TEST_F(DriverSkillTest, OffAFlipKickerTheGoodDriverTurnsAFullBackFlipAndLandsIt) {
  const json jump = json::array({{{"type", "flat"}, {"length", 150}},
                                 {{"type", "kicker"}, {"length", 8}, {"angle", 50}, {"speed", 22}, {"flip", "back"}},
                                 {{"type", "gap"}, {"rise", -4}, {"landing", 16}, {"depth", 14}},
                                 {{"type", "flat"}, {"length", 60}},
                                 {{"type", "finish"}}});
  Drove good = Drive(jump, false, 30);
  EXPECT_TRUE(good.finished) << "fail reason " << static_cast<int>(good.fail);
  EXPECT_EQ(good.backFlips, 1);
  // The same jump without the flip asked for is only levelled.
  json plain = jump;
  plain[1].erase("flip");
  Drove levelled = Drive(plain, false, 30);
  EXPECT_TRUE(levelled.finished);
  EXPECT_EQ(levelled.backFlips, 0);
}

// At a level crossing with the train set off so it would meet the car there, the good driver
// holds back, lets it pass and drives on; holding the gas runs into it.
TEST_F(DriverSkillTest, AtACrossingTheGoodDriverWaitsForATrainThatWouldMeetIt) {
  Drove good = Drive(Crossing(120), false, 40);
  EXPECT_TRUE(good.finished) << "fail reason " << static_cast<int>(good.fail);
  EXPECT_LT(SlowestBetween(good, 100, 140), 12) << "it held back before the crossing at 140";
  Drove careless = Drive(Crossing(120), true, 40);
  EXPECT_EQ(careless.fail, FailReason::EHitTrain);
}

// A train set off too late to meet the car is no reason to slow down: one set off just as
// the car comes (it gains speed in bursts, frame by frame) nor one set off at the crossing.
TEST_F(DriverSkillTest, AtACrossingTheGoodDriverKeepsGoingAheadOfALateTrain) {
  for (float launchAt : {15.0f, 50.0f}) {
    Drove good = Drive(Crossing(launchAt, 22), false, 40);
    EXPECT_TRUE(good.finished) << launchAt << ": fail reason " << static_cast<int>(good.fail);
    EXPECT_GT(SlowestBetween(good, 100, 150), 18) << launchAt;
  }
}

TEST(FlipKickerTest, TheLineAsksForTheFlipOverItsGapAndABadFlipIsRefused) {
  auto Pieces = [](json flip) {
    return json{{"pieces", json::array({{{"type", "flat"}, {"length", 50}},
                                        {{"type", "kicker"}, {"length", 8}, {"angle", 45}, {"speed", 20}, {"flip", flip}},
                                        {{"type", "gap"}, {"rise", -4}},
                                        {{"type", "flat"}, {"length", 50}},
                                        {{"type", "finish"}}})}};
  };
  for (auto [flip, what] : {std::pair{"back", course::Manoeuvre::BackFlip}, {"forward", course::Manoeuvre::FrontFlip},
                            {"none", course::Manoeuvre::Flight}}) {
    auto c = course::BuildCourse(Pieces(flip));
    ASSERT_TRUE(c.ok()) << c.error();
    EXPECT_EQ(c.value().ManoeuvreAt(60), what) << flip;
  }
  auto bad = course::BuildCourse(Pieces("sideways"));
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("piece 1 (kicker)"), std::string::npos) << bad.error();
  EXPECT_NE(bad.error().find("\"flip\""), std::string::npos) << bad.error();
  EXPECT_FALSE(course::BuildCourse(Pieces(3)).ok()) << "a flip is a word";
}

}  // namespace
}  // namespace zx::test
