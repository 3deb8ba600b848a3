#pragma once

// Pieces and colours shared by the hazard and machine meshes.
#include <vector>

#include "content/mesh_builder.h"
#include "content/params.h"
#include "platform/storage/result.h"

namespace zx::content::parts {

// Most machines take three material slots: the paint (white vertex colours, so the material
// colours it), the parts that keep their own colour (steel, rubber, wood, glass; a white
// material) and the danger edges (white, for the "hazard_stripes" texture).
enum Slot { kPaint = 0, kFixed = 1, kStripes = 2 };

inline constexpr Color kSteelDark = Color::Hex(0x3b3f45);
inline constexpr Color kSteel = Color::Hex(0x6b7078);
inline constexpr Color kSteelLight = Color::Hex(0x9aa0a6);
inline constexpr Color kRubber = Color::Hex(0x222224);
inline constexpr Color kGlass = Color::Hex(0x2c3e50);
inline constexpr Color kLamp = Color::Hex(0xfff1b8);
inline constexpr Color kWood = Color::Hex(0x8b5a2b);
inline constexpr Color kWoodDark = Color::Hex(0x6e4522);
inline constexpr Color kConcrete = Color::Hex(0xa59e94);
inline constexpr Color kYellow = Color::Hex(0xffc629);
inline constexpr Color kBlack = Color::Hex(0x1d1d1f);
inline constexpr Color kRed = Color::Hex(0xc81d25);
inline constexpr Color kWhite = Color::Hex(0xf2f2f2);

inline Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color Grey(float v) { return {v, v, v, 1}; }

inline Result<MeshData> Refuse(const ParamReader& in) { return Result<MeshData>::Fail(in.Error()); }

// A closed wheel turning about x (`alongZ` false) or z, centred on `c`. Leaves the placement reset.
inline void Wheel(MeshBuilder& b, const Vector3& c, float radius, float width, int sides, bool alongZ = false) {
  b.SetPlacement(c, alongZ ? Quaternion::Euler(90, 0, 0) : Quaternion::Euler(0, 0, 90));
  b.Cylinder({0, -width * 0.5f, 0}, radius, width, sides);
  b.ResetPlacement();
}

// A flat convex plate: `outline` clockwise seen from the side `out` points to, standing `front`
// out of that plane and reaching `back` behind it, so it can sink into a curved surface.
inline void Plate(MeshBuilder& b, const std::vector<Vector3>& outline, const Vector3& out, float front, float back) {
  size_t n = outline.size();
  auto f = [&](size_t i) { return outline[i % n] + out * front; };
  auto k = [&](size_t i) { return outline[i % n] - out * back; };
  for (size_t i = 1; i + 1 < n; ++i) {
    b.Triangle(f(0), f(i), f(i + 1));
    b.Triangle(k(0), k(i + 1), k(i));
  }
  for (size_t i = 0; i < n; ++i) b.Quad(k(i), k(i + 1), f(i + 1), f(i));
}

}  // namespace zx::content::parts
