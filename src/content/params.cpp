#include "content/params.h"

#include <cstdlib>

namespace zx::content {

float Num(const nlohmann::json& p, const char* key, float fallback) {
  if (!p.is_object() || !p.contains(key) || !p[key].is_number()) return fallback;
  return p[key].get<float>();
}

int Int(const nlohmann::json& p, const char* key, int fallback) {
  if (!p.is_object() || !p.contains(key) || !p[key].is_number()) return fallback;
  return static_cast<int>(p[key].get<double>());
}

Vector3 Vec(const nlohmann::json& p, const char* key, Vector3 fallback) {
  if (!p.is_object() || !p.contains(key)) return fallback;
  const auto& v = p[key];
  if (v.is_number()) return Vector3::One() * v.get<float>();
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return fallback;
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Color Col(const nlohmann::json& p, const char* key, Color fallback) {
  if (!p.is_object() || !p.contains(key) || !p[key].is_string()) return fallback;
  std::string s = p[key].get<std::string>();
  if (s.size() != 7 || s[0] != '#') return fallback;
  char* end = nullptr;
  unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
  return *end ? fallback : Color::Hex(static_cast<uint32_t>(bits));
}

std::string Str(const nlohmann::json& p, const char* key, const std::string& fallback) {
  if (!p.is_object() || !p.contains(key) || !p[key].is_string()) return fallback;
  return p[key].get<std::string>();
}

float Rng::Next01() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0x1000000);
}

}  // namespace zx::content
