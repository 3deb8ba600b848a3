// Machines of the courses: the train and its track, the cable car, the gantry crane, the
// bascule bridge and the forklift. Static pieces run along +x like the road; vehicles face +z
// like the cars and are turned into the course by their prefab. Parts that a behaviour moves
// are meshes of their own, each built about the point it turns on or hangs from.
#include <array>
#include <algorithm>
#include <cmath>

#include "content/meshes/meshes.h"
#include "content/meshes/prop_parts.h"

namespace zx::content {

namespace {

using Json = nlohmann::json;
using namespace parts;

// Two bogies with four wheels each under a rail vehicle of `length` and `width` facing +z.
void Bogies(MeshBuilder& b, float length, float width, float wheelRadius, bool coarse) {
  b.SetSubMesh(kFixed);
  for (float z : {-length * 0.5f + length * 0.2f, length * 0.5f - length * 0.2f}) {
    b.SetColor(kSteelDark);
    b.Box({0, wheelRadius + 0.1f, z}, {width - 1.1f, wheelRadius * 0.8f, length * 0.2f});
    if (coarse) {
      // Far off the wheels are one dark block each side, down to the rail.
      b.SetColor(kRubber);
      for (float side : {-1.0f, 1.0f}) b.Box({side * (width * 0.5f - 0.4f), wheelRadius, z}, {0.16f, wheelRadius * 2.0f, length * 0.13f + wheelRadius * 2.0f});
      continue;
    }
    b.SetColor(kRubber);
    for (float dz : {-length * 0.065f, length * 0.065f}) {
      for (float side : {-1.0f, 1.0f}) Wheel(b, {side * (width * 0.5f - 0.4f), wheelRadius, z + dz}, wheelRadius, 0.16f, 8);
    }
  }
}

// Buffer beams with couplers across both ends, hazard striped.
void BufferBeams(MeshBuilder& b, float length, float width, float y) {
  for (float side : {-1.0f, 1.0f}) {
    b.SetSubMesh(kStripes);
    b.SetColor(Color::White());
    b.Box({0, y, side * (length * 0.5f + 0.05f)}, {width, 0.4f, 0.1f});
    b.SetSubMesh(kFixed);
    b.SetColor(kSteelDark);
    b.Box({0, y - 0.05f, side * (length * 0.5f + 0.25f)}, {0.3f, 0.22f, 0.3f});
  }
}

// locomotive: {"length": 12, "width": 2.8, "height": 3.8, "detail": 0}; a diesel engine facing
// +z, bottom centre on the origin: a cab at the back, a long hood, a plough at the front.
// Slots: paint (cab and hood), fixed (frame, bogies, roof, windows, lamps, trim), stripes
// (buffer beams and plough). Detail 1 drops the wheels, windows and trim.
Result<MeshData> Locomotive(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 12.0f, 6.0f, 30.0f), w = in.Number("width", 2.8f, 1.5f, 4.0f);
  float h = in.Number("height", 3.8f, 2.5f, 6.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hz = len * 0.5f, hw = w * 0.5f, deck = h * 0.32f, wheel = std::min(0.5f, deck * 0.38f);
  float cab0 = -hz + 0.3f, cab1 = cab0 + std::min(3.2f, len * 0.28f), hood1 = hz - 0.6f, hoodTop = h * 0.8f;
  float cabZ = (cab0 + cab1) * 0.5f;
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  b.Box({0, (deck + h - 0.15f) * 0.5f, cabZ}, {w - 0.1f, h - 0.15f - deck, cab1 - cab0});
  b.Box({0, (deck + hoodTop) * 0.5f, (cab1 + hood1) * 0.5f}, {w * 0.68f, hoodTop - deck, hood1 - cab1});
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  b.Box({0, deck - 0.15f, 0}, {w, 0.3f, len});
  b.Box({0, h - 0.08f, cabZ}, {w + 0.1f, 0.16f, cab1 - cab0 + 0.3f});
  Bogies(b, len, w, wheel, coarse);
  BufferBeams(b, len, w, deck - 0.45f);
  // The plough leans forward from the front beam down to the rail.
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  float top = deck - 0.65f;
  b.Extrude({{top, hz - 0.1f}, {top, hz + 0.2f}, {0.15f, hz + 0.75f}, {0.15f, hz - 0.1f}}, -hw + 0.2f, hw - 0.2f);
  if (coarse) return b.Build();
  b.SetSubMesh(kFixed);
  b.SetColor(kSteel);
  b.Cylinder({0, hoodTop, hood1 - 1.2f}, 0.18f, 0.5f, 8, true, false);
  for (float z : {cab1 + 1.0f, (cab1 + hood1) * 0.5f + 0.6f}) b.Box({0, hoodTop + 0.05f, z}, {w * 0.5f, 0.1f, 1.2f});
  b.SetColor(kSteelLight);
  b.Cylinder({-0.2f, h, cabZ}, 0.07f, 0.25f, 6, true, false);
  b.Cylinder({0.2f, h, cabZ}, 0.07f, 0.25f, 6, true, false);
  b.SetColor(kYellow);
  for (float side : {-1.0f, 1.0f}) {
    b.Box({side * (hw - 0.04f), deck + 0.55f, cabZ}, {0.02f, 0.22f, cab1 - cab0});
    b.Box({side * (w * 0.34f + 0.01f), deck + 0.55f, (cab1 + hood1) * 0.5f}, {0.02f, 0.22f, hood1 - cab1});
  }
  b.SetColor(kGlass);
  float winY = (hoodTop + h) * 0.5f, winH = (h - hoodTop) * 0.6f;
  for (float side : {-1.0f, 1.0f}) b.Box({side * (hw - 0.04f), winY, cabZ}, {0.02f, winH, (cab1 - cab0) * 0.6f});
  for (float x : {-w * 0.22f, w * 0.22f}) {
    b.Box({x, winY, cab1 + 0.01f}, {w * 0.3f, winH, 0.02f});
    b.Box({x, winY, cab0 - 0.01f}, {w * 0.3f, winH, 0.02f});
  }
  b.SetColor(kLamp);
  b.Box({0, hoodTop - 0.3f, hood1 + 0.02f}, {0.5f, 0.25f, 0.04f});
  b.Box({0, h - 0.4f, cab0 - 0.02f}, {0.4f, 0.2f, 0.04f});
  return b.Build();
}

// train_wagon: {"length": 10, "width": 2.9, "deck": 1.3, "kind": "open"|"flat", "wall": 0.9,
// "detail": 0}; a wagon facing +z, bottom centre on the origin, with a plank deck whose top is
// `deck` up for the car to drive along: an open wagon has low side walls and no ends, a flat
// one short stakes. Slots: paint (sills and walls), fixed (deck, bogies, stakes), stripes
// (buffer beams).
Result<MeshData> TrainWagon(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 10.0f, 5.0f, 30.0f), w = in.Number("width", 2.9f, 1.5f, 4.5f);
  float deck = in.Number("deck", 1.3f, 0.8f, 2.5f), wall = in.Number("wall", 0.9f, 0.2f, 3.0f);
  bool open = in.Choice("kind", "open", {"open", "flat"}) == "open";
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hw = w * 0.5f, hz = len * 0.5f, wheel = std::min(0.45f, deck * 0.35f);
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({side * (hw - 0.1f), deck - 0.25f, 0}, {0.2f, 0.4f, len});
  if (open) {
    for (float side : {-1.0f, 1.0f}) b.Box({side * (hw - 0.12f), deck + wall * 0.5f, 0}, {0.12f, wall, len});
  }
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  b.Box({0, deck - 0.35f, 0}, {w - 0.4f, 0.3f, len});
  int planks = coarse ? 1 : std::max(2, static_cast<int>(len));
  float pitch = len / static_cast<float>(planks);
  for (int i = 0; i < planks; ++i) {
    b.SetColor(i % 2 ? kWoodDark : kWood);
    b.Box({0, deck - 0.03f, -hz + pitch * (static_cast<float>(i) + 0.5f)}, {w, 0.06f, pitch});
  }
  Bogies(b, len, w, wheel, coarse);
  BufferBeams(b, len, w, deck - 0.45f);
  if (coarse) return b.Build();
  b.SetSubMesh(kFixed);
  b.SetColor(kSteel);
  int stakes = std::max(2, static_cast<int>(len / 2.0f));
  for (int i = 0; i < stakes; ++i) {
    float z = -hz + 0.3f + (len - 0.6f) * static_cast<float>(i) / static_cast<float>(stakes - 1);
    for (float side : {-1.0f, 1.0f}) {
      if (open) {
        b.Box({side * (hw - 0.03f), deck + wall * 0.5f, z}, {0.06f, wall, 0.12f});
      } else {
        b.Box({side * (hw - 0.06f), deck + 0.3f, z}, {0.1f, 0.6f, 0.1f});
      }
    }
  }
  if (open) {
    for (float side : {-1.0f, 1.0f}) b.Box({side * (hw - 0.09f), deck + wall + 0.04f, 0}, {0.2f, 0.08f, len});
  }
  return b.Build();
}

// rails: {"length": 40, "gauge": 1.435, "spacing": 0.8, "detail": 0}; a track along x centred
// on the origin: a gravel bed, sleepers every `spacing` and two rails whose tops are 0.51 up.
// Slot 0 bed and sleepers (vertex coloured), slot 1 the rails (steel; give it some gloss).
// Detail 1 leaves out the sleepers.
Result<MeshData> Rails(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 40.0f, 2.0f, 60.0f), gauge = in.Number("gauge", 1.435f, 0.6f, 2.5f);
  float spacing = in.Number("spacing", 0.8f, 0.6f, 3.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hx = len * 0.5f, bed = gauge + 2.2f;
  MeshBuilder b;
  b.SetColor(Color::Hex(0x8a7f72));
  b.Extrude({{0, -bed * 0.5f}, {0.25f, -bed * 0.5f + 0.5f}, {0.25f, bed * 0.5f - 0.5f}, {0, bed * 0.5f}}, -hx, hx);
  if (!coarse) {
    int sleepers = std::max(1, static_cast<int>(len / spacing));
    float pitch = len / static_cast<float>(sleepers);
    for (int i = 0; i < sleepers; ++i) {
      b.SetColor(i % 3 ? kWoodDark : Shade(kWoodDark, 0.85f));
      b.Box({-hx + pitch * (static_cast<float>(i) + 0.5f), 0.31f, 0}, {0.24f, 0.12f, gauge + 1.0f});
    }
  }
  b.SetSubMesh(1);
  b.SetColor(kSteelLight);
  for (float side : {-1.0f, 1.0f}) b.Box({0, 0.44f, side * gauge * 0.5f}, {len, 0.14f, 0.08f});
  return b.Build();
}

// cable_car: {"length": 7, "width": 3.4, "height": 2.8, "hanger": 2.5, "detail": 0}; an open
// platform cabin the car drives into along x, its floor's underside on the origin, hanging
// from a grip whose wheels carry the cable along x at (0, height + hanger, 0). Slots: paint
// (walls and roof), fixed (floor, posts, hanger, grip), stripes (the floor's two open edges).
Result<MeshData> CableCar(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 7.0f, 3.0f, 20.0f), w = in.Number("width", 3.4f, 1.5f, 8.0f);
  float h = in.Number("height", 2.8f, 1.5f, 6.0f), hanger = in.Number("hanger", 2.5f, 1.2f, 10.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hx = len * 0.5f, hz = w * 0.5f, floor = 0.25f, cable = h + hanger;
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({0, floor + 0.5f, side * (hz - 0.06f)}, {len, 1.0f, 0.12f});
  b.Box({0, h + 0.1f, 0}, {len + 0.2f, 0.2f, w + 0.2f});
  if (!coarse) {
    b.SetColor(Shade(Color::White(), 0.85f));
    b.Box({0, h + 0.3f, 0}, {len * 0.7f, 0.2f, w * 0.6f});
  }
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  b.Box({0, floor * 0.5f, 0}, {len, floor, w});
  for (float x : {-hx + 0.08f, 0.0f, hx - 0.08f}) {
    if (coarse && x == 0.0f) continue;
    for (float side : {-1.0f, 1.0f}) b.Box({x, (floor + h) * 0.5f, side * (hz - 0.08f)}, {0.16f, h - floor, 0.16f});
  }
  b.SetColor(kSteel);
  b.Beam({0, h + 0.2f, 0}, {0, cable - 0.75f, 0}, 0.22f);
  if (!coarse) {
    for (float side : {-1.0f, 1.0f}) b.Beam({side * hx * 0.5f, h + 0.2f, 0}, {0, h + hanger * 0.45f, 0}, 0.12f);
  }
  b.SetColor(kSteelDark);
  b.Box({0, cable - 0.55f, 0}, {1.4f, 0.4f, 0.4f});
  if (!coarse) {
    b.SetColor(kRubber);
    for (float x : {-0.45f, 0.45f}) Wheel(b, {x, cable - 0.25f, 0}, 0.25f, 0.14f, 8, true);
  }
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({side * (hx - 0.15f), floor + 0.01f, 0}, {0.3f, 0.02f, w - 0.24f});
  return b.Build();
}

// cable_pylon: {"height": 14, "width": 2.4, "arm": 3.5, "detail": 0}; a tapered lattice tower
// standing on the origin beside the line, its arm reaching along -z to a saddle whose wheels
// carry the cable along x at (0, height, -arm). Slots: paint (the steelwork), fixed (footings
// and wheels).
Result<MeshData> CablePylon(const Json& p) {
  ParamReader in(p);
  float h = in.Number("height", 14.0f, 4.0f, 60.0f), w = in.Number("width", 2.4f, 0.6f, 8.0f);
  float arm = in.Number("arm", 3.5f, 0.5f, 12.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float top = h - 0.9f, bw = w * 0.5f, tw = w * 0.22f, bar = std::max(0.08f, w * 0.05f);
  auto half = [&](float y) { return bw + (tw - bw) * y / top; };
  auto corner = [&](float y, int k) {
    float s = half(y);
    return Vector3{(k == 0 || k == 3) ? -s : s, y, (k < 2) ? -s : s};
  };
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  for (int k = 0; k < 4; ++k) b.Beam(corner(0, k), corner(top, k), bar * 1.5f);
  b.Box({0, top, 0}, {tw * 2.0f + 0.4f, 0.3f, tw * 2.0f + 0.4f});
  b.Box({0, h - 0.8f, (tw - arm - 0.25f) * 0.5f}, {0.35f, 0.35f, arm + 0.25f + tw});
  if (!coarse) {
    int bays = std::clamp(static_cast<int>(top / 3.5f), 2, 6);
    for (int i = 0; i < bays; ++i) {
      float y0 = top * static_cast<float>(i) / static_cast<float>(bays);
      float y1 = top * static_cast<float>(i + 1) / static_cast<float>(bays);
      for (int k = 0; k < 4; ++k) {
        b.Beam(corner(y1, k), corner(y1, (k + 1) % 4), bar);
        bool up = (i + k) % 2 == 0;
        b.Beam(corner(up ? y0 : y1, k), corner(up ? y1 : y0, (k + 1) % 4), bar * 0.8f);
      }
    }
    b.Beam({0, h - 3.0f, -tw}, {0, h - 0.95f, -arm * 0.75f}, bar * 1.2f);
  }
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  b.Box({0, h - 0.55f, -arm}, {1.3f, 0.2f, 0.5f});
  if (!coarse) {
    b.SetColor(kConcrete);
    for (int k = 0; k < 4; ++k) {
      Vector3 c = corner(0, k);
      b.Box({c.x, 0.15f, c.z}, {0.6f, 0.3f, 0.6f});
    }
    b.SetColor(kRubber);
    for (float x : {-0.4f, 0.4f}) Wheel(b, {x, h - 0.3f, -arm}, 0.3f, 0.14f, 8, true);
  }
  return b.Build();
}

// cable: {"length": 30, "sag": 0.5, "radius": 0.04, "segments": 12}; a steel rope from the
// origin to (length, 0, 0) hanging `sag` lower in the middle. With no sag it also serves, turned
// upright and scaled, as a hoist rope. One slot, vertex coloured.
Result<MeshData> Cable(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 30.0f, 0.2f, 200.0f), sag = in.Number("sag", 0.5f, 0.0f, 20.0f);
  float r = in.Number("radius", 0.04f, 0.005f, 0.5f);
  int n = in.Whole("segments", 12, 1, 64);
  if (!in.Finish()) return Refuse(in);
  if (sag == 0.0f) n = 1;
  std::vector<std::array<Vector3, 4>> rings;
  for (int k = 0; k <= n; ++k) {
    float t = static_cast<float>(k) / static_cast<float>(n);
    float x = len * t, y = -sag * 4.0f * t * (1.0f - t);
    rings.push_back({Vector3{x, y + r, 0}, Vector3{x, y, r}, Vector3{x, y - r, 0}, Vector3{x, y, -r}});
  }
  MeshBuilder b;
  b.SetColor(Color::Hex(0x2f3236));
  for (size_t k = 0; k + 1 < rings.size(); ++k) {
    for (size_t j = 0; j < 4; ++j) b.Quad(rings[k][j], rings[k][(j + 1) % 4], rings[k + 1][(j + 1) % 4], rings[k + 1][j]);
  }
  const auto &first = rings.front(), &last = rings.back();
  b.Quad(first[0], first[3], first[2], first[1]);
  b.Quad(last[0], last[1], last[2], last[3]);
  return b.Build();
}

// gantry_frame: {"span": 12, "height": 9, "base": 5, "detail": 0}; a gantry crane standing on
// the origin that rolls along x: an A-frame of legs on each side at z = ±span/2 and a girder
// across z whose top is `height` up; the trolley hangs under the girder, 1.1 below that top.
// Slots: paint (legs and girder), fixed (bogies, wheels, cab), stripes (the sills at the feet).
Result<MeshData> GantryFrame(const Json& p) {
  ParamReader in(p);
  float span = in.Number("span", 12.0f, 3.0f, 40.0f), h = in.Number("height", 9.0f, 3.0f, 40.0f);
  float base = in.Number("base", 5.0f, 1.5f, 20.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hb = base * 0.5f, leg = 0.5f, foot = hb - 0.65f;
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  b.Box({0, h - 0.55f, 0}, {1.0f, 1.1f, span + 3.0f});
  for (float side : {-1.0f, 1.0f}) {
    float z = side * span * 0.5f;
    for (float x : {-1.0f, 1.0f}) b.Beam({x * foot, 1.1f, z}, {x * 0.3f, h - 1.0f, z}, leg);
  }
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({0, 0.95f, side * span * 0.5f}, {base, 0.5f, 0.6f});
  b.SetSubMesh(kFixed);
  for (float side : {-1.0f, 1.0f}) {
    float z = side * span * 0.5f;
    for (float x : {-1.0f, 1.0f}) {
      b.SetColor(kSteelDark);
      b.Box({x * foot, 0.55f, z}, {1.2f, 0.4f, 0.7f});
      if (coarse) continue;
      b.SetColor(kRubber);
      for (float dx : {-0.35f, 0.35f}) Wheel(b, {x * foot + dx, 0.3f, z}, 0.3f, 0.2f, 8, true);
    }
  }
  if (!coarse) {
    b.SetColor(kSteelLight);
    for (float x : {-0.3f, 0.3f}) b.Box({x, h + 0.05f, 0}, {0.1f, 0.1f, span + 2.8f});
    float cabZ = span * 0.5f + 0.8f;
    b.SetColor(Color::Hex(0xd8d4cc));
    b.Box({0, h - 1.9f, cabZ}, {1.6f, 1.6f, 1.4f});
    b.SetColor(kGlass);
    for (float side : {-1.0f, 1.0f}) b.Box({side * 0.81f, h - 1.75f, cabZ}, {0.02f, 0.8f, 1.0f});
  }
  return b.Build();
}

// gantry_trolley: {"width": 2.4, "length": 3, "detail": 0}; the carriage that runs along the
// girder (z) hanging under it, its top on the origin; the hoist ropes leave its underside at
// (±0.35 x width, -1.2, 0). Slots: paint (body), fixed (wheels, drum, sheaves), stripes (skirts).
Result<MeshData> GantryTrolley(const Json& p) {
  ParamReader in(p);
  float w = in.Number("width", 2.4f, 1.0f, 8.0f), len = in.Number("length", 3.0f, 1.0f, 8.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hz = len * 0.5f;
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  b.Box({0, -0.7f, 0}, {w, 0.9f, len});
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  b.Box({0, -0.2f, 0}, {0.9f, 0.1f, len * 0.9f});
  if (!coarse) {
    b.SetColor(kRubber);
    for (float z : {-hz + 0.4f, hz - 0.4f}) {
      for (float x : {-0.55f, 0.55f}) Wheel(b, {x, -0.12f, z}, 0.12f, 0.1f, 8);
    }
    b.SetColor(kSteel);
    Wheel(b, {0, -0.7f, -hz - 0.02f}, 0.35f, 0.04f, 10, true);
  }
  b.SetColor(kSteelDark);
  for (float x : {-0.35f * w, 0.35f * w}) b.Box({x, -1.2f, 0}, {0.3f, 0.1f, 0.3f});
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({0, -0.95f, side * (hz + 0.02f)}, {w, 0.3f, 0.04f});
  return b.Build();
}

// gantry_spreader: {"length": 6.1, "width": 2.44, "detail": 0}; the hook frame that grips a
// container's top, hanging from a head block on the origin; the container's top is 1.1 below.
// Slots: paint (head block), fixed (chains and locks), stripes (the frame).
Result<MeshData> GantrySpreader(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 6.1f, 1.0f, 20.0f), w = in.Number("width", 2.44f, 0.6f, 6.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hx = len * 0.5f - 0.125f, hz = w * 0.5f - 0.125f, y = -0.75f;
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  b.Box({0, -0.25f, 0}, {1.2f, 0.5f, 0.8f});
  b.SetSubMesh(kStripes);
  for (float side : {-1.0f, 1.0f}) {
    b.Box({0, y, side * hz}, {len, 0.3f, 0.25f});
    b.Box({side * hx, y, 0}, {0.25f, 0.3f, w - 0.55f});
  }
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  if (coarse) {
    // The locks as two bars under the ends.
    for (float sx : {-1.0f, 1.0f}) b.Box({sx * hx, -1.0f, 0}, {0.2f, 0.2f, w - 0.05f});
    return b.Build();
  }
  b.SetSubMesh(kStripes);
  b.Box({0, y, 0}, {0.6f, 0.3f, w - 0.55f});
  b.SetSubMesh(kFixed);
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      b.Box({sx * hx, -1.0f, sz * hz}, {0.2f, 0.2f, 0.2f});
      b.Beam({sx * 0.45f, -0.45f, sz * 0.3f}, {sx * (hx - 0.3f), y + 0.15f, sz * (hz - 0.1f)}, 0.05f);
    }
  }
  return b.Build();
}

// bascule_leaf: {"length": 12, "width": 5, "thickness": 0.7, "tail": 2.5, "detail": 0}; the
// bridge leaf that rises by turning about z through its hinge on the origin: the road on it
// runs from x = 0 to `length` with its top at y = 0, parapet girders along both sides, and a
// tail with the counterweight behind the hinge. Slots: paint (girders), fixed (deck, counter-
// weight, pins), stripes (the tip), 3 the road (u along x in metres, v 0..1 across, as "box"
// with topSlot gives the road).
Result<MeshData> BasculeLeaf(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 12.0f, 3.0f, 40.0f), w = in.Number("width", 5.0f, 2.0f, 16.0f);
  float t = in.Number("thickness", 0.7f, 0.2f, 3.0f), tail = in.Number("tail", 2.5f, 0.5f, 10.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hw = w * 0.5f, slab = 0.04f, tip = 0.25f, cw = std::max(1.0f, t * 2.5f);
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({(len - tail) * 0.5f, (0.6f - t) * 0.5f, side * (hw + 0.2f)}, {len + tail, t + 0.6f, 0.4f});
  b.SetSubMesh(kFixed);
  b.SetColor(kSteelDark);
  b.Box({(len - tip - tail) * 0.5f, -(t + slab) * 0.5f, 0}, {len - tip + tail, t - slab, w});
  b.SetColor(kConcrete);
  b.Box({-tail * 0.55f, -t - cw * 0.5f, 0}, {tail * 0.9f, cw, w});
  b.SetColor(kSteel);
  for (float side : {-1.0f, 1.0f}) Wheel(b, {0, 0, side * (hw + 0.6f)}, std::min(0.35f, t * 0.5f), 0.4f, coarse ? 6 : 10, true);
  if (!coarse) {
    b.SetColor(Shade(Color::White(), 0.6f));
    int ribs = std::max(1, static_cast<int>(len / 2.0f));
    for (int i = 0; i < ribs; ++i) {
      float x = len * (static_cast<float>(i) + 0.5f) / static_cast<float>(ribs);
      for (float side : {-1.0f, 1.0f}) b.Box({x, (0.6f - t) * 0.5f, side * (hw + 0.42f)}, {0.12f, t + 0.5f, 0.04f});
    }
  }
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  b.Box({len - tip * 0.5f, -(t + slab) * 0.5f, 0}, {tip, t - slab, w});
  b.SetSubMesh(3);
  b.SetColor(Color::White());
  b.BoxFaces({len * 0.5f, -slab * 0.5f, 0}, {len, slab, w}, MeshBuilder::kAllFaces & ~MeshBuilder::kFacePlusY);
  b.Quad({0, 0, -hw}, {0, 0, hw}, {len, 0, hw}, {len, 0, -hw}, {0, 0}, {len, 1});
  return b.Build();
}

// bascule_tower: {"height": 9, "width": 5, "base": 4, "detail": 0}; the towers either side of
// a bridge leaf's hinge, `width` apart across z with the road between them, standing behind
// the hinge line x = 0 from `base` below the road (y = 0) to `height` above it, joined by a
// portal with the operator's house. Slots: paint (masonry), fixed (roofs, windows), stripes
// (the piers' faces at road level).
Result<MeshData> BasculeTower(const Json& p) {
  ParamReader in(p);
  float h = in.Number("height", 9.0f, 3.0f, 40.0f), w = in.Number("width", 5.0f, 2.0f, 16.0f);
  float base = in.Number("base", 4.0f, 0.0f, 40.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float x = -1.1f, pier = 2.0f, zc = w * 0.5f + 1.0f + pier * 0.5f;
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({x, (h - base) * 0.5f, side * zc}, {pier, h + base, pier});
  b.Box({x, h - 0.6f, 0}, {1.2f, 1.0f, zc * 2.0f});
  b.Box({x, h + 0.8f, 0}, {2.0f, 1.8f, 2.6f});
  if (!coarse) {
    b.SetColor(Shade(Color::White(), 0.8f));
    for (float side : {-1.0f, 1.0f}) b.Box({x, h - 0.15f, side * zc}, {pier + 0.3f, 0.3f, pier + 0.3f});
  }
  b.SetSubMesh(kFixed);
  b.SetColor(Color::Hex(0x8c2f1c));
  auto roof = [&](const Vector3& at, float r, float tall) {
    b.SetPlacement(at, Quaternion::Euler(0, 45, 0));
    b.Cone({}, r, tall, 4);
    b.ResetPlacement();
  };
  for (float side : {-1.0f, 1.0f}) roof({x, h, side * zc}, pier * 0.78f, pier * 0.9f);
  roof({x, h + 1.7f, 0}, 1.55f, 1.2f);
  if (!coarse) {
    b.SetColor(kGlass);
    for (float dx : {-0.5f, 0.5f}) b.Box({x + dx, h + 0.9f, 0}, {0.6f, 0.7f, 2.64f});
    for (float side : {-1.0f, 1.0f}) {
      for (float y : {h * 0.35f, h * 0.65f}) b.Box({x, y, side * (zc + pier * 0.5f)}, {0.5f, 0.9f, 0.04f});
    }
  }
  b.SetSubMesh(kStripes);
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) b.Box({x, 0.6f, side * (zc - pier * 0.5f)}, {pier, 1.2f, 0.04f});
  return b.Build();
}

// forklift_body: {"length": 2.4, "width": 1.2, "height": 2.1, "detail": 0}; a forklift facing +z,
// on the ground at the origin: wheels, seat, overhead guard and a striped counterweight. The
// mast stands against its front at (0, 0, length/2 + 0.09). Slots: paint (chassis), fixed
// (wheels, guard, seat, lamp), stripes (counterweight).
Result<MeshData> ForkliftBody(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 2.4f, 1.2f, 6.0f), w = in.Number("width", 1.2f, 0.6f, 3.0f);
  float h = in.Number("height", 2.1f, 1.2f, 5.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  float hz = len * 0.5f, hw = w * 0.5f, rf = len * 0.13f, rr = len * 0.11f;
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  b.SetColor(Color::White());
  b.Box({0, rr + 0.3f, 0}, {w - 0.3f, 0.7f, len});
  b.Box({0, rr + 0.7f, hz * 0.45f}, {w, 0.14f, len * 0.4f});
  b.SetSubMesh(kStripes);
  b.Box({0, rr + 0.65f, -hz + 0.3f}, {w, 0.7f, 0.6f});
  b.SetSubMesh(kFixed);
  b.SetColor(kRubber);
  int sides = coarse ? 6 : 10;
  for (float side : {-1.0f, 1.0f}) {
    Wheel(b, {side * (hw - 0.12f), rf, hz - 0.4f}, rf, 0.24f, sides);
    Wheel(b, {side * (hw - 0.12f), rr, -hz + 0.45f}, rr, 0.22f, sides);
  }
  b.SetColor(kSteelDark);
  float deck = rr + 0.65f, front = hz - 0.5f;
  for (float side : {-1.0f, 1.0f}) {
    float x = side * (hw - 0.08f);
    b.Beam({x, deck, -0.55f}, {x, h, -0.55f}, 0.07f);
    b.Beam({x, deck, front}, {x, h, 0.3f}, 0.07f);
  }
  if (coarse) {
    b.Box({0, h, -0.12f}, {w - 0.1f, 0.06f, 0.9f});
  } else {
    for (float x : {-0.3f, 0.0f, 0.3f}) b.Box({x * w, h, -0.12f}, {0.06f, 0.06f, 0.9f});
    for (float z : {-0.55f, 0.3f}) b.Box({0, h, z}, {w - 0.1f, 0.07f, 0.07f});
    b.SetColor(kRubber);
    b.Box({0, deck + 0.12f, -0.2f}, {0.5f, 0.2f, 0.5f});
    b.Box({0, deck + 0.45f, -0.45f}, {0.5f, 0.5f, 0.12f});
    b.SetColor(kSteel);
    b.Beam({0, deck + 0.05f, 0.45f}, {0, deck + 0.5f, 0.28f}, 0.05f);
    b.Box({0, deck + 0.52f, 0.27f}, {0.3f, 0.04f, 0.3f});
    b.SetColor(Color::Hex(0xff8a1f));
    b.Box({0, h + 0.1f, -0.45f}, {0.14f, 0.14f, 0.14f});
  }
  return b.Build();
}

// forklift_mast: {"height": 2.6, "width": 0.9, "detail": 0}; the upright the forks ride up and
// down, its foot centred on the origin. One slot, vertex coloured; the forks' carriage runs up
// its front face at z = 0.09.
Result<MeshData> ForkliftMast(const Json& p) {
  ParamReader in(p);
  float h = in.Number("height", 2.6f, 0.8f, 8.0f), w = in.Number("width", 0.9f, 0.4f, 3.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  MeshBuilder b;
  b.SetColor(kSteelDark);
  for (float side : {-1.0f, 1.0f}) b.Box({side * (w * 0.5f - 0.07f), h * 0.5f, 0}, {0.14f, h, 0.18f});
  for (float y : {0.15f, h * 0.55f, h - 0.08f}) b.Box({0, y, 0}, {w - 0.28f, 0.12f, 0.14f});
  if (!coarse) {
    b.SetColor(kSteelLight);
    b.Cylinder({0, 0.2f, -0.02f}, 0.06f, h * 0.8f, 8);
    b.SetColor(kSteel);
    for (float side : {-1.0f, 1.0f}) b.Box({side * 0.18f, h * 0.55f, 0.03f}, {0.04f, h * 0.8f, 0.04f});
  }
  return b.Build();
}

// forklift_forks: {"length": 1.1, "width": 0.8, "detail": 0}; the carriage plate with two tines
// reaching along +z, the plate's bottom centred on the origin and the tines' undersides on y = 0.
// One slot, vertex coloured.
Result<MeshData> ForkliftForks(const Json& p) {
  ParamReader in(p);
  float len = in.Number("length", 1.1f, 0.3f, 4.0f), w = in.Number("width", 0.8f, 0.3f, 3.0f);
  bool coarse = in.Whole("detail", 0, 0, 1) == 1;
  if (!in.Finish()) return Refuse(in);
  MeshBuilder b;
  b.SetColor(kSteel);
  b.Box({0, 0.4f, 0.04f}, {w, 0.5f, 0.08f});
  b.SetColor(kSteelDark);
  for (float side : {-1.0f, 1.0f}) {
    float x = side * (w * 0.5f - 0.12f);
    b.Box({x, 0.35f, 0.1f}, {0.1f, 0.7f, 0.06f});
    b.Box({x, 0.03f, 0.13f + len * 0.5f}, {0.1f, 0.06f, len});
  }
  // The load backrest above the plate: bars near, a plain board far off.
  b.SetColor(kSteel);
  if (coarse) {
    b.Box({0, 0.97f, 0.04f}, {w, 0.62f, 0.05f});
    return b.Build();
  }
  for (float x : {-w * 0.25f, 0.0f, w * 0.25f}) b.Box({x, 0.95f, 0.04f}, {0.05f, 0.6f, 0.05f});
  b.Box({0, 1.25f, 0.04f}, {w, 0.06f, 0.06f});
  return b.Build();
}

}  // namespace

void RegisterMachineMeshes() {
  auto add = [](const char* name, MeshGenerator gen, float standInBelowPixels) {
    MeshLibrary::Register(name, std::move(gen));
    MeshLibrary::RegisterLowerDetail(name, standInBelowPixels, {{"detail", 1}});
  };
  add("locomotive", Locomotive, 60);
  add("train_wagon", TrainWagon, 60);
  add("rails", Rails, 60);
  add("cable_car", CableCar, 48);
  add("cable_pylon", CablePylon, 60);
  add("gantry_frame", GantryFrame, 60);
  add("gantry_trolley", GantryTrolley, 24);
  add("gantry_spreader", GantrySpreader, 32);
  add("bascule_leaf", BasculeLeaf, 60);
  add("bascule_tower", BasculeTower, 48);
  add("forklift_body", ForkliftBody, 32);
  add("forklift_mast", ForkliftMast, 24);
  add("forklift_forks", ForkliftForks, 16);
  // A rope is thin at any distance; it has no simpler stand-in.
  MeshLibrary::Register("cable", Cable);
}

}  // namespace zx::content
