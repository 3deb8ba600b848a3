#include <gtest/gtest.h>

#include "world/course/course.h"

namespace zx::course {
namespace {

using nlohmann::json;

// Off the end of a container track and down a ledge the road runs below the desert; the floor
// comes down with it, so the road does not run in a trench that hides the car from the camera.
TEST(SunkenRoad, TheFloorComesDownToARoadBelowItAfterContainers) {
  json pieces = json::array({{{"type", "flat"}, {"length", 30}},
                             {{"type", "containers"}, {"length", 12.2}},
                             {{"type", "step"}, {"height", -2.6}},
                             {{"type", "flat"}, {"length", 40}},
                             {{"type", "finish"}}});
  auto built = BuildCourse({{"pieces", pieces}});
  ASSERT_TRUE(built.ok()) << built.error();
  const Course& c = built.value();
  int checked = 0;
  for (const SurfacePoint& p : c.terrain) {
    if (p.x < 50 || p.x > 80) continue;
    EXPECT_NEAR(p.y, -2.6f - 0.05f, 0.01f) << "at x = " << p.x;
    ++checked;
  }
  EXPECT_GT(checked, 10);
  for (const SurfacePoint& p : c.terrain) {
    if (p.x < 5 || p.x > 25) continue;
    EXPECT_NEAR(p.y, -0.05f, 0.01f) << "on the way in it lies under the road";
  }
}

}  // namespace
}  // namespace zx::course
