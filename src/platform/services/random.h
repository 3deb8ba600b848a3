#pragma once

#include <cstdint>

namespace zx {

// The game's random numbers: one seedable generator (tests and deterministic runs seed it).
class Random {
 public:
  static void Seed(uint64_t seed);
  // Whole number in [min, max); min when the range is empty.
  static int Range(int min, int max);
  // Number in [min, max].
  static float Range(float min, float max);
  // Number in [0, 1].
  static float Value();
};

}  // namespace zx
