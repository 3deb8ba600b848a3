#include <gtest/gtest.h>

#include <string>

#include "world/course/course.h"
#include "world/course/course_scene.h"

namespace zx::test {
namespace {

using nlohmann::json;

// The entry of the mechanism whose moving parts hold a solid tagged `tag` or a volume tagged so.
const json* HolderOf(const json& course, const std::string& tag) {
  for (const json& e : course[0]["children"]) {
    if (!e.contains("children") || e.value("name", std::string()).rfind("Mechanism", 0) != 0) continue;
    for (const json& part : e["children"]) {
      if (part.value("tag", std::string()) == tag) return &e;
    }
  }
  return nullptr;
}

// A container lift moves by its prop and takes no mechanism of the course's own: a lift, a
// seesaw and a loop after it still carry their own decks, planks and gates.
TEST(MechanismGroups, MechanismsAfterAContainerLiftKeepTheirOwnParts) {
  json layout = {{"pieces", json::array({{{"type", "flat"}, {"length", 30}},
                                         {{"type", "containerlift"}, {"height", 5}},
                                         {{"type", "flat"}, {"length", 30}},
                                         {{"type", "elevator"}, {"height", 8}},
                                         {{"type", "flat"}, {"length", 60}},
                                         {{"type", "loop"}, {"radius", 8}},
                                         {{"type", "flat"}, {"length", 30}},
                                         {{"type", "finish"}}})}};
  auto c = course::BuildCourse(layout);
  ASSERT_TRUE(c.ok()) << c.error();
  json entries = course::SceneEntries(c.value());
  const json* lift = HolderOf(entries, "elevatorTrigger");
  ASSERT_NE(lift, nullptr) << "the lift's trigger rides on a mechanism";
  EXPECT_EQ((*lift)["components"][1]["type"], "CourseLift");
  EXPECT_EQ((*lift)["components"][1]["travel"], 8) << "the lift's own, not the container's 5 m";
  const json* loop = HolderOf(entries, "loop");
  ASSERT_NE(loop, nullptr) << "the loop's gates switch with their mechanism";
  EXPECT_NE(loop, lift);
  EXPECT_NEAR((*loop)["position"][0].get<float>(), c.value().mechanisms.back().pivot.x, 1e-3f);
}

}  // namespace
}  // namespace zx::test
