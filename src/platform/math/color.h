/*
 * Holds an RGBA colour as four floats, with arithmetic that treats alpha like the other channels.
 * The operators don't clamp, so a sum can pass 1.
 */
#pragma once

#include <cstdint>

#include "platform/math/mathf.h"

namespace zx {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // 0xRRGGBB
  static constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    // Hex(0xFF8000) gives r = 1, g = 128/255, about 0.502, and b = 0; bits above the low 24 are
    // ignored.
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  bool operator==(const Color&) const = default;
};

inline Color Lerp(const Color& a, const Color& b, float t) {
  // Clamping keeps the blend between a and b.
  t = mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace zx
