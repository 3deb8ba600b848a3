#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/register.h"
#include "platform/render/mesh.h"
#include "world/course/course.h"

namespace zx::test {
namespace {

using nlohmann::json;

// Its lip stands 2.1 m over the road before it; the flight tops out about 2 m over the lip.
const json kKicker = {{"type", "kicker"}, {"length", 10}, {"angle", 24}, {"speed", 22}};
const json kGap = {{"type", "gap"}, {"rise", 0}, {"floor", "solid"}, {"landing", 10}, {"coins", 9}};

// A jump with the ring after its gap; none when `ring` is null.
json Layout(json ring) {
  json pieces = json::array({{{"type", "flat"}, {"length", 40}}, kKicker, kGap});
  if (!ring.is_null()) pieces.push_back(ring);
  pieces.push_back({{"type", "flat"}, {"length", 20}});
  pieces.push_back({{"type", "finish"}});
  return {{"pieces", pieces}};
}

const json* Ring(const course::Course& c) {
  for (const json& e : c.placed) {
    if (e.value("name", std::string()).rfind("FireRing", 0) == 0) return &e;
  }
  return nullptr;
}

// Over a jump the ring stands on the flight the coins mark, its hoop big enough for the car,
// and its mesh is one the world can make.
TEST(RingPiece, StandsOnTheFlightOverAJumpWithAMeshTheWorldCanMake) {
  auto c = course::BuildCourse(Layout({{"type", "ring"}, {"x", -14}, {"stand", 4}}));
  ASSERT_TRUE(c.ok()) << c.error();
  const json* ring = Ring(c.value());
  ASSERT_NE(ring, nullptr);
  float x = (*ring)["position"][0].get<float>(), y = (*ring)["position"][1].get<float>();
  const course::Course& built = c.value();
  const Vector3* nearest = nullptr;
  for (const Vector3& coin : built.coins) {
    if (!nearest || std::fabs(coin.x - x) < std::fabs(nearest->x - x)) nearest = &coin;
  }
  ASSERT_NE(nearest, nullptr);
  EXPECT_NEAR(y, nearest->y - 0.8f, 1e-3f) << "centred on the body's path, under the coin";
  EXPECT_GT(y, 3.5f) << "up in the air over the gap, well over the lip";
  auto without = course::BuildCourse(Layout(nullptr));
  ASSERT_TRUE(without.ok());
  EXPECT_FLOAT_EQ(built.finishX, without.value().finishX) << "the pen did not move";
  EXPECT_EQ(built.coins.size(), without.value().coins.size());

  RegisterContentTypes();
  json params = (*ring)["components"][0]["mesh"];
  ASSERT_EQ(params["name"], "fire_ring");
  params.erase("name");
  auto mesh = MeshLibrary::Get("fire_ring", params);
  EXPECT_TRUE(mesh) << mesh.error();

  auto given = course::BuildCourse(Layout({{"type", "ring"}, {"x", -14}, {"y", 7}}));
  ASSERT_TRUE(given.ok()) << given.error();
  EXPECT_NEAR((*Ring(given.value()))["position"][1].get<float>(), built.surfaces.back().back().y + 7, 1e-3f)
      << "a given height counts from the pen";
}

// A bad ring stops the build, naming the piece and what is wrong.
TEST(RingPiece, ABadRingNamesThePieceAndTheKey) {
  struct Case {
    json ring;
    const char* says;
  };
  const Case cases[] = {
      {{{"type", "ring"}, {"x", -14}, {"radius", 1}}, "\"radius\" must be a number from 2 to 8"},
      {{{"type", "ring"}, {"x", "back"}}, "\"x\" must be a number"},
      {{{"type", "ring"}, {"x", -14}, {"size", 3}}, "\"size\" is not a setting of the ring"},
      {{{"type", "ring"}, {"x", 15}}, "no coins within 3 m"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ring.dump());
    auto c = course::BuildCourse(Layout(k.ring));
    ASSERT_FALSE(c.ok());
    EXPECT_NE(c.error().find("piece 3 (ring)"), std::string::npos) << c.error();
    EXPECT_NE(c.error().find(k.says), std::string::npos) << c.error();
  }
}

}  // namespace
}  // namespace zx::test
