#include <cmath>
#include <memory>
#include <vector>

#include "level_fixture.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_health_handler.h"
#include "world/autopilot.h"
#include "world/course/course_scene.h"

namespace zx::test {
namespace {

// Counts every press and release of every action, even one that starts and ends between
// two frames.
struct ActionLog {
  std::vector<ActionWatch> watches;
  std::vector<int> downs = std::vector<int>(kActionCount, 0), ups = std::vector<int>(kActionCount, 0);
  ActionLog() : watches(kActionCount) {
    for (Action a : AllActions()) {
      watches[static_cast<size_t>(a)].Start(a, [this, a](bool held) { (held ? downs : ups)[static_cast<size_t>(a)]++; });
    }
  }
};

struct Sample {
  float x, speed;
  bool gas, other;
};

class DriverTest : public LevelSceneTest {
 protected:
  // Drives the course for `seconds`, recording the car and the pedals every frame.
  std::vector<Sample> Drive(const nlohmann::json& pieces, bool careless, float seconds) {
    std::vector<Sample> out;
    if (!DriveOwnCourse(pieces, careless)) return out;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      world->Frame(1.0f / 60);
      GameObject* car = world->FindWithTag("car");
      if (!car) break;
      bool other = false;
      for (Action a : AllActions()) other |= a != Action::Gas && Input::GetAction(a);
      out.push_back({car->transform().Position().x, car->GetComponent<Rigidbody>()->Velocity().x,
                     Input::GetAction(Action::Gas), other});
    }
    return out;
  }
};

// Whatever happens to the car, the careless driver holds the gas and presses nothing else,
// from the first frame to well after its run has ended.
TEST_F(DriverTest, TheCarelessDriverPressesOnlyTheGasFromTheFirstFrameToTheEnd) {
  GameObject* car = EnterLevel(2);
  ASSERT_NE(car, nullptr);
  ActionLog log;
  world->CreateObject("Driver")->AddComponent<Autopilot>()->careless = true;
  int afterTheEnd = 0;
  bool gasAllAlong = true;
  for (int frame = 0; frame < 60 * 90 && afterTheEnd < 120; ++frame) {
    world->Frame(1.0f / 60);
    gasAllAlong &= Input::GetAction(Action::Gas);
    auto* health = car->GetComponent<CarHealthHandler>();
    if (engine().failreason != FailReason::ENone || (health && health->reachedGoal)) ++afterTheEnd;
  }
  EXPECT_EQ(afterTheEnd, 120) << "its run ended (on Great Jump it does not get far)";
  EXPECT_TRUE(gasAllAlong);
  EXPECT_EQ(log.downs[static_cast<size_t>(Action::Gas)], 1);
  EXPECT_EQ(log.ups[static_cast<size_t>(Action::Gas)], 0);
  for (Action a : AllActions()) {
    if (a == Action::Gas) continue;
    EXPECT_EQ(log.downs[static_cast<size_t>(a)], 0) << ActionName(a);
  }
}

// On plain road the good driver is as fast as the car goes: frame for frame it drives like
// holding the gas, on a long straight and up a gentle rise, all the way to the finish.
TEST_F(DriverTest, OnPlainRoadTheGoodDriverTakesTheCarsFullSpeed) {
  const nlohmann::json road = nlohmann::json::array({{{"type", "flat"}, {"length", 200}},
                                                     {{"type", "slope"}, {"length", 60}, {"rise", 3}},
                                                     {{"type", "flat"}, {"length", 200}},
                                                     {{"type", "finish"}}});
  std::vector<Sample> good = Drive(road, false, 16), held = Drive(road, true, 16);
  size_t i = 0;
  for (; i < good.size() && i < held.size() && good[i].x < 450; ++i) {
    ASSERT_TRUE(good[i].gas && !good[i].other) << "at x " << good[i].x;
    ASSERT_NEAR(good[i].speed, held[i].speed, 1e-3f) << "at x " << good[i].x;
  }
  ASSERT_GT(i, 0u);
  EXPECT_GT(good[i - 1].x, 449) << "it got to the finish within the time";
  EXPECT_GT(good[i - 1].speed, 40) << "the car's own speed after 450 m, not a chosen one";
}

// Where the course asks for less, it slows down in time and no more than it must: before the
// great kicker of Great Jump to the kicker's own speed.
TEST_F(DriverTest, TheGoodDriverMeetsAKickerAtTheSpeedTheKickerAsksFor) {
  const nlohmann::json jump = nlohmann::json::array({{{"type", "flat"}, {"length", 300}},
                                                     {{"type", "kicker"}, {"length", 14}, {"angle", 25}, {"speed", 24}},
                                                     {{"type", "gap"}, {"rise", -6}, {"landing", 18}, {"depth", 18}},
                                                     {{"type", "flat"}, {"length", 60}},
                                                     {{"type", "finish"}}});
  std::vector<Sample> good = Drive(jump, false, 25);
  float fastest = 0, atFoot = 0, after = 0;
  for (const Sample& s : good) {
    if (s.x < 280) fastest = std::max(fastest, s.speed);
    if (atFoot == 0 && s.x >= 300) atFoot = s.speed;
    if (s.x > 380) after = std::max(after, s.x);
  }
  EXPECT_GT(fastest, 35) << "full speed on the straight";
  EXPECT_NEAR(atFoot, 24, 1.0f) << "the kicker's speed at its foot";
  EXPECT_GT(after, 390) << "it flew the gap and drove on";
}

}  // namespace
}  // namespace zx::test
