#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "world/course/course.h"

namespace zx::test {
namespace {

using nlohmann::json;

// A barrel stood in a pit between a kicker and its gap leaves the jump as the kicker planned
// it; a road piece there still ends the launch.
TEST(PropInFlight, APropBetweenKickerAndGapKeepsTheLaunchAndARoadPieceEndsIt) {
  json kicker = {{"type", "kicker"}, {"length", 8}, {"angle", 16}, {"speed", 18}};
  json gap = {{"type", "gap"}, {"floor", "solid"}, {"depth", 1.5}, {"length", 8}, {"landing", 10}};
  json barrel = {{"type", "prop"}, {"name", "ExplodingBarrel"}, {"x", 4}, {"y", -1.5}};
  json finish = {{"type", "finish"}};
  auto plain = course::BuildCourse({{"pieces", {{{"type", "flat"}, {"length", 30}}, kicker, gap, finish}}});
  auto withBarrel = course::BuildCourse({{"pieces", {{{"type", "flat"}, {"length", 30}}, kicker, barrel, gap, finish}}});
  ASSERT_TRUE(plain.ok()) << plain.error();
  ASSERT_TRUE(withBarrel.ok()) << withBarrel.error();
  EXPECT_EQ(withBarrel.value().finishX, plain.value().finishX);
  EXPECT_EQ(withBarrel.value().LineSpeedAt(36), plain.value().LineSpeedAt(36)) << "the kicker's speed still holds";
  ASSERT_EQ(withBarrel.value().placed.size(), 1u);

  json crossing = {{"type", "crossing"}, {"length", 30}};
  auto broken = course::BuildCourse({{"pieces", {{{"type", "flat"}, {"length", 30}}, kicker, crossing, gap, finish}}});
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().find("needs the \"speed\""), std::string::npos) << broken.error();
}

}  // namespace
}  // namespace zx::test
