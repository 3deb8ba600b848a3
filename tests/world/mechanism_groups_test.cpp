#include <gtest/gtest.h>

#include <string>

#include "world/course/course.h"
#include "world/course/course_scene.h"

namespace zx::test {
namespace {

using nlohmann::json;

json Flat(float length) { return {{"type", "flat"}, {"length", length}}; }

// The container lift adds a mechanism that the course makes no object for. Lifts, seesaws
// and loops built after it must still belong to their own mechanism, not to the one before.
course::Course AfterAContainerLift() {
  json pieces = json::array({Flat(40), {{"type", "containerlift"}}, Flat(30), {{"type", "elevator"}}, Flat(30),
                             {{"type", "seesaw"}}, Flat(30), {{"type", "loop"}}, Flat(60), {{"type", "finish"}}});
  auto c = course::BuildCourse({{"pieces", pieces}});
  EXPECT_TRUE(c.ok()) << c.error();
  return c.ok() ? c.take() : course::Course{};
}

TEST(MechanismGroups, MovingPartsBelongToTheirOwnMechanismAfterAPropOne) {
  course::Course c = AfterAContainerLift();
  ASSERT_EQ(c.mechanisms.size(), 4u);
  ASSERT_TRUE(c.mechanisms[0].byProp);
  struct Want {
    course::Motion part;
    course::Motion mechanism;
  };
  const Want wants[] = {{course::Motion::Lift, course::Motion::Lift},
                        {course::Motion::Seesaw, course::Motion::Seesaw},
                        {course::Motion::LoopGate, course::Motion::LoopGate},
                        {course::Motion::LoopEntry, course::Motion::LoopGate}};
  for (const Want& w : wants) {
    int seen = 0;
    for (const course::Solid& s : c.solids) {
      if (s.motion != w.part) continue;
      ++seen;
      ASSERT_GE(s.group, 0);
      ASSERT_LT(static_cast<size_t>(s.group), c.mechanisms.size());
      const course::Mechanism& m = c.mechanisms[static_cast<size_t>(s.group)];
      EXPECT_FALSE(m.byProp) << "motion " << static_cast<int>(w.part);
      EXPECT_EQ(m.motion, w.mechanism) << "motion " << static_cast<int>(w.part);
    }
    EXPECT_GT(seen, 0) << "motion " << static_cast<int>(w.part);
  }
}

// In the scene the elevator's deck and its trigger ride on a lift object, so the car that
// waits on it is carried up.
TEST(MechanismGroups, AnElevatorAfterAContainerLiftStillLifts) {
  json entries = course::SceneEntries(AfterAContainerLift());
  ASSERT_EQ(entries.size(), 1u);
  const json* lift = nullptr;
  for (const json& e : entries[0]["children"]) {
    for (const json& comp : e.value("components", json::array())) {
      if (comp.value("type", std::string()) == "CourseLift") lift = &e;
    }
  }
  ASSERT_NE(lift, nullptr) << "no lift object in the scene";
  bool trigger = false;
  for (const json& child : lift->value("children", json::array())) {
    trigger = trigger || child.value("tag", std::string()) == "elevatorTrigger";
  }
  EXPECT_TRUE(trigger) << "the elevator's trigger is not on the lift";
}

}  // namespace
}  // namespace zx::test
