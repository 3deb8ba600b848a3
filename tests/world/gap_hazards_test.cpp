#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world/course/course.h"

namespace zx::test {
namespace {

using nlohmann::json;

course::Course Build(json obstacles) {
  json pieces = json::array({{{"type", "flat"}, {"length", 30}},
                             {{"type", "kicker"}, {"length", 10}, {"angle", 15}, {"speed", 16}},
                             {{"type", "gap"}, {"rise", -1}, {"landing", 10}, {"floor", "solid"}, {"obstacles", obstacles}},
                             {{"type", "flat"}, {"length", 20}},
                             {{"type", "finish"}}});
  auto c = course::BuildCourse({{"pieces", pieces}});
  EXPECT_TRUE(c.ok()) << c.error();
  return c.ok() ? c.take() : course::Course{};
}

std::vector<Vector3> Placed(const course::Course& c, const std::string& prefab) {
  std::vector<Vector3> out;
  for (const json& e : c.placed) {
    if (e.value("prefab", std::string()) != prefab) continue;
    out.push_back({e["position"][0].get<float>(), e["position"][1].get<float>(), e["position"][2].get<float>()});
  }
  return out;
}

// Spikes lie as a bed of strips across the road on the gap's floor where they are asked, barrels
// stand side by side across it; both on the floor a short flight falls to.
TEST(GapHazards, SpikesAndBarrelsLieOnTheFloorOfTheGap) {
  course::Course c = Build(json::array({{{"kind", "spikes"}, {"at", 0.8}}, {{"kind", "barrels"}, {"at", 0.3}, {"count", 2}}}));
  std::vector<Vector3> spikes = Placed(c, "world/spikes");
  std::vector<Vector3> barrels = Placed(c, "world/exploding_barrel");
  ASSERT_EQ(spikes.size(), 5u);
  ASSERT_EQ(barrels.size(), 2u);
  // The sand floor of a solid gap is its lowest solid; everything stands on its top.
  float floorTop = 1e9f;
  for (const course::Solid& s : c.solids) {
    if (s.look == course::Look::Sand) floorTop = std::min(floorTop, s.center.y + s.size.y * 0.5f);
  }
  for (const Vector3& p : spikes) EXPECT_NEAR(p.y, floorTop, 1e-3f);
  EXPECT_LT(spikes.front().x, spikes.back().x) << "a bed along the road";
  EXPECT_NEAR(spikes[1].x - spikes[0].x, 1.2f, 1e-4f);
  for (const Vector3& p : spikes) EXPECT_EQ(p.z, 0);
  EXPECT_GT(spikes[2].x, barrels[0].x) << "each where the layout puts it";
  EXPECT_NEAR(barrels[0].x, barrels[1].x, 1e-4f);
  EXPECT_NEAR(barrels[1].z - barrels[0].z, 1.1f, 1e-4f) << "side by side across the road";
  EXPECT_NEAR(barrels[0].y, spikes[0].y, 1e-4f);
}

TEST(GapHazards, ABadCountIsRefused) {
  for (json count : {json(0), json(10), json(2.5), json("many")}) {
    SCOPED_TRACE(count.dump());
    json gap = {{"type", "gap"}, {"floor", "solid"}, {"obstacles", {{{"kind", "spikes"}, {"count", count}}}}};
    auto built = course::BuildCourse({{"pieces", json::array({{{"type", "kicker"}}, gap, {{"type", "finish"}}})}});
    ASSERT_FALSE(built.ok());
    EXPECT_NE(built.error().find("piece 1 (gap): obstacle 0: \"count\""), std::string::npos) << built.error();
  }
}

}  // namespace
}  // namespace zx::test
