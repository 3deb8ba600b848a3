// Hazards the car meets on the road: barrels, the rolling rock, the fire ring, doors and their
// frames, the swinging hammer and the slamming bolt. Sizes are metres; the travel direction is
// +x and the camera looks from -z. Parts that a behaviour moves are meshes of their own, each
// built about the point it turns on or slides from.
#include <algorithm>
#include <cmath>

#include "content/meshes/meshes.h"
#include "content/meshes/prop_parts.h"

namespace zx::content {

namespace {

using Json = nlohmann::json;
using namespace parts;
constexpr float kTau = 2.0f * mathf::kPi;

// A plate of `outline` on the barrel's side facing -z: the plate sinks far enough into the
// drum that its corners never float off the curve.
void BarrelPlate(MeshBuilder& b, float r, float halfWidth, const std::vector<Vector2>& outline, float lift) {
  float sink = r - std::sqrt(std::max(r * r - halfWidth * halfWidth, 0.0f)) + 0.003f;
  for (float turn : {0.0f, 180.0f}) {
    Quaternion q = Quaternion::Euler(0, turn, 0);
    std::vector<Vector3> pts;
    for (const Vector2& p : outline) pts.push_back(q * Vector3{p.x, p.y, -r});
    Plate(b, pts, q * Vector3{0, 0, -1}, lift, sink);
  }
}

// barrel_plain, barrel_exploding: {"radius": 0.3, "height": 0.9, "color": "#c81d25", "detail": 0};
// a steel drum standing on the origin in its colour with a white band and two rolling hoops;
// the exploding one carries a hazard diamond on its front and back. One slot, vertex coloured.
// Detail 1 is eight-sided with the band and a plain diamond.
Result<MeshData> Barrel(const Json& p, bool hazard) {
  ParamReader in(p);
  float r = in.Number("radius", 0.3f, 0.1f, 2.0f), h = in.Number("height", 0.9f, 0.2f, 4.0f);
  Color paint = in.Colour("color", kRed);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  int sides = coarse ? 8 : 12;
  MeshBuilder b;
  Color lid = Shade(paint, 0.6f), hoop = Shade(paint, 0.78f);
  auto ring = [&](const Color& c, std::vector<Vector2> profile) {
    b.SetColor(c);
    b.Lathe(profile, sides);
  };
  ring(lid, {{0, 0}, {r * 0.94f, 0}});
  if (coarse) {
    ring(paint, {{r * 0.94f, 0}, {r, h * 0.05f}, {r, h * 0.37f}});
    ring(kWhite, {{r, h * 0.37f}, {r, h * 0.63f}});
    ring(paint, {{r, h * 0.63f}, {r, h * 0.95f}, {r * 0.94f, h}});
  } else {
    ring(paint, {{r * 0.94f, 0}, {r, h * 0.05f}, {r, h * 0.2f}});
    ring(hoop, {{r, h * 0.2f}, {r * 1.04f, h * 0.22f}, {r * 1.04f, h * 0.26f}, {r, h * 0.28f}});
    ring(paint, {{r, h * 0.28f}, {r, h * 0.37f}});
    ring(kWhite, {{r, h * 0.37f}, {r, h * 0.63f}});
    ring(paint, {{r, h * 0.63f}, {r, h * 0.72f}});
    ring(hoop, {{r, h * 0.72f}, {r * 1.04f, h * 0.74f}, {r * 1.04f, h * 0.78f}, {r, h * 0.8f}});
    ring(paint, {{r, h * 0.8f}, {r, h * 0.95f}, {r * 0.94f, h}});
  }
  ring(lid, {{r * 0.94f, h}, {0, h}});
  if (!coarse) {
    b.SetColor(lid);
    b.Cylinder({r * 0.5f, h, 0}, r * 0.12f, r * 0.08f, 6, true, false);
  }
  if (!hazard) return b.Build();
  float s = std::min(r * 0.42f, h * 0.16f), y = h * 0.5f;
  auto diamond = [&](float k) { return std::vector<Vector2>{{0, y + s * k}, {s * k, y}, {0, y - s * k}, {-s * k, y}}; };
  b.SetColor(kBlack);
  BarrelPlate(b, r, s, diamond(1.0f), 0.006f);
  b.SetColor(kYellow);
  BarrelPlate(b, r, s * 0.8f, diamond(0.8f), 0.009f);
  if (coarse) return b.Build();
  // The exclamation mark.
  float w = s * 0.09f;
  b.SetColor(kBlack);
  BarrelPlate(b, r, w, {{-w, y + s * 0.5f}, {w, y + s * 0.5f}, {w, y - s * 0.12f}, {-w, y - s * 0.12f}}, 0.012f);
  BarrelPlate(b, r, w, {{-w, y - s * 0.28f}, {w, y - s * 0.28f}, {w, y - s * 0.45f}, {-w, y - s * 0.45f}}, 0.012f);
  return b.Build();
}

// rolling_rock: {"radius": 1.2, "seed": 1, "detail": 0}; a round, lumpy boulder centred on the
// origin (it turns about its centre as it rolls), faces in two shades of the course rock.
// Detail 1 has a third of the faces.
Result<MeshData> RollingRock(const Json& p) {
  ParamReader in(p);
  float radius = in.Number("radius", 1.2f, 0.2f, 10.0f);
  int seed = in.Whole("seed", 1, 0, 1000000);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  Rng rng(static_cast<uint32_t>(seed));
  const int rings = coarse ? 3 : 6, sides = coarse ? 5 : 9;
  std::vector<Vector3> pts;
  for (int r = 0; r <= rings; ++r) {
    float v = mathf::kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int i = 0; i < sides; ++i) {
      float u = kTau * (static_cast<float>(i) + (r % 2 ? 0.5f : 0.0f)) / static_cast<float>(sides);
      float k = (r == 0 || r == rings) ? 1.0f : rng.Range(0.9f, 1.07f);
      pts.push_back(Vector3{std::sin(v) * std::cos(u), -std::cos(v), std::sin(v) * std::sin(u)} * (radius * k));
    }
  }
  auto at = [&](int r, int i) { return pts[static_cast<size_t>(r * sides + (i % sides))]; };
  const Color shades[] = {Color::Hex(0xb8643a), Color::Hex(0xa4552f), Color::Hex(0xc8744a)};
  MeshBuilder b;
  for (int r = 0; r < rings; ++r) {
    for (int i = 0; i < sides; ++i) {
      b.SetColor(shades[static_cast<size_t>(rng.Next01() * 2.99f)]);
      b.Quad(at(r, i), at(r + 1, i), at(r + 1, i + 1), at(r, i + 1));
    }
  }
  return b.Build();
}

// fire_ring: {"radius": 2.5, "tube": 0.15, "stand": 0, "flames": 16, "detail": 0}; a steel hoop
// standing in the y-z plane round the origin, for the car to jump through along x, with
// flame tongues round its outside. Slot 0 the hoop and its stand (a post `stand` metres long
// under the hoop, none at 0), slot 1 the flames (vertex coloured; give it an unlit material).
Result<MeshData> FireRing(const Json& p) {
  ParamReader in(p);
  float radius = in.Number("radius", 2.5f, 0.8f, 10.0f), tube = in.Number("tube", 0.15f, 0.03f, 1.0f);
  float stand = in.Number("stand", 0.0f, 0.0f, 30.0f);
  int flames = in.Whole("flames", 16, 0, 48);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  if (tube * 3.0f > radius) return Result<MeshData>::Fail("'tube' must be under a third of 'radius'");
  int segments = coarse ? 10 : 20, around = coarse ? 4 : 6;
  MeshBuilder b;
  b.SetColor(kSteelDark);
  std::vector<Vector2> section;
  for (int i = 0; i <= around; ++i) {
    float a = kTau * static_cast<float>(i % around) / static_cast<float>(around);
    section.push_back({radius + tube * std::cos(a), tube * std::sin(a)});
  }
  b.SetPlacement({}, Quaternion::Euler(0, 0, 90));
  b.Lathe(section, segments);
  b.ResetPlacement();
  if (stand > 0.0f) {
    float top = -radius - tube * 0.5f, foot = top - stand;
    b.Box({0, (top + foot) * 0.5f, 0}, {tube * 1.4f, stand, tube * 1.4f});
    b.Box({0, foot + 0.05f, 0}, {1.0f, 0.1f, 1.0f});
  }
  b.SetSubMesh(1);
  int shown = coarse ? (flames + 1) / 2 : flames;
  for (int i = 0; i < shown; ++i) {
    float a = kTau * (static_cast<float>(i) + 0.5f) / static_cast<float>(shown);
    Vector3 out{0, std::cos(a), std::sin(a)};
    float tall = tube * (i % 2 ? 4.0f : 6.0f);
    b.SetColor(i % 2 ? Color::Hex(0xffd23f) : Color::Hex(0xff7a1a));
    b.SetPlacement(out * (radius + tube * 0.4f), Quaternion::FromToRotation(Vector3::Up(), out));
    b.Cone({}, tube * 1.5f, tall, coarse ? 3 : 4);
  }
  b.ResetPlacement();
  return b.Build();
}

// portal_frame: {"width": 6, "height": 5, "post": 0.5, "depth": 0.5, "detail": 0}; two posts
// and a lintel round an opening `width` across (along z) and `height` tall, standing on the
// origin: the frame of the doors and the beam the hammer hangs from (its pivot goes at
// (0, height, 0), under the lintel). Slots: paint, fixed (footings), stripes (the posts' feet).
Result<MeshData> PortalFrame(const Json& p) {
  ParamReader in(p);
  float w = in.Number("width", 6.0f, 1.0f, 20.0f), h = in.Number("height", 5.0f, 1.0f, 20.0f);
  float post = in.Number("post", 0.5f, 0.1f, 2.0f), depth = in.Number("depth", 0.5f, 0.1f, 3.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  MeshBuilder b;
  float foot = coarse ? 0.0f : 0.3f, band = std::min(1.5f, h * 0.4f);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) {
    float z = side * (w + post) * 0.5f;
    b.SetSubMesh(kPaint);
    b.Box({0, (foot + band + h) * 0.5f, z}, {depth, h - foot - band, post});
    b.SetSubMesh(kStripes);
    b.Box({0, foot + band * 0.5f, z}, {depth + 0.02f, band, post + 0.02f});
    if (coarse) continue;
    // The footing spreads outwards and along the road, never into the opening.
    b.SetSubMesh(kFixed);
    b.SetColor(kConcrete);
    b.Box({0, foot * 0.5f, z + side * 0.15f}, {depth + 0.3f, foot, post + 0.3f});
    b.SetColor(Color::White());
  }
  b.SetSubMesh(kPaint);
  b.Box({0, h + post * 0.5f, 0}, {depth, post, w + post * 2.0f});
  b.SetSubMesh(kFixed);
  if (!coarse) {
    // Bolted caps where the lintel sits on the posts.
    b.SetColor(kSteelDark);
    for (float side : {-1.0f, 1.0f}) b.Box({0, h + post * 0.5f, side * (w + post) * 0.5f}, {depth + 0.06f, post * 0.7f, post * 0.7f});
  }
  return b.Build();
}

// sliding_door: {"width": 6, "height": 4, "thickness": 0.25, "detail": 0}; a ribbed steel door
// across the road: it spans `width` along z and faces ±x, centred on the origin on the ground,
// so it slides along z. Slots: paint (panel and ribs), fixed (top rail, rollers, handles),
// stripes (the bottom band and both upright edges, the one the camera sees).
Result<MeshData> SlidingDoor(const Json& p) {
  ParamReader in(p);
  float w = in.Number("width", 6.0f, 1.0f, 20.0f), h = in.Number("height", 4.0f, 1.0f, 15.0f);
  float t = in.Number("thickness", 0.25f, 0.05f, 1.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hz = w * 0.5f, band = std::min(0.6f, h * 0.2f), rail = std::min(0.3f, h * 0.1f), edge = std::min(0.3f, w * 0.1f);
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  b.Box({0, (band + h - rail) * 0.5f, 0}, {t, h - rail - band, w - edge * 2.0f});
  if (!coarse) {
    int ribs = std::max(1, static_cast<int>((w - edge * 2.0f) / 0.75f));
    float pitch = (w - edge * 2.0f) / static_cast<float>(ribs);
    b.SetColor(Shade(Color::White(), 0.82f));
    for (int i = 0; i < ribs; ++i) {
      float z = -hz + edge + pitch * (static_cast<float>(i) + 0.5f);
      for (float side : {-1.0f, 1.0f}) b.Box({side * t * 0.5f, (band + h - rail) * 0.5f, z}, {0.06f, h - rail - band - 0.3f, pitch * 0.3f});
    }
  }
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  b.Box({0, h - rail * 0.5f, 0}, {t + 0.06f, rail, w});
  if (!coarse) {
    for (float z : {-hz * 0.6f, hz * 0.6f}) b.Box({0, h + 0.1f, z}, {t * 0.6f, 0.2f, 0.4f});
    b.SetColor(kSteelLight);
    for (float side : {-1.0f, 1.0f}) b.Box({side * (t * 0.5f + 0.06f), h * 0.45f, -hz + edge + 0.4f}, {0.08f, 0.5f, 0.1f});
  }
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  b.Box({0, band * 0.5f, 0}, {t + 0.04f, band, w});
  for (float side : {-1.0f, 1.0f}) b.Box({0, (band + h - rail) * 0.5f, side * (hz - edge * 0.5f)}, {t + 0.02f, h - rail - band, edge});
  return b.Build();
}

// swing_door: {"width": 3, "height": 3.5, "thickness": 0.15, "side": "left"|"right", "detail": 0};
// a ranch gate leaf hinged on the vertical axis through the origin, reaching `width` along +z
// ("left") or -z ("right"), so a pair meets in the middle of its frame. Slots: paint (stiles,
// rails and brace), fixed (planks and hinges), stripes (the middle rail).
Result<MeshData> SwingDoor(const Json& p) {
  ParamReader in(p);
  float w = in.Number("width", 3.0f, 0.5f, 10.0f), h = in.Number("height", 3.5f, 0.5f, 10.0f);
  float t = in.Number("thickness", 0.15f, 0.04f, 0.6f);
  float s = in.Choice("side", "left", {"left", "right"}) == "left" ? 1.0f : -1.0f;
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float stile = std::min(0.16f, w * 0.1f), rail = std::min(0.2f, h * 0.08f);
  auto at = [&](float y, float z) { return Vector3{0, y, s * z}; };
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  b.Box(at(h * 0.5f, stile * 0.5f), {t, h, stile});
  b.Box(at(h * 0.5f, w - stile * 0.5f), {t, h, stile});
  for (float y : {rail * 0.5f + 0.1f, h - rail * 0.5f}) b.Box(at(y, w * 0.5f), {t, rail, w - stile * 2.0f});
  float y0 = rail + 0.1f, y1 = h - rail;
  b.Beam(at(y0, stile), at(y1, w - stile), t * 0.9f);
  b.SetSubMesh(kFixed);
  int planks = coarse ? 1 : std::max(2, static_cast<int>((w - stile * 2.0f) / 0.45f));
  float pitch = (w - stile * 2.0f) / static_cast<float>(planks);
  for (int i = 0; i < planks; ++i) {
    b.SetColor(i % 2 ? kWoodDark : kWood);
    b.Box(at((y0 + y1) * 0.5f, stile + pitch * (static_cast<float>(i) + 0.5f)), {t * 0.5f, y1 - y0, pitch});
  }
  if (!coarse) {
    b.SetColor(kSteelDark);
    for (float y : {h * 0.2f, h * 0.8f}) b.Box(at(y, 0.18f), {t + 0.06f, 0.14f, 0.36f});
  }
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  b.Box(at(h * 0.5f, w * 0.5f), {t * 1.1f, rail, w - stile * 2.0f});
  return b.Build();
}

// hammer_arm: {"length": 5, "width": 0.4, "detail": 0}; the swinging arm, its axle on z through
// the origin and the arm hanging down to (0, -length, 0), where the head goes. Slots: paint
// (arm), fixed (axle and straps), stripes (a band above the head).
Result<MeshData> HammerArm(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 5.0f, 1.0f, 20.0f), w = in.Number("width", 0.4f, 0.1f, 2.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  b.Box({0, -len * 0.5f, 0}, {w, len, w});
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  Wheel(b, {}, w * 1.1f, w * 2.5f, coarse ? 6 : 10, true);
  if (!coarse) {
    b.SetColor(kSteel);
    for (float side : {-1.0f, 1.0f}) b.Box({0, -w * 1.2f, side * (w * 0.5f + 0.03f)}, {w * 1.6f, w * 2.4f, 0.06f});
  }
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  b.Box({0, -len + w * 2.5f, 0}, {w + 0.04f, std::min(len * 0.25f, w * 2.0f), w + 0.04f});
  return b.Build();
}

// hammer_head: {"length": 2.2, "radius": 0.7, "detail": 0}; a steel-banded mallet drum along x
// (the way it strikes) centred on the origin, with a socket on top for the arm's end. Slots:
// paint (drum), fixed (bands and socket), stripes (the two striking faces).
Result<MeshData> HammerHead(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 2.2f, 0.5f, 10.0f), r = in.Number("radius", 0.7f, 0.1f, 4.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  int sides = coarse ? 6 : 12;
  float band = len * 0.12f;
  MeshBuilder b;
  auto piece = [&](float x0, float x1, float radius) {
    b.SetPlacement({x1, 0, 0}, Quaternion::Euler(0, 0, 90));
    b.Cylinder({}, radius, x1 - x0, sides);
    b.ResetPlacement();
  };
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  piece(-len * 0.5f + band, len * 0.5f - band, r);
  b.SetSubMesh(kFixed);
  b.SetColor(kSteel);
  piece(-len * 0.5f, -len * 0.5f + band, r * 1.06f);
  piece(len * 0.5f - band, len * 0.5f, r * 1.06f);
  b.SetColor(kSteelDark);
  b.Box({0, r * 0.95f, 0}, {r * 0.8f, r * 0.5f, r * 0.8f});
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  piece(-len * 0.5f - 0.03f, -len * 0.5f, r * 0.8f);
  piece(len * 0.5f, len * 0.5f + 0.03f, r * 0.8f);
  return b.Build();
}

// bolt_block: {"length": 2.4, "height": 2.6, "width": 3.6, "detail": 0}; the slamming press block, centred on the
// origin, sliding along x: shoes top and bottom run in the guide. Slots: paint (block), fixed
// (shoes and rivets), stripes (the two striking ends).
Result<MeshData> BoltBlock(const Json& p) {
  ParamReader in(p);
  float sx = in.Number("length", 2.4f, 0.5f, 10.0f), sy = in.Number("height", 2.6f, 0.5f, 10.0f);
  float sz = in.Number("width", 3.6f, 0.5f, 10.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  b.Box({}, {sx, sy, sz});
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  for (float side : {-1.0f, 1.0f}) b.Box({0, side * (sy * 0.5f + 0.1f), 0}, {sx * 0.9f, 0.2f, sz * 0.5f});
  if (!coarse) {
    b.SetColor(kSteelLight);
    for (float side : {-1.0f, 1.0f}) {
      for (int i = 0; i < 5; ++i) {
        float x = -sx * 0.4f + sx * 0.2f * static_cast<float>(i);
        for (float y : {sy * 0.38f, -sy * 0.38f}) b.Box({x, y, side * (sz * 0.5f + 0.03f)}, {0.12f, 0.12f, 0.06f});
      }
    }
  }
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({side * (sx * 0.5f + 0.03f), 0, 0}, {0.06f, sy * 0.85f, sz * 0.85f});
  return b.Build();
}

// bolt_guide: {"length": 10, "height": 3.2, "width": 4, "detail": 0}; the frame the bolt block
// shuttles in along x, standing on the origin: a base rail whose top is 0.3 up, a top beam
// `height` above that, end posts and striped buffers at both ends. Slots: paint, fixed, stripes.
Result<MeshData> BoltGuide(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 10.0f, 3.0f, 40.0f), h = in.Number("height", 3.2f, 0.8f, 12.0f);
  float w = in.Number("width", 4.0f, 0.8f, 12.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hx = len * 0.5f, base = 0.3f, post = 0.6f;
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({side * (hx - post * 0.5f), (base + h + 0.5f) * 0.5f, 0}, {post, base + h + 0.5f, w});
  b.Box({0, base + h + 0.25f, 0}, {len, 0.5f, w * 0.6f});
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  b.Box({0, base * 0.5f, 0}, {len, base, w * 0.6f});
  if (!coarse) {
    b.SetColor(kSteel);
    for (float side : {-1.0f, 1.0f}) {
      for (float y : {base + 0.4f, base + h - 0.2f}) b.Box({side * (hx - post * 0.5f), y, -w * 0.5f - 0.03f}, {post * 0.6f, 0.14f, 0.06f});
    }
  }
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({side * (hx - post - 0.2f), base + h * 0.5f, 0}, {0.4f, h * 0.6f, w * 0.7f});
  return b.Build();
}

// bolt_ticker: {"height": 1.8, "detail": 0}; a warning paddle on a post that swings about the
// post's vertical axis through the origin when the bolt slams. Slot 0 the post and foot (vertex
// coloured), slot 1 the paddle (white, for the stripes texture).
Result<MeshData> BoltTicker(const Json& p) {
  ParamReader in(p);
  float h = in.Number("height", 1.8f, 0.5f, 6.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  MeshBuilder b;
  b.SetColor(kSteel);
  b.Cylinder({}, 0.06f, h, coarse ? 3 : 8);
  b.SetColor(kSteelDark);
  if (!coarse) b.Box({0, 0.04f, 0}, {0.4f, 0.08f, 0.4f});
  b.SetSubMesh(1);
  b.SetColor(Color::White());
  b.Box({0.5f, h - 0.35f, 0}, {0.8f, 0.55f, 0.05f});
  return b.Build();
}

}  // namespace

void RegisterHazardMeshes() {
  auto add = [](const char* name, MeshGenerator gen, float standInBelowPixels) {
    MeshLibrary::Register(name, std::move(gen));
    MeshLibrary::RegisterLowerDetail(name, standInBelowPixels, {{"detail", 1}});
  };
  add("barrel_plain", [](const Json& p) { return Barrel(p, false); }, 24);
  add("barrel_exploding", [](const Json& p) { return Barrel(p, true); }, 24);
  add("rolling_rock", RollingRock, 24);
  add("fire_ring", FireRing, 40);
  add("portal_frame", PortalFrame, 40);
  add("sliding_door", SlidingDoor, 40);
  add("swing_door", SwingDoor, 32);
  add("hammer_arm", HammerArm, 32);
  add("hammer_head", HammerHead, 32);
  add("bolt_block", BoltBlock, 32);
  add("bolt_guide", BoltGuide, 40);
  add("bolt_ticker", BoltTicker, 16);
}

}  // namespace zx::content
