/*
 * Checks that random numbers stay inside their bounds and come again in the same order after the
 * same seed.
 */
#include <gtest/gtest.h>

#include "platform/services/random.h"

namespace zx {
namespace {

TEST(Random, RangesStayInsideTheirBoundsAndRepeatForASeed) {
  Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(3, 7);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 7);
    first.push_back(v);
    float f = Random::Value();
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
  }
  Random::Seed(42);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(Random::Range(3, 7), first[static_cast<size_t>(i)]);
    // Drawn and dropped to keep in step with the first loop, which took a Value after each Range.
    Random::Value();
  }
  // An empty or reversed range gives its first bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

}  // namespace
}  // namespace zx
