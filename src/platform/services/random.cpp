#include "platform/services/random.h"

#include <random>

namespace zx {

namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}
}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return min + (max - min) * Value();
}

float Random::Value() {
  // 24 bits: every float in the result is exact, and 1 is reachable.
  constexpr uint64_t kSteps = (1u << 24);
  return static_cast<float>(Engine()() % (kSteps + 1)) / static_cast<float>(kSteps);
}

}  // namespace zx
