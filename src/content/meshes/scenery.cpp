// Desert scenery: mesas and buttes for the backdrop, rocks, cacti and bushes near the road.
#include <cmath>

#include "content/mesh_builder.h"
#include "content/meshes/meshes.h"
#include "content/params.h"

namespace zx::content {

namespace {

using Json = nlohmann::json;
constexpr float kTau = 2.0f * mathf::kPi;

// mesa: {"width": 60, "height": 25, "depth": 30, "seed": 1, "layers": 3}; a flat-topped rock
// with stepped, banded walls; vertex colours carry the strata.
MeshData Mesa(const Json& p) {
  float w = Num(p, "width", 60.0f), h = Num(p, "height", 25.0f), d = Num(p, "depth", 30.0f);
  int layers = std::clamp(Int(p, "layers", 3), 1, 8);
  Rng rng(static_cast<uint32_t>(Int(p, "seed", 1)));
  const int sides = 14;
  std::vector<float> jitter(sides);
  for (float& j : jitter) j = rng.Range(0.8f, 1.1f);
  MeshBuilder b;
  Color bands[3] = {Color::Hex(0xc4572e), Color::Hex(0xd9773f), Color::Hex(0xb0482a)};
  float y0 = 0;
  for (int l = 0; l < layers; ++l) {
    float shrink = 1.0f - 0.12f * static_cast<float>(l);
    float y1 = h * static_cast<float>(l + 1) / static_cast<float>(layers);
    float topShrink = shrink - (l == layers - 1 ? 0.05f : 0.02f);
    auto ring = [&](int i, float y, float k) {
      float a = kTau * static_cast<float>(i % sides) / sides;
      float jj = jitter[static_cast<size_t>(i % sides)];
      return Vector3{std::cos(a) * w * 0.5f * k * jj, y, std::sin(a) * d * 0.5f * k * jj};
    };
    b.SetColor(bands[l % 3]);
    for (int i = 0; i < sides; ++i) {
      b.Quad(ring(i, y0, shrink), ring(i, y1, topShrink), ring(i + 1, y1, topShrink), ring(i + 1, y0, shrink));
    }
    b.SetColor(Color::Hex(0xd98b52));
    Vector3 c{0, y1, 0};
    for (int i = 0; i < sides; ++i) b.Triangle(c, ring(i + 1, y1, topShrink), ring(i, y1, topShrink));
    y0 = y1;
  }
  return b.Build();
}

// rock: {"size": 1.5, "seed": 1, "detail": 0}; a lumpy low-poly boulder resting on the
// origin; detail 1 is a coarser lump of the same size.
MeshData Rock(const Json& p) {
  float s = Num(p, "size", 1.5f);
  Rng rng(static_cast<uint32_t>(Int(p, "seed", 1)));
  bool coarse = Int(p, "detail", 0) == 1;
  const int rings = coarse ? 2 : 4, sides = coarse ? 5 : 7;
  std::vector<Vector3> pts;
  for (int r = 0; r <= rings; ++r) {
    float v = mathf::kPi * static_cast<float>(r) / rings;
    for (int i = 0; i < sides; ++i) {
      float u = kTau * static_cast<float>(i) / sides;
      float k = (r == 0 || r == rings) ? 1.0f : rng.Range(0.75f, 1.15f);
      pts.push_back(Vector3{std::sin(v) * std::cos(u) * k, -std::cos(v) * 0.6f * k + 0.45f, std::sin(v) * std::sin(u) * k} * s);
    }
  }
  MeshBuilder b;
  b.SetColor(Color::Hex(0xb8643a));
  auto at = [&](int r, int i) { return pts[static_cast<size_t>(r * sides + (i % sides))]; };
  for (int r = 0; r < rings; ++r) {
    for (int i = 0; i < sides; ++i) b.Quad(at(r, i), at(r + 1, i), at(r + 1, i + 1), at(r, i + 1));
  }
  return b.Build();
}

// cactus: {"height": 4, "seed": 1, "detail": 0}; a saguaro: a trunk and two bent arms.
// Detail 1 is the same saguaro with four-sided limbs, for a few pixels tall.
MeshData Cactus(const Json& p) {
  float h = Num(p, "height", 4.0f);
  Rng rng(static_cast<uint32_t>(Int(p, "seed", 1)));
  int sides = Int(p, "detail", 0) == 1 ? 4 : 8;
  float r = h * 0.07f;
  MeshBuilder b;
  b.SetColor(Color::Hex(0x5f8a3a));
  b.Cylinder({}, r, h - r, sides, false);
  b.Lathe({{r, h - r}, {r * 0.7f, h - r * 0.3f}, {0, h}}, sides);
  for (float side : {-1.0f, 1.0f}) {
    float y = h * rng.Range(0.35f, 0.55f), reach = r * 2.6f, up = h * rng.Range(0.2f, 0.3f);
    b.Box({side * reach * 0.5f, y, 0}, {reach, r * 1.2f, r * 1.2f});
    b.Cylinder({side * reach, y - r * 0.6f, 0}, r * 0.75f, up, sides, false);
    b.Cone({side * reach, y - r * 0.6f + up, 0}, r * 0.75f, r * 0.8f, sides);
  }
  return b.Build();
}

// bush: {"size": 1, "seed": 1, "detail": 0}; a few dry clumps. Detail 1 makes each clump a
// four-sided knob in the same place.
MeshData Bush(const Json& p) {
  float s = Num(p, "size", 1.0f);
  Rng rng(static_cast<uint32_t>(Int(p, "seed", 1)));
  bool coarse = Int(p, "detail", 0) == 1;
  MeshBuilder b;
  for (int i = 0; i < 4; ++i) {
    b.SetColor(Lerp(Color::Hex(0x8a8a3e), Color::Hex(0xa88f52), rng.Next01()));
    float r = s * rng.Range(0.25f, 0.45f);
    Vector3 c{rng.Range(-0.4f, 0.4f) * s, 0, rng.Range(-0.3f, 0.3f) * s};
    b.SetPlacement(c, Quaternion::Euler(0, rng.Range(0, 90), 0));
    if (coarse) {
      b.Lathe({{r * 0.6f, 0}, {r, r * 0.5f}, {0, r * 1.2f}}, 4, false);
    } else {
      b.Lathe({{r * 0.6f, 0}, {r, r * 0.5f}, {r * 0.5f, r * 1.1f}, {0, r * 1.2f}}, 6, false);
    }
  }
  return b.Build();
}

}  // namespace

void RegisterSceneryMeshes() {
  MeshLibrary::Register("mesa", [](const Json& p) -> Result<MeshData> { return Mesa(p); });
  MeshLibrary::Register("rock", [](const Json& p) -> Result<MeshData> { return Rock(p); });
  MeshLibrary::Register("cactus", [](const Json& p) -> Result<MeshData> { return Cactus(p); });
  MeshLibrary::Register("bush", [](const Json& p) -> Result<MeshData> { return Bush(p); });
  // Props stand by the dozen along a course, mostly far off and a few pixels tall: simpler.
  MeshLibrary::RegisterLowerDetail("rock", 16, {{"detail", 1}});
  MeshLibrary::RegisterLowerDetail("cactus", 24, {{"detail", 1}});
  MeshLibrary::RegisterLowerDetail("bush", 24, {{"detail", 1}});
}

}  // namespace zx::content
