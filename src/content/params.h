#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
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

// Reads a generator's parameters strictly: a key that is given must be of the right kind and in
// range, and a key the generator never asks for is refused, so a typo or a nonsense size in a
// scene stops the load with the key named instead of quietly building the default. Each read
// returns the fallback once something is wrong; the first fault is kept for Error().
class ParamReader {
 public:
  explicit ParamReader(const nlohmann::json& params);
  float Number(const char* key, float fallback, float lo, float hi);
  int Whole(const char* key, int fallback, int lo, int hi);
  bool Flag(const char* key, bool fallback);
  Color Colour(const char* key, Color fallback);
  // One of `choices`.
  std::string Choice(const char* key, const char* fallback, std::initializer_list<const char*> choices);
  // Checks for keys nobody read; true when every parameter was good.
  bool Finish();
  const std::string& Error() const { return error_; }

 private:
  const nlohmann::json* Take(const char* key);
  void Fault(const std::string& message);

  const nlohmann::json& params_;
  std::set<std::string> read_;
  std::string error_;
};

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
