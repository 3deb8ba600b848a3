#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace zx::content {

// Reads one generator parameter, falling back to the default when absent or of the wrong kind
// (the generators' parameters are documented beside each; wrong ones must not crash).
float Num(const nlohmann::json& p, const char* key, float fallback);
int Int(const nlohmann::json& p, const char* key, int fallback);
Vector3 Vec(const nlohmann::json& p, const char* key, Vector3 fallback);
Color Col(const nlohmann::json& p, const char* key, Color fallback);
std::string Str(const nlohmann::json& p, const char* key, const std::string& fallback);

// A small deterministic generator (xorshift) for content that must repeat from a seed.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  float Next01();
  float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }

 private:
  uint32_t state_;
};

}  // namespace zx::content
