// Generated textures: repeatable, seamless where they tile, and in the palette they promise.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/register.h"
#include "content/textures/textures.h"

namespace zx {
namespace {

class Textures : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the types are registered before a test asks
  // the library for a texture.
  static void SetUpTestSuite() { RegisterContentTypes(); }
};

TEST_F(Textures, SameParametersGiveTheSamePixels) {
  for (const char* name : {"desert_ground", "rock", "asphalt", "smoke"}) {
    SCOPED_TRACE(name);
    // Clearing the cache before both requests makes the second result a newly generated one;
    // otherwise the test could compare a cached texture with itself.
    TextureLibrary::ClearCache();
    auto a = TextureLibrary::Get(name, {{"seed", 3}});
    TextureLibrary::ClearCache();
    auto b = TextureLibrary::Get(name, {{"seed", 3}});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(static_cast<const ImageTexture&>(*a.value()).Data().rgba,
              static_cast<const ImageTexture&>(*b.value()).Data().rgba);
  }
}

TEST_F(Textures, DesertGroundTilesAndStaysInTheSandPalette) {
  auto tex = TextureLibrary::Get("desert_ground");
  ASSERT_TRUE(tex);
  const TextureData& t = static_cast<const ImageTexture&>(*tex.value()).Data();
  ASSERT_EQ(t.width, 256);
  // Both sums use the red channel over all rows: seam compares column 0 with column 255, inner
  // compares the neighbouring columns 127 and 128.
  float seam = 0, inner = 0;
  for (int y = 0; y < t.height; ++y) {
    seam += std::abs(t.Get(0, y).r - t.Get(t.width - 1, y).r);
    inner += std::abs(t.Get(t.width / 2, y).r - t.Get(t.width / 2 - 1, y).r);
    // The samples run down the diagonal, and the modulo keeps x inside the image if it is taller
    // than wide.
    Color c = t.Get(y % t.width, y);
    EXPECT_GT(c.r, c.g);
    EXPECT_GT(c.g, c.b);
  }
  // The seam may be up to about twice as rough as the middle: with inner at 10, seam must stay
  // below 21. The added 1 keeps the limit above zero when the middle is flat.
  EXPECT_LT(seam, inner * 2.0f + 1.0f) << "no visible edge where the texture repeats";
}

TEST_F(Textures, PaintJobsDifferAndUnknownPatternsFail) {
  std::vector<std::vector<uint8_t>> seen;
  for (size_t i = 0; i < content::PaintPresets().size(); ++i) {
    auto made = content::PaintJob(content::PaintParams(static_cast<int>(i)));
    ASSERT_TRUE(made) << made.error();
    for (const auto& other : seen) EXPECT_NE(made.value().rgba, other);
    seen.push_back(made.value().rgba);
  }
  EXPECT_FALSE(content::PaintJob({{"pattern", "tartan"}}));
}

// Each car that can be painted has paint jobs of its own, all different; the bus has none, and a
// paint job past a car's last is refused.
TEST_F(Textures, EachCarHasItsOwnPaintJobs) {
  // Indexed by car. For car 4 the count is 0, so the inner loop is skipped and the refusal check
  // below asks for skin 0.
  const int counts[] = {6, 5, 5, 7, 0};
  for (int car = 0; car < 5; ++car) {
    SCOPED_TRACE(car);
    ASSERT_EQ(content::CarSkinCount(car), counts[car]);
    std::vector<std::string> seen;
    for (int skin = 0; skin < counts[car]; ++skin) {
      EXPECT_TRUE(TextureLibrary::Get("car_skin", {{"car", car}, {"skin", skin}})) << skin;
      const content::PaintPreset* p = content::FindCarSkin(car, skin);
      ASSERT_TRUE(p);
      // Two paint jobs count as equal when their joined base, accent and pattern match.
      std::string look = p->base + p->accent + p->pattern;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), look), 0) << skin;
      seen.push_back(look);
    }
    EXPECT_FALSE(TextureLibrary::Get("car_skin", {{"car", car}, {"skin", counts[car]}}));
  }
  EXPECT_FALSE(TextureLibrary::Get("car_skin", {{"car", 5}, {"skin", 0}}));
  EXPECT_FALSE(TextureLibrary::Get("car_skin", {{"car", 0}, {"skin", -1}}));
}

}  // namespace
}  // namespace zx
