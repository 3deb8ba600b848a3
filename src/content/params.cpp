/*
 * Two ways to read values from a JSON object, and a seeded number generator. The free functions
 * are lenient: a missing or mistyped value silently becomes the fallback. ParamReader is strict:
 * its typed reads go through Take, which notes the key, and report bad values to Fault, which
 * keeps the first message. Finish must come after the last read, because it refuses the keys that
 * no read has asked for by then.
 */
#include "content/params.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace zx::content {

float Num(const nlohmann::json& p, const char* key, float fallback) {
  if (!p.is_object() || !p.contains(key) || !p[key].is_number()) return fallback;
  return p[key].get<float>();
}

// Drops the fraction, so 2.9 reads as 2, where ParamReader::Whole would refuse it.
int Int(const nlohmann::json& p, const char* key, int fallback) {
  if (!p.is_object() || !p.contains(key) || !p[key].is_number()) return fallback;
  return static_cast<int>(p[key].get<double>());
}

// A single number fills all three axes, so 2 gives (2, 2, 2); an array must hold exactly three
// numbers.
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
  // strtoul stops at the first character it can't use, so "#12345g" leaves end on the g and yields
  // the fallback.
  unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
  return *end ? fallback : Color::Hex(static_cast<uint32_t>(bits));
}

std::string Str(const nlohmann::json& p, const char* key, const std::string& fallback) {
  if (!p.is_object() || !p.contains(key) || !p[key].is_string()) return fallback;
  return p[key].get<std::string>();
}

namespace {

std::string Range(float lo, float hi) {
  std::ostringstream out;
  // A stream prints 0.5 where std::to_string would print 0.500000 in the error message.
  out << lo << " to " << hi;
  return out.str();
}

}  // namespace

// Null counts as no parameters, so each read returns its fallback. Only a reference is kept, so
// the JSON must outlive the reader.
ParamReader::ParamReader(const nlohmann::json& params) : params_(params) {
  if (!params_.is_null() && !params_.is_object()) Fault("parameters must be an object, got " + params_.dump());
}

void ParamReader::Fault(const std::string& message) {
  if (error_.empty()) error_ = message;
}

// Returns null only when the key is absent. A key given as JSON null is present, so the typed
// reads fault it instead of using the default quietly.
const nlohmann::json* ParamReader::Take(const char* key) {
  read_.insert(key);
  if (!params_.is_object()) return nullptr;
  auto it = params_.find(key);
  return it == params_.end() ? nullptr : &*it;
}

float ParamReader::Number(const char* key, float fallback, float lo, float hi) {
  const nlohmann::json* v = Take(key);
  if (!v) return fallback;
  // NaN stands in for a value of the wrong kind, so the one test below rejects it along with
  // out-of-range numbers. Both bounds are inclusive.
  double d = v->is_number() ? v->get<double>() : std::nan("");
  if (!std::isfinite(d) || d < lo || d > hi) {
    Fault(std::string("'") + key + "' must be a number from " + Range(lo, hi) + ", got " + v->dump());
    return fallback;
  }
  return static_cast<float>(d);
}

int ParamReader::Whole(const char* key, int fallback, int lo, int hi) {
  const nlohmann::json* v = Take(key);
  if (!v) return fallback;
  double d = v->is_number() ? v->get<double>() : std::nan("");
  // 3.0 passes and 3.5 doesn't. The range is checked while the value is still a double, so the
  // cast below can't overflow an int.
  if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) {
    Fault(std::string("'") + key + "' must be a whole number from " + std::to_string(lo) + " to " +
          std::to_string(hi) + ", got " + v->dump());
    return fallback;
  }
  return static_cast<int>(d);
}

bool ParamReader::Flag(const char* key, bool fallback) {
  const nlohmann::json* v = Take(key);
  if (!v) return fallback;
  if (!v->is_boolean()) {
    Fault(std::string("'") + key + "' must be true or false, got " + v->dump());
    return fallback;
  }
  return v->get<bool>();
}

Color ParamReader::Colour(const char* key, Color fallback) {
  const nlohmann::json* v = Take(key);
  if (!v) return fallback;
  // Col hands this back for a bad string, which is how a failed parse is told from a real colour.
  Color none{-1, -1, -1, -1};
  Color c = Col(params_, key, none);
  if (c == none) {
    Fault(std::string("'") + key + "' must be a colour like \"#c81d25\", got " + v->dump());
    return fallback;
  }
  return c;
}

std::string ParamReader::Choice(const char* key, const char* fallback, std::initializer_list<const char*> choices) {
  const nlohmann::json* v = Take(key);
  if (!v) return fallback;
  std::string list;
  for (const char* c : choices) {
    if (v->is_string() && v->get<std::string>() == c) return c;
    // The list for the error message grows as the search goes on, and is dropped if a later choice
    // matches.
    list += (list.empty() ? "\"" : ", \"") + std::string(c) + "\"";
  }
  Fault(std::string("'") + key + "' must be one of " + list + ", got " + v->dump());
  return fallback;
}

bool ParamReader::Finish() {
  if (params_.is_object()) {
    for (const auto& [key, value] : params_.items()) {
      if (!read_.count(key)) Fault("unknown parameter '" + key + "'");
    }
  }
  return error_.empty();
}

float Rng::Next01() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The low 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1 is never
  // returned.
  return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0x1000000);
}

}  // namespace zx::content
