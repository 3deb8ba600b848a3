/*
 * Loads the shipped course layouts and counts what was built from them, without starting a scene.
 * Load turns a level number into a Course, and the small counters go through its placed prefabs,
 * mechanisms and solids. The tests hold those counts against limits, look for coins inside the
 * rings, and compare the two container tracks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/storage/paths.h"
#include "support/test_support.h"
#include "world/course/course.h"
#include "world/course/course_scene.h"

namespace zx::course {
namespace {

using nlohmann::json;

// The content root points at the source tree's data only while the layout is read. A failed load
// is recorded as a test failure and yields an empty Course, so the caller goes on with counts of
// zero. Level 8 becomes "arizona/level08".
Course Load(int level) {
  paths::SetContentRoot(test::SourceDir() / "data");
  char name[32];
  std::snprintf(name, sizeof name, "arizona/level%02d", level);
  auto c = LoadLayout(name);
  paths::SetContentRoot({});
  EXPECT_TRUE(c.ok()) << c.error();
  return c.ok() ? c.take() : Course{};
}

int Placed(const Course& c, const std::string& prefab) {
  int n = 0;
  // An entry without a prefab reads as an empty string and so does not match, where a plain lookup
  // would not cope with the missing key.
  for (const json& e : c.placed) n += e.value("prefab", std::string()) == prefab;
  return n;
}

int Mechanisms(const Course& c, Motion motion) {
  int n = 0;
  for (const Mechanism& m : c.mechanisms) n += m.motion == motion;
  return n;
}

int Solids(const Course& c, Look look) {
  int n = 0;
  for (const Solid& s : c.solids) n += s.look == look;
  return n;
}

// The stunt courses carry what their names promise.
TEST(StuntCourses, EachHasWhatItsNameSays) {
  struct Case {
    int level;
    const char* what;
    int (*count)(const Course&);
    int atLeast, atMost;
  };
  // An upper limit of 99 leaves the count practically open, while equal limits demand an exact
  // number. Spikes are counted five to a bed in whole-number division: 20 placed make 4 beds and
  // pass, 19 make 3 and fail.
  const Case cases[] = {
      {10, "fire rings", [](const Course& c) { return Placed(c, "world/fire_ring"); }, 5, 99},
      {13, "loops", [](const Course& c) { return Mechanisms(c, Motion::LoopGate); }, 2, 2},
      {15, "loops", [](const Course& c) { return Mechanisms(c, Motion::LoopGate); }, 3, 99},
      {14, "spike beds", [](const Course& c) { return Placed(c, "world/spikes") / 5; }, 4, 99},
      {16, "exploding barrels", [](const Course& c) { return Placed(c, "world/exploding_barrel"); }, 12, 99},
      {17, "police cars", [](const Course& c) { return Placed(c, "cars/police"); }, 1, 1},
      {17, "seesaws", [](const Course& c) { return Mechanisms(c, Motion::Seesaw); }, 1, 99},
      {18, "gantry cranes", [](const Course& c) { return Placed(c, "world/gantry_crane"); }, 2, 99},
      {18, "lifting containers", [](const Course& c) { return Placed(c, "world/lifting_container"); }, 2, 99},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("level " + std::to_string(k.level) + ": " + k.what);
    Course c = Load(k.level);
    int n = k.count(c);
    EXPECT_GE(n, k.atLeast);
    EXPECT_LE(n, k.atMost);
  }
}

// Every ring has coins through it: a good line through the rings is paid for.
TEST(StuntCourses, EveryRingHasItsCoinsInside) {
  // With no rings the loop would check nothing and pass; the test above makes sure this level has
  // at least five.
  Course c = Load(10);
  for (const json& e : c.placed) {
    if (e.value("prefab", std::string()) != "world/fire_ring") continue;
    float x = e["position"][0].get<float>(), y = e["position"][1].get<float>();
    float radius = e["overrides"]["."]["MeshRenderer"]["mesh"]["radius"].get<float>();
    int inside = 0;
    // Distance is measured in the x-y plane, with a margin off the hoop: at radius 3 a coin counts
    // when it is less than 2.6 from the centre.
    for (const Vector3& coin : c.coins) inside += std::hypot(coin.x - x, coin.y - y) < radius - 0.4f;
    EXPECT_GE(inside, 3) << "the ring at x = " << x;
  }
}

// The second container track is longer, stands on more containers and has more jumps than the
// first one.
TEST(StuntCourses, TheSecondContainerTrackIsHarderThanTheFirst) {
  Course first = Load(8), second = Load(19);
  // Multiplying before dividing keeps the quarter in whole numbers: 10 containers give 50 / 4 =
  // 12, so the second track needs at least 13.
  EXPECT_GT(Solids(second, Look::Container), Solids(first, Look::Container) * 5 / 4);
  EXPECT_GT(second.finishX, first.finishX);
  // Counts the points of the driving line marked as flight, which stand in for the jumps.
  auto flights = [](const Course& c) {
    int n = 0;
    for (const LinePoint& p : c.line) n += p.what == Manoeuvre::Flight;
    return n;
  };
  EXPECT_GT(flights(second), flights(first));
}

}  // namespace
}  // namespace zx::course
