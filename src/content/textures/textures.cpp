// Generated textures: noise grounds, road surfaces, course markings and paint jobs.
#include "content/textures/textures.h"

#include <stb_perlin.h>

#include <cmath>

#include "content/params.h"

namespace zx::content {

namespace {

using Json = nlohmann::json;

// Clamping to 4..2048 means a size of 0 or -5 becomes 4, so Paint never divides by zero and a huge
// number can't demand a huge texture.
int SizeParam(const Json& p, int fallback) { return std::clamp(Int(p, "size", fallback), 4, 2048); }

// Unlike TileNoise this doesn't wrap at the edges, so it suits only textures that aren't repeated.
// The result is centred on 0.5 but not clamped.
float Fbm(float x, float y, float z, int octaves) { return stb_perlin_fbm_noise3(x, y, z, 2.0f, 0.5f, octaves) * 0.5f + 0.5f; }

// Noise that tiles over the unit square: every octave wraps at a whole number of cells.
float TileNoise(float u, float v, float freq, float seed, int octaves) {
  // The seed is the third noise coordinate, so each seed cuts a different slice through the same
  // 3D noise. A fraction in `freq` is dropped, because the wrap period must be a whole number of
  // cells.
  float sum = 0, amp = 0.5f, total = 0;
  int f = static_cast<int>(freq);
  for (int o = 0; o < octaves; ++o) {
    // Coordinates and wrap periods must use the same f: u = 1 then lands on cell f, which wraps to
    // cell 0. Starting from 4, the octaves use 4, 8, 16 and 32 cells.
    sum += amp * stb_perlin_noise3_wrap_nonpow2(u * static_cast<float>(f), v * static_cast<float>(f), seed, f, f, 0, 0);
    total += amp;
    amp *= 0.5f;
    f *= 2;
  }
  // Dividing by the summed weights (0.9375 for four octaves) keeps the contrast comparable for any
  // octave count. At least one octave is required, or this is 0/0.
  return mathf::Clamp01(sum / total * 0.5f + 0.5f);
}

// Calls `fn` once per texel with the coordinates of its centre; at width 4, u is 0.125, 0.375,
// 0.625 and 0.875. As u and v never reach 0 or 1, callers can turn u * cells into a cell index
// without running past the last cell.
template <typename Fn>
TextureData Paint(int w, int h, Fn&& fn) {
  TextureData t;
  t.Allocate(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
      t.Set(x, y, fn(u, v));
    }
  }
  return t;
}

// desert_ground: {"size": 256, "seed": 1}; warm sand with ripples and darker patches; tiles.
TextureData DesertGround(const Json& p) {
  int n = SizeParam(p, 256);
  float seed = Num(p, "seed", 1.0f);
  Color light = Col(p, "light", Color::Hex(0xd9a066)), dark = Col(p, "dark", Color::Hex(0xb8743a));
  return Paint(n, n, [&](float u, float v) {
    // The offsets added to the seed take each layer from its own noise slice.
    float patches = TileNoise(u, v, 4, seed, 4);
    float grain = TileNoise(u, v, 32, seed + 7, 2);
    // The 24 waves along v must stay a whole number, or a seam shows where the texture repeats.
    // The noise shifts them by up to six waves, which bends the ripples and itself tiles.
    float ripple = 0.5f + 0.5f * std::sin((v * 24.0f + TileNoise(u, v, 3, seed + 3, 2) * 6.0f) * 2.0f * mathf::kPi);
    // The sum runs from -0.1 to 0.98 before clamping; with all three layers at 0.5 it is 0.375 +
    // 0.125 + 0.04 - 0.1 = 0.44, a little nearer the dark colour.
    float k = mathf::Clamp01(patches * 0.75f + grain * 0.25f + ripple * 0.08f - 0.1f);
    return Lerp(dark, light, k);
  });
}

// rock: {"size": 128, "seed": 2}; red-orange strata broken by noise.
TextureData RockTexture(const Json& p) {
  int n = SizeParam(p, 128);
  float seed = Num(p, "seed", 2.0f);
  return Paint(n, n, [&](float u, float v) {
    float warp = TileNoise(u, v, 4, seed, 3);
    // Nine whole strata fit along v, so the top meets the bottom; the warp moves them by up to two
    // strata.
    float band = 0.5f + 0.5f * std::sin((v * 9.0f + warp * 2.0f) * 2.0f * mathf::kPi);
    float grit = TileNoise(u, v, 16, seed + 5, 2);
    Color a = Color::Hex(0xb0482a), b = Color::Hex(0xd9773f);
    Color c = Lerp(a, b, band * 0.7f + grit * 0.3f);
    return c * (0.85f + 0.15f * grit);
  });
}

// asphalt: {"size": 128, "edge": true}; grey grain, with a pale line near both edges of v.
TextureData Asphalt(const Json& p) {
  int n = SizeParam(p, 128);
  // The lines are drawn unless "edge" is literally false: a missing key, a 0 or a string keeps
  // them. The checks come first because reading an absent key from a const object isn't allowed.
  bool edge = !(p.is_object() && p.contains("edge") && p["edge"].is_boolean() && !p["edge"].get<bool>());
  Color base = Col(p, "color", Color::Hex(0x555a60));
  return Paint(n, n, [&](float u, float v) {
    float g = TileNoise(u, v, 32, 11, 2);
    Color c = base * (0.9f + 0.2f * g);
    // Scaling a colour may touch its alpha too, so the road is set opaque again.
    c.a = 1;
    // The lines cover v from 0.04 to 0.08 and from 0.92 to 0.96, which is five rows each at size
    // 128.
    if (edge && (std::abs(v - 0.06f) < 0.02f || std::abs(v - 0.94f) < 0.02f)) return Color::Hex(0xe8e0d0);
    return c;
  });
}

// chevron: {"size": 64}; yellow and black arrows pointing along +u.
TextureData Chevron(const Json& p) {
  int n = SizeParam(p, 64);
  Color yellow = Color::Hex(0xffc629), black = Color::Hex(0x1d1d1f);
  TextureData t = Paint(n, n, [&](float u, float v) {
    // s gains 2 across u, so two yellow and black pairs fit and the pattern repeats. The v term
    // bends the bands around the middle and is equal at both v edges, so they join there too.
    float s = u * 2.0f - std::abs(v - 0.5f) * 2.0f;
    // fmod keeps the sign of its argument and s can fall to almost -1; adding 4 keeps it positive
    // without changing the fraction, so -0.3 becomes 3.7 and gives 0.7, black.
    return std::fmod(s + 4.0f, 1.0f) < 0.5f ? yellow : black;
  });
  return t;
}

// checker: {"size": 64, "cells": 8, "a": "#ffffff", "b": "#111111"}
TextureData Checker(const Json& p) {
  int n = SizeParam(p, 64), cells = std::clamp(Int(p, "cells", 8), 1, 64);
  Color a = Col(p, "a", Color::White()), b = Col(p, "b", Color::Hex(0x111111));
  TextureData t = Paint(n, n, [&](float u, float v) {
    int cu = static_cast<int>(u * static_cast<float>(cells)), cv = static_cast<int>(v * static_cast<float>(cells));
    // Cell (0, 0) has an even sum and takes b. An even cell count also keeps the alternation going
    // across the repeat.
    return (cu + cv) % 2 ? a : b;
  });
  t.smooth = false;
  return t;
}

// hazard: {"size": 64}; a white band with a black-on-yellow warning diamond, for barrels.
TextureData Hazard(const Json& p) {
  int n = SizeParam(p, 64);
  // The image is twice as wide as high and holds four diamonds along u, so at size 64 each one
  // gets 32 by 64 texels.
  return Paint(n * 2, n, [&](float u, float v) {
    float cu = std::fmod(u * 4.0f, 1.0f);
    // A diamond-shaped distance: 0 at the cell's centre, 1 at the middle of each side, 2 at the
    // corners. Below 0.7 is the sign, up to 0.85 its black rim, and the rest is white.
    float d = std::abs(cu - 0.5f) * 2.0f + std::abs(v - 0.5f) * 2.0f;
    if (d < 0.7f) {
      // Draws an exclamation mark: a dot at v 0.28 to 0.36, a gap, then a bar from 0.5 to 0.72.
      bool mark = std::abs(cu - 0.5f) < 0.06f && (v > 0.5f || v < 0.36f) && v > 0.28f && v < 0.72f;
      return mark ? Color::Hex(0x111111) : Color::Hex(0xffc629);
    }
    return d < 0.85f ? Color::Hex(0x111111) : Color::White();
  });
}

// hazard_stripes: {"size": 64, "stripes": 2}; diagonal yellow and black bands for the danger edges
// of machines and doors; tiles, with `stripes` yellow bands per repeat.
TextureData HazardStripes(const Json& p) {
  int n = SizeParam(p, 64), stripes = std::clamp(Int(p, "stripes", 2), 1, 16);
  Color yellow = Color::Hex(0xffc629), black = Color::Hex(0x1d1d1f);
  return Paint(n, n, [&](float u, float v) {
    // A whole number of stripes makes s grow by a whole number across u or v, so the bands meet at
    // every edge.
    float s = (u + v) * static_cast<float>(stripes);
    return s - std::floor(s) < 0.5f ? yellow : black;
  });
}

// smoke: {"size": 32, "seed": 3}; a soft puff with lumpy edges for dust and smoke particles.
TextureData Smoke(const Json& p) {
  int n = SizeParam(p, 32);
  float seed = Num(p, "seed", 3.0f);
  TextureData t = Paint(n, n, [&](float u, float v) {
    float dx = u * 2 - 1, dy = v * 2 - 1;
    float r = std::sqrt(dx * dx + dy * dy);
    float lump = Fbm(u * 4, v * 4, seed, 3);
    // The puff has its full strength up to r = 0.375, where (1 - r) * 1.6 is 1, and fades to
    // nothing at r = 1, which leaves the corners clear. The lumps then scale that to between about
    // 0.6 and 1.
    float a = mathf::Clamp01((1.0f - r) * 1.6f) * (0.6f + 0.4f * lump);
    return Color{1, 1, 1, a};
  });
  // Fbm doesn't tile, so opposite edges wouldn't match if this were repeated.
  t.repeat = false;
  return t;
}

// sparkle: {"size": 32}; a four-pointed star for coin pick-ups.
TextureData Sparkle(const Json& p) {
  int n = SizeParam(p, 32);
  TextureData t = Paint(n, n, [&](float u, float v) {
    float dx = std::abs(u * 2 - 1), dy = std::abs(v * 2 - 1);
    // sqrt(dx * dy) is zero on both axes, which leaves four long arms, and rises quickly between
    // them: on a diagonal the star has vanished by dx = dy = 0.14.
    float star = mathf::Clamp01(1.0f - (std::sqrt(dx * dy) * 6.0f + std::sqrt(dx * dx + dy * dy) * 0.8f));
    return Color{1, 1, 1, star};
  });
  t.repeat = false;
  return t;
}

// Gives the colour at one point. "solid" has no branch and falls through to base, as would an
// unknown name, so PaintJob checks names first. Only flames and camo use the seed.
Color PatternColor(const std::string& pattern, float u, float v, const Color& base, const Color& accent, float seed) {
  // Two stripes either side of the middle, at v 0.38 to 0.46 and 0.54 to 0.62.
  if (pattern == "stripes") return std::abs(v - 0.5f) < 0.12f && std::abs(v - 0.5f) > 0.04f ? accent : base;
  if (pattern == "flames") {
    // The noise row is fixed at v = 0.3, so the flame outline depends on u alone.
    float edge = 0.35f + 0.25f * TileNoise(u, 0.3f, 6, seed, 2) + 0.15f * std::sin(u * 40.0f);
    // Flames begin at u = 0.55 and grow towards u = 1: with an edge of 0.5 they reach v = 0.055 *
    // 2.2 = 0.11 at the start and about 0.6 at the end.
    return u > 0.55f && v < edge * (u - 0.45f) * 2.2f ? Lerp(accent, Color::Hex(0xffd23f), v * 2.0f) : base;
  }
  if (pattern == "checker") {
    int cu = static_cast<int>(u * 16), cv = static_cast<int>(v * 8);
    return v < 0.25f && (cu + cv) % 2 ? accent : base;
  }
  if (pattern == "camo") {
    float n1 = TileNoise(u, v, 4, seed, 3);
    return n1 > 0.58f ? accent : (n1 < 0.4f ? base * 0.75f : base);
  }
  if (pattern == "dots") {
    // Twelve by six cells, each with a dot whose radius is about 0.28 of the cell.
    float fu = std::fmod(u * 12.0f, 1.0f) - 0.5f, fv = std::fmod(v * 6.0f, 1.0f) - 0.5f;
    return fu * fu + fv * fv < 0.08f ? accent : base;
  }
  if (pattern == "police") return v > 0.45f ? accent : base;
  if (pattern == "twotone") return v > 0.5f ? accent : base;
  return base;
}

}  // namespace

// paint: {"base": "#c41e3a", "accent": "#ffffff", "pattern": "solid"|"stripes"|"flames"|
// "checker"|"camo"|"dots"|"police"|"twotone", "seed": 1, "size": 128}. u runs along the car,
// v up its side (the body's uvs are planar in metres, so the material tiles it once per 4 m).
Result<TextureData> PaintJob(const Json& p) {
  std::string pattern = Str(p, "pattern", "solid");
  static const char* kPatterns[] = {"solid", "stripes", "flames", "checker", "camo", "dots", "police", "twotone"};
  // A misspelt pattern fails here instead of quietly coming out plain. A new pattern needs an
  // entry in this list as well as a branch in PatternColor.
  if (std::none_of(std::begin(kPatterns), std::end(kPatterns), [&](const char* k) { return pattern == k; })) {
    return Result<TextureData>::Fail("unknown paint pattern '" + pattern + "'");
  }
  int n = SizeParam(p, 128);
  Color base = Col(p, "base", Color::Hex(0xc41e3a)), accent = Col(p, "accent", Color::White());
  float seed = Num(p, "seed", 1.0f);
  return Paint(n, n, [&](float u, float v) {
    Color c = PatternColor(pattern, u, v, base, accent, seed);
    float sheen = 0.95f + 0.05f * TileNoise(u, v, 8, seed + 9, 1);
    return Color{c.r * sheen, c.g * sheen, c.b * sheen, 1};
  });
}

// The position in the list is the job number, so inserting an entry renumbers those after it.
const std::vector<PaintPreset>& PaintPresets() {
  static const std::vector<PaintPreset> presets{
      {"#c41e3a", "#ffffff", "stripes"}, {"#1f5fbf", "#ffffff", "stripes"}, {"#ff9f1c", "#1b263b", "flames"},
      {"#2ec4b6", "#1b263b", "checker"}, {"#2b2d42", "#ff3c38", "flames"}, {"#f1c40f", "#111111", "twotone"},
      {"#6a994e", "#3a5a40", "camo"},    {"#ffffff", "#e63946", "dots"},    {"#7b2cbf", "#f72585", "stripes"},
      {"#111111", "#f6f6f6", "police"},
  };
  return presets;
}

Json PaintParams(int index) {
  const auto& all = PaintPresets();
  // An index outside the list takes the nearest end: -1 gives job 0 and 10 gives job 9.
  const PaintPreset& p = all[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(all.size()) - 1))];
  return Json{{"base", p.base}, {"accent", p.accent}, {"pattern", p.pattern}};
}

namespace {

// Charger (orange, green, blue, red with flames, dark red, black), Mustang, Corvette, Camaro.
const std::vector<std::vector<PaintPreset>>& CarSkins() {
  // The outer position is the car number and the inner one the skin number, so the order of both
  // is part of the interface.
  static const std::vector<std::vector<PaintPreset>> skins{
      {{"#ff7b1c", "#111111", "stripes"},
       {"#2e8b57", "#f4f4f4", "stripes"},
       {"#1f5fbf", "#ffffff", "twotone"},
       {"#c41e3a", "#ffd23f", "flames"},
       {"#7a0f1c", "#111111", "checker"},
       {"#17171a", "#ff7b1c", "flames"}},
      {{"#1f5fbf", "#ffffff", "stripes"},
       {"#f1c40f", "#111111", "stripes"},
       {"#e63946", "#f4f4f4", "twotone"},
       {"#6a994e", "#3a5a40", "camo"},
       {"#f4f4f4", "#e63946", "dots"}},
      {{"#d62828", "#f4f4f4", "stripes"},
       {"#ffbe0b", "#111111", "checker"},
       {"#2ec4b6", "#1b263b", "flames"},
       {"#7b2cbf", "#f72585", "stripes"},
       {"#111111", "#d62828", "twotone"}},
      {{"#ff9f1c", "#1b263b", "stripes"},
       {"#3a86ff", "#ffbe0b", "flames"},
       {"#8d99ae", "#2b2d42", "camo"},
       {"#ef233c", "#111111", "checker"},
       {"#06d6a0", "#073b4c", "twotone"},
       {"#f4f4f4", "#3a86ff", "stripes"},
       {"#2b2d42", "#ffd23f", "dots"}},
  };
  return skins;
}

}  // namespace

int CarSkinCount(int car) {
  const auto& all = CarSkins();
  return car >= 0 && car < static_cast<int>(all.size()) ? static_cast<int>(all[static_cast<size_t>(car)].size()) : 0;
}

const PaintPreset* FindCarSkin(int car, int skin) {
  // CarSkinCount is 0 for an unknown car, so this one test covers both indexes before they are
  // used. The table is static, so the returned pointer stays valid.
  if (skin < 0 || skin >= CarSkinCount(car)) return nullptr;
  return &CarSkins()[static_cast<size_t>(car)][static_cast<size_t>(skin)];
}

void RegisterTextures() {
  // Adapts painters that can't fail to the library's Result signature; PaintJob already has it.
  auto wrap = [](TextureData (*fn)(const Json&)) {
    return [fn](const Json& p) -> Result<TextureData> { return fn(p); };
  };
  TextureLibrary::Register("desert_ground", wrap(DesertGround));
  TextureLibrary::Register("rock", wrap(RockTexture));
  TextureLibrary::Register("asphalt", wrap(Asphalt));
  TextureLibrary::Register("chevron", wrap(Chevron));
  TextureLibrary::Register("checker", wrap(Checker));
  TextureLibrary::Register("hazard", wrap(Hazard));
  TextureLibrary::Register("hazard_stripes", wrap(HazardStripes));
  TextureLibrary::Register("smoke", wrap(Smoke));
  TextureLibrary::Register("sparkle", wrap(Sparkle));
  TextureLibrary::Register("paint", PaintJob);
  TextureLibrary::Register("car_skin", [](const Json& p) -> Result<TextureData> {
    // Defaulting to -1 makes a missing "car" or "skin" fail below rather than pick number 0.
    int car = Int(p, "car", -1), skin = Int(p, "skin", -1);
    const PaintPreset* preset = FindCarSkin(car, skin);
    if (!preset) {
      return Result<TextureData>::Fail("no paint job " + std::to_string(skin) + " for car " + std::to_string(car));
    }
    // Only the preset's three values are passed on, so a car skin gets the default size and seed
    // of PaintJob.
    return PaintJob({{"base", preset->base}, {"accent", preset->accent}, {"pattern", preset->pattern}});
  });
}

}  // namespace zx::content
