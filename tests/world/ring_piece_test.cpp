#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "props_fixture.h"
#include "world/course/course.h"
#include "world/course/course_scene.h"

namespace zx::test {
namespace {

using nlohmann::json;

json Kicker() { return {{"type", "kicker"}, {"length", 10}, {"angle", 18}, {"speed", 20}}; }
json Gap() { return {{"type", "gap"}, {"rise", -1}, {"landing", 10}, {"coins", 0}}; }
json Ring(json settings = json::object()) {
  settings["type"] = "ring";
  return settings;
}

Result<course::Course> Build(json pieces) {
  json all = json::array({{{"type", "flat"}, {"length", 40}}});
  for (json& p : pieces) all.push_back(std::move(p));
  all.push_back({{"type", "flat"}, {"length", 30}});
  all.push_back({{"type", "finish"}});
  return course::BuildCourse({{"pieces", all}});
}

const json* FindRing(const course::Course& c) {
  for (const json& e : c.placed) {
    if (e.value("prefab", std::string()) == "world/fire_ring") return &e;
  }
  return nullptr;
}

float Num(const json& v, size_t i) { return v[i].get<float>(); }

// The hoop stands in the planned flight where it is asked to, its post reaches down to the
// canyon floor and its coins lie on the flight inside the hoop.
TEST(RingPiece, StandsInThePlannedFlightWithCoinsThroughIt) {
  auto built = Build(json::array({Kicker(), Gap(), Ring({{"at", 0.4}, {"radius", 3}, {"coins", 3}})}));
  ASSERT_TRUE(built.ok()) << built.error();
  const course::Course& c = built.value();
  // The same flight without a ring, to compare with.
  auto bare = Build(json::array({Kicker(), {{"type", "gap"}, {"rise", -1}, {"landing", 10}, {"coins", 5}}}));
  ASSERT_TRUE(bare.ok()) << bare.error();

  const json* ring = FindRing(c);
  ASSERT_NE(ring, nullptr);
  float x = Num((*ring)["position"], 0), y = Num((*ring)["position"], 1);
  // Lip at 50 (40 m flat, 10 m kicker), far edge at the landing's start.
  const float kickerAngle = 18 * 3.14159265f / 180, kickerRadius = 10 / std::sin(kickerAngle);
  float lipX = 50, lipY = kickerRadius * (1 - std::cos(kickerAngle));
  // The landing's road starts at the gap's far edge.
  ASSERT_GE(c.surfaces.size(), 2u);
  float farEdge = c.surfaces[1].front().x;
  EXPECT_NEAR(x, lipX + (farEdge - lipX) * 0.4f, 1e-3f) << "four tenths of the way across";
  EXPECT_GT(y, lipY) << "the flight is still rising or near its top there";
  // The arc coins of the bare gap lie on the same flight: the ring's centre is on their line.
  const auto& arc = bare.value().coins;
  ASSERT_GE(arc.size(), 2u);
  for (size_t i = 0; i + 1 < arc.size(); ++i) {
    if (arc[i].x > x || arc[i + 1].x < x) continue;
    float t = (x - arc[i].x) / (arc[i + 1].x - arc[i].x);
    float onArc = arc[i].y + (arc[i + 1].y - arc[i].y) * t;
    EXPECT_NEAR(y, onArc - 0.7f, 0.15f) << "the hoop is centred on the car's flight";
  }

  ASSERT_EQ(c.coins.size(), 3u);
  for (const Vector3& coin : c.coins) {
    EXPECT_LT(std::hypot(coin.x - x, coin.y - y), 3 - 0.5f) << "every coin is inside the hoop";
  }
  EXPECT_NEAR(c.coins[1].x, x, 1e-4f);

  const json& mesh = (*ring)["overrides"]["."]["MeshRenderer"]["mesh"];
  EXPECT_EQ(mesh["radius"], 3);
  float foot = y - 3 - mesh["tube"].get<float>() * 0.5f - mesh["stand"].get<float>();
  EXPECT_NEAR(foot, lipY - 1 - 14, 0.05f) << "the post stands on the canyon floor 14 m under the landing";
  const json& top = (*ring)["overrides"]["Top"];
  EXPECT_NEAR(Num(top["position"], 1), 3, 1e-4f) << "a flight too high meets the top of the hoop";
  const json& post = (*ring)["overrides"]["Post"];
  EXPECT_NEAR(Num(post["position"], 1) + Num(post["BoxCollider"]["size"], 1) * 0.5f, -3, 0.01f)
      << "the post is solid from the hoop's bottom down";
}

// A ring needs the gap it stands over straight before it, and its settings in range.
TEST(RingPiece, RefusesAMissingGapAndBadSettings) {
  struct Case {
    json pieces;
    std::string says;
  };
  const Case cases[] = {
      {json::array({Ring()}), "piece 1 (ring): a ring stands over a gap"},
      {json::array({Kicker(), Gap(), {{"type", "flat"}, {"length", 10}}, Ring()}), "piece 4 (ring): a ring stands over a gap"},
      {json::array({Kicker(), Gap(), Ring({{"at", 0.9}})}), "piece 3 (ring): \"at\" must be a number from 0.2 to 0.8"},
      {json::array({Kicker(), Gap(), Ring({{"radius", 9}})}), "\"radius\" must be a number from 2.2 to 5"},
      {json::array({Kicker(), Gap(), Ring({{"coins", 2.5}})}), "\"coins\" must be a whole number"},
      {json::array({Kicker(), Gap(), Ring({{"height", 3}})}), "piece 3 (ring): \"height\" is not a key this piece uses"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pieces.dump());
    auto built = Build(k.pieces);
    ASSERT_FALSE(built.ok());
    EXPECT_NE(built.error().find(k.says), std::string::npos) << built.error();
  }
}

// Props placed between the gap and the ring do not part them.
TEST(RingPiece, PropsBetweenTheGapAndTheRingAreAllowed) {
  auto built = Build(json::array({Kicker(), Gap(), {{"type", "prop"}, {"name", "Cone"}}, Ring({{"coins", 0}})}));
  ASSERT_TRUE(built.ok()) << built.error();
  EXPECT_NE(FindRing(built.value()), nullptr);
  EXPECT_TRUE(built.value().coins.empty());
}

// In the scene the hoop's top and its post are solid where the builder put them, and the
// middle is clear for the car.
class RingScene : public PropsTest {};

TEST_F(RingScene, TheTopAndThePostAreSolidAndTheMiddleIsClear) {
  auto built = Build(json::array({Kicker(), Gap(), Ring({{"at", 0.5}, {"radius", 3}})}));
  ASSERT_TRUE(built.ok()) << built.error();
  auto made = course::Spawn(*world, built.value());
  ASSERT_TRUE(made.ok()) << made.error();
  Steps(2);
  const json* ring = FindRing(built.value());
  ASSERT_NE(ring, nullptr);
  Vector3 c{Num((*ring)["position"], 0), Num((*ring)["position"], 1), 0};

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(c + Vector3{0, 6, 0}, Vector3::Down(), hit, 10, kDefaultRaycastLayers, false));
  EXPECT_NEAR(hit.point.y, c.y + 3 + 0.23f, 0.02f) << "a flight too high meets the top of the hoop";
  EXPECT_FALSE(Physics::Raycast(c + Vector3{-1.5f, 0, 0}, Vector3::Right(), 3, kDefaultRaycastLayers, false))
      << "through the middle nothing is in the way";
  EXPECT_FALSE(Physics::Raycast(c + Vector3{-1.5f, 1.8f, 0}, Vector3::Right(), 3, kDefaultRaycastLayers, false))
      << "nor where a car's roof passes";
  ASSERT_TRUE(Physics::Raycast(c + Vector3{0, -4, -3}, Vector3::Forward(), hit, 6, kDefaultRaycastLayers, false));
  EXPECT_NEAR(hit.point.z, -0.23f, 0.02f) << "a flight too low meets the post";
}

}  // namespace
}  // namespace zx::test
