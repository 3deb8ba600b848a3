// Course pieces and props. Sizes are metres; the travel direction is +x, the camera looks from -z.
#include <cmath>

#include "content/mesh_builder.h"
#include "content/meshes/meshes.h"
#include "content/params.h"

namespace zx::content {

namespace {

using Json = nlohmann::json;
constexpr float kTau = 2.0f * mathf::kPi;

Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// box: {"size": [x, y, z], "topSlot": false} centred; with topSlot the top face is slot 1.
MeshData Box(const Json& p) {
  MeshBuilder b;
  Vector3 s = Vec(p, "size", Vector3::One());
  Vector3 h = s * 0.5f;
  if (!(p.is_object() && p.value("topSlot", false))) {
    b.Box({}, s);
    return b.Build();
  }
  b.Box({0, -0.01f, 0}, {s.x, s.y - 0.02f, s.z});
  b.SetSubMesh(1);
  b.Quad({-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, 0}, {h.x, 1});
  return b.Build();
}

// wedge: {"size": [length, height, width]} rising along +x, bottom centre at the origin; the
// slope is slot 1 with u along the slope in metres and v across 0..1.
MeshData Wedge(const Json& p) {
  Vector3 s = Vec(p, "size", {6, 2, 4});
  float hx = s.x * 0.5f, hz = s.z * 0.5f;
  MeshBuilder b;
  Vector3 a0{-hx, 0, -hz}, a1{-hx, 0, hz}, t0{hx, s.y, -hz}, t1{hx, s.y, hz}, e0{hx, 0, -hz}, e1{hx, 0, hz};
  b.Triangle(a0, t0, e0);
  b.Triangle(a1, e1, t1);
  b.Quad(e0, t0, t1, e1);
  b.Quad(a1, a0, e0, e1);
  b.SetSubMesh(1);
  float len = std::sqrt(s.x * s.x + s.y * s.y);
  b.Quad(a0, a1, t1, t0, {0, 0}, {len, 1});
  return b.Build();
}

// cylinder: {"radius": 0.5, "height": 1, "sides": 16} standing on the origin.
MeshData Cylinder(const Json& p) {
  MeshBuilder b;
  b.Cylinder({}, Num(p, "radius", 0.5f), Num(p, "height", 1.0f), std::clamp(Int(p, "sides", 16), 3, 64));
  return b.Build();
}

// loop: {"radius": 6, "width": 4, "thickness": 0.4, "segments": 40, "offset": 4.8}; a full
// turn in the x-y plane whose lowest inner point is the origin; the track shifts by offset along
// z over the turn so the exit passes beside the entry. The inner (driving) surface is slot 1.
MeshData Loop(const Json& p) {
  float r = Num(p, "radius", 6.0f), w = Num(p, "width", 4.0f), t = Num(p, "thickness", 0.4f);
  int n = std::clamp(Int(p, "segments", 40), 8, 128);
  float offset = Num(p, "offset", w * 1.2f);
  MeshBuilder b;
  auto at = [&](int i, float radius, float side) {
    float th = -mathf::kPi * 0.5f + kTau * static_cast<float>(i) / static_cast<float>(n);
    float z = offset * static_cast<float>(i) / static_cast<float>(n) + side * w * 0.5f;
    return Vector3{radius * std::cos(th), r + radius * std::sin(th), z};
  };
  for (int i = 0; i < n; ++i) {
    float arc = r * kTau / static_cast<float>(n);
    b.SetSubMesh(1);
    b.Quad(at(i, r, -1), at(i + 1, r, -1), at(i + 1, r, 1), at(i, r, 1), {static_cast<float>(i) * arc, 0},
           {static_cast<float>(i + 1) * arc, 1});
    b.SetSubMesh(0);
    b.Quad(at(i, r + t, 1), at(i + 1, r + t, 1), at(i + 1, r + t, -1), at(i, r + t, -1));
    b.Quad(at(i, r, -1), at(i, r + t, -1), at(i + 1, r + t, -1), at(i + 1, r, -1));
    b.Quad(at(i + 1, r, 1), at(i + 1, r + t, 1), at(i, r + t, 1), at(i, r, 1));
  }
  return b.Build();
}

// quarter_pipe: {"radius": 4, "width": 4, "thickness": 0.5, "segments": 12}; the curve starts
// flat at the origin and turns up to vertical at x = radius. Slot 1 is the riding surface.
MeshData QuarterPipe(const Json& p) {
  float r = Num(p, "radius", 4.0f), w = Num(p, "width", 4.0f) * 0.5f, t = Num(p, "thickness", 0.5f);
  int n = std::clamp(Int(p, "segments", 12), 2, 64);
  MeshBuilder b;
  auto curve = [&](int i) {
    float a = 0.5f * mathf::kPi * static_cast<float>(i) / static_cast<float>(n);
    return Vector2{r * std::sin(a), r - r * std::cos(a)};
  };
  float back = r + t;
  for (int i = 0; i < n; ++i) {
    Vector2 c0 = curve(i), c1 = curve(i + 1);
    b.SetSubMesh(1);
    b.Quad({c0.x, c0.y, -w}, {c0.x, c0.y, w}, {c1.x, c1.y, w}, {c1.x, c1.y, -w}, {c0.x, 0}, {c1.x, 1});
    b.SetSubMesh(0);
    b.Quad({c0.x, 0, -w}, {c0.x, c0.y, -w}, {c1.x, c1.y, -w}, {c1.x, 0, -w});
    b.Quad({c1.x, 0, w}, {c1.x, c1.y, w}, {c0.x, c0.y, w}, {c0.x, 0, w});
  }
  b.Box({r + t * 0.5f, r * 0.5f, 0}, {t, r, w * 2});
  b.Quad({0, 0, w}, {0, 0, -w}, {back, 0, -w}, {back, 0, w});
  return b.Build();
}

// stairs: {"steps": 5, "stepHeight": 0.3, "stepDepth": 0.6, "width": 4} rising along +x.
MeshData Stairs(const Json& p) {
  int n = std::clamp(Int(p, "steps", 5), 1, 64);
  float h = Num(p, "stepHeight", 0.3f), d = Num(p, "stepDepth", 0.6f), w = Num(p, "width", 4.0f);
  MeshBuilder b;
  for (int i = 0; i < n; ++i) {
    float top = h * static_cast<float>(i + 1);
    b.SetColor(i % 2 ? Color::White() : Color(0.9f, 0.9f, 0.9f));
    b.Box({d * (static_cast<float>(i) + 0.5f), top * 0.5f, 0}, {d, top, w});
  }
  return b.Build();
}

// container: {"size": [6.1, 2.6, 2.44], "ribs": 24}; corrugated walls, bottom centre at the
// origin, white so the material colour shows; ridges are shaded darker.
MeshData Container(const Json& p) {
  Vector3 s = Vec(p, "size", {6.1f, 2.6f, 2.44f});
  int ribs = std::clamp(Int(p, "ribs", 24), 2, 200);
  float hx = s.x * 0.5f, hz = s.z * 0.5f, depth = 0.06f;
  MeshBuilder b;
  b.SetColor(Shade(Color::White(), 0.85f));
  b.Box({0, s.y * 0.5f, 0}, {s.x - 0.02f, s.y - 0.02f, s.z - 2 * depth});
  float step = s.x / static_cast<float>(ribs);
  for (int i = 0; i < ribs; ++i) {
    float x0 = -hx + step * static_cast<float>(i);
    b.SetColor(Color::White());
    // The ribs' backs lie on the wall and their ends are a few centimetres: neither is drawn.
    constexpr unsigned kSides = MeshBuilder::kFaceMinusX | MeshBuilder::kFacePlusX;
    b.BoxFaces({x0 + step * 0.3f, s.y * 0.5f, -hz + depth * 0.5f}, {step * 0.5f, s.y - 0.2f, depth},
               MeshBuilder::kFaceMinusZ | kSides);
    b.BoxFaces({x0 + step * 0.3f, s.y * 0.5f, hz - depth * 0.5f}, {step * 0.5f, s.y - 0.2f, depth},
               MeshBuilder::kFacePlusZ | kSides);
  }
  b.SetColor(Shade(Color::White(), 0.7f));
  b.Box({0, s.y - 0.05f, 0}, {s.x, 0.1f, s.z});
  b.Box({0, 0.05f, 0}, {s.x, 0.1f, s.z});
  for (float x : {-hx + 0.08f, hx - 0.08f}) {
    for (float z : {-hz + 0.08f, hz - 0.08f}) b.Box({x, s.y * 0.5f, z}, {0.16f, s.y, 0.16f});
  }
  b.SetColor(Shade(Color::White(), 0.55f));
  for (int i = 0; i < 4; ++i) {
    float z = -hz * 0.75f + static_cast<float>(i) * hz * 0.5f;
    b.Box({hx - 0.025f, s.y * 0.5f, z}, {0.05f, s.y - 0.3f, 0.05f});
  }
  return b.Build();
}

// barrel: {"radius": 0.3, "height": 0.9}; slot 0 the drum, slot 1 the band (white, or the
// hazard sign texture), slot 2 the lids. Stands on the origin.
MeshData Barrel(const Json& p) {
  float r = Num(p, "radius", 0.3f), h = Num(p, "height", 0.9f);
  MeshBuilder b;
  b.Lathe({{r * 0.96f, 0}, {r, h * 0.08f}, {r, h * 0.36f}}, 16);
  b.Lathe({{r, h * 0.64f}, {r, h * 0.92f}, {r * 0.96f, h}}, 16);
  b.SetSubMesh(1);
  b.Lathe({{r * 1.01f, h * 0.36f}, {r * 1.01f, h * 0.64f}}, 16);
  b.SetSubMesh(2);
  b.Lathe({{0, 0}, {r * 0.96f, 0}}, 16, false);
  b.Lathe({{r * 0.96f, h}, {0, h}}, 16, false);
  return b.Build();
}

// cone: {"height": 0.75, "detail": 0}; a traffic cone, orange with a white band, on a square
// foot. Detail 1 is six-sided.
MeshData TrafficCone(const Json& p) {
  float h = Num(p, "height", 0.75f);
  int sides = Int(p, "detail", 0) == 1 ? 6 : 12;
  MeshBuilder b;
  Color orange = Color::Hex(0xff6a13);
  b.SetColor(orange);
  b.Box({0, 0.02f, 0}, {h * 0.55f, 0.04f, h * 0.55f});
  b.Lathe({{h * 0.2f, 0.04f}, {h * 0.14f, h * 0.4f}}, sides);
  b.SetColor(Color::White());
  b.Lathe({{h * 0.14f, h * 0.4f}, {h * 0.1f, h * 0.62f}}, sides);
  b.SetColor(orange);
  b.Lathe({{h * 0.1f, h * 0.62f}, {h * 0.03f, h}, {0, h}}, sides);
  return b.Build();
}

// coin: {"radius": 0.5, "thickness": 0.12, "detail": 0}; a gold disc facing -z with a raised
// rim, centred. Detail 1 is a flat disc of ten sides with the emblem, 2 a plain hexagonal one:
// a course carries dozens of coins, most of them a few pixels across far down the course.
MeshData Coin(const Json& p) {
  float r = Num(p, "radius", 0.5f), t = Num(p, "thickness", 0.12f) * 0.5f;
  int detail = Int(p, "detail", 0);
  MeshBuilder b;
  b.SetColor(Color::Hex(0xffc93c));
  b.SetPlacement({}, Quaternion::Euler(-90, 0, 0));
  // A polygon of the circle's area, so a far coin looks as big and bright as a near one.
  auto flat = [&](int sides) {
    float s = static_cast<float>(sides), rr = r * std::sqrt(mathf::kPi / (0.5f * s * std::sin(2 * mathf::kPi / s)));
    b.Lathe({{0, -t}, {rr, -t}, {rr, t}, {0, t}}, sides, false);
  };
  if (detail >= 2) {
    flat(6);
    return b.Build();
  }
  if (detail == 1) {
    flat(10);
  } else {
    b.Lathe({{0, -t * 0.6f}, {r * 0.78f, -t * 0.6f}, {r, -t}, {r, t}, {r * 0.78f, t * 0.6f}, {0, t * 0.6f}}, 14, false);
  }
  b.SetColor(Color::Hex(0xe0a020));
  b.Box({0, 0, 0}, {r * 0.5f, r * 0.5f, t * 1.5f});
  return b.Build();
}

// spikes: {"length": 3, "width": 0.6, "count": 10, "height": 0.35, "detail": 0}; a plate of
// steel points along x. Detail 1 has one row of half as many three-sided points.
MeshData Spikes(const Json& p) {
  float len = Num(p, "length", 3.0f), w = Num(p, "width", 0.6f), h = Num(p, "height", 0.35f);
  int n = std::clamp(Int(p, "count", 10), 1, 200);
  bool coarse = Int(p, "detail", 0) == 1;
  MeshBuilder b;
  b.SetColor(Shade(Color::White(), 0.6f));
  b.Box({0, 0.03f, 0}, {len, 0.06f, w});
  b.SetColor(Color::White());
  if (coarse) n = std::max(1, n / 2);
  float step = len / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    float x = -len * 0.5f + step * (static_cast<float>(i) + 0.5f);
    if (coarse) {
      b.Cone({x, 0.06f, 0}, std::min(step, w) * 0.45f, h, 3);
      continue;
    }
    for (float z : {-w * 0.25f, w * 0.25f}) b.Cone({x, 0.06f, z}, std::min(step, w * 0.5f) * 0.45f, h, 4);
  }
  return b.Build();
}

void WheelDisc(MeshBuilder& b, const Vector3& c, float r, float w) {
  b.SetPlacement(c, Quaternion::Euler(0, 0, 90));
  b.Cylinder({0, -w * 0.5f, 0}, r, w, 12);
  b.ResetPlacement();
}

// wagon: {"size": [2.4, 1.2, 1.6]}; an ore wagon with a tapered tub on four wheels.
MeshData Wagon(const Json& p) {
  Vector3 s = Vec(p, "size", {2.4f, 1.2f, 1.6f});
  float hx = s.x * 0.5f, hz = s.z * 0.5f, base = s.y * 0.35f;
  MeshBuilder b;
  std::vector<Vector2> tub{{base, -hz * 0.8f}, {s.y, -hz}, {s.y, hz}, {base, hz * 0.8f}};
  b.Extrude(tub, -hx, hx);
  b.SetSubMesh(1);
  b.SetColor(Shade(Color::White(), 0.35f));
  b.Box({0, base * 0.6f, 0}, {s.x * 0.9f, 0.12f, s.z * 0.6f});
  for (float x : {-hx * 0.6f, hx * 0.6f}) {
    for (float z : {-hz * 0.7f, hz * 0.7f}) WheelDisc(b, {x, base * 0.5f, z}, base * 0.5f, 0.12f);
  }
  return b.Build();
}

// train_car: {"length": 14, "height": 3.2, "width": 2.8}; slot 0 the painted body, slot 1
// dark trim and bogies, slot 2 windows. Bottom centre at the origin.
MeshData TrainCar(const Json& p) {
  float len = Num(p, "length", 14.0f), h = Num(p, "height", 3.2f), w = Num(p, "width", 2.8f);
  float floorY = 0.9f, hx = len * 0.5f, hz = w * 0.5f;
  MeshBuilder b;
  b.Box({0, floorY + (h - floorY) * 0.5f, 0}, {len, h - floorY, w});
  b.SetSubMesh(1);
  b.SetColor(Shade(Color::White(), 0.3f));
  b.Box({0, h + 0.1f, 0}, {len - 0.4f, 0.2f, w - 0.3f});
  b.Box({0, floorY - 0.1f, 0}, {len, 0.2f, w - 0.1f});
  for (float x : {-hx + 2.2f, hx - 2.2f}) {
    b.Box({x, 0.55f, 0}, {2.6f, 0.35f, w - 0.5f});
    for (float dx : {-0.8f, 0.8f}) {
      for (float z : {-hz + 0.35f, hz - 0.35f}) WheelDisc(b, {x + dx, 0.45f, z}, 0.45f, 0.15f);
    }
  }
  b.SetSubMesh(2);
  b.SetColor(Color::White());
  int windows = std::max(1, static_cast<int>(len / 2.2f));
  for (int i = 0; i < windows; ++i) {
    float x = -hx + len * (static_cast<float>(i) + 0.5f) / static_cast<float>(windows);
    for (float z : {-hz - 0.01f, hz + 0.01f}) b.Box({x, floorY + (h - floorY) * 0.62f, z}, {1.3f, 0.9f, 0.02f});
  }
  return b.Build();
}

// A square lattice between two points: four posts along the axis with zigzag braces.
void Lattice(MeshBuilder& b, float length, float width, bool vertical) {
  float post = width * 0.08f, hw = width * 0.5f - post * 0.5f;
  int bays = std::max(1, static_cast<int>(length / width));
  auto place = [&](float along, float u, float v) { return vertical ? Vector3{u, along, v} : Vector3{along, u, v}; };
  for (float u : {-hw, hw}) {
    for (float v : {-hw, hw}) {
      Vector3 size = vertical ? Vector3{post, length, post} : Vector3{length, post, post};
      b.Box(place(length * 0.5f, u, v), size);
    }
  }
  float bay = length / static_cast<float>(bays);
  for (int i = 0; i < bays; ++i) {
    float along = bay * (static_cast<float>(i) + 0.5f);
    float lean = std::atan2(bay, width) * mathf::kRad2Deg * (i % 2 ? 1.0f : -1.0f);
    float diag = std::sqrt(bay * bay + width * width) * 0.95f;
    for (float side : {-hw, hw}) {
      Quaternion q = vertical ? Quaternion::Euler(0, 0, lean) : Quaternion::Euler(0, 0, lean + 90);
      b.SetPlacement(place(along, 0, side), q);
      b.Box({}, {post * 0.7f, diag, post * 0.7f});
      b.SetPlacement(place(along, side, 0), vertical ? Quaternion::Euler(lean, 0, 0) : Quaternion::Euler(lean, 0, 90));
      b.Box({}, {post * 0.7f, diag, post * 0.7f});
    }
    b.ResetPlacement();
  }
}

// crane_tower: {"height": 20, "width": 1.6}; crane_boom: {"length": 18, "width": 1.2};
// crane_hook: {"size": 0.8}. The tower stands on the origin, the boom runs along +x from it.
MeshData CraneTower(const Json& p) {
  MeshBuilder b;
  Lattice(b, Num(p, "height", 20.0f), Num(p, "width", 1.6f), true);
  return b.Build();
}

MeshData CraneBoom(const Json& p) {
  MeshBuilder b;
  float len = Num(p, "length", 18.0f), w = Num(p, "width", 1.2f);
  Lattice(b, len, w, false);
  b.SetSubMesh(1);
  b.Box({-2.0f, 0, 0}, {2.5f, w * 1.3f, w * 1.3f});
  return b.Build();
}

MeshData CraneHook(const Json& p) {
  float s = Num(p, "size", 0.8f);
  MeshBuilder b;
  b.Box({0, s * 0.5f, 0}, {s, s * 0.6f, s * 0.5f});
  b.SetSubMesh(1);
  b.SetPlacement({0, s * 0.05f, 0}, Quaternion::Euler(-90, 0, 0));
  for (int i = 0; i < 7; ++i) {
    float a = -0.3f * mathf::kPi + static_cast<float>(i) * 0.2f * mathf::kPi;
    b.Box({std::cos(a) * s * 0.3f, 0, std::sin(a) * s * 0.3f - s * 0.3f}, {s * 0.12f, s * 0.15f, s * 0.12f});
  }
  return b.Build();
}

// finish_arch: {"width": 8, "height": 5}; posts are slot 0, the banner (chequered) slot 1.
MeshData FinishArch(const Json& p) {
  float w = Num(p, "width", 8.0f), h = Num(p, "height", 5.0f);
  MeshBuilder b;
  for (float z : {-w * 0.5f, w * 0.5f}) b.Box({0, h * 0.5f, z}, {0.4f, h, 0.4f});
  b.SetSubMesh(1);
  b.Quad({-0.2f, h - 1.2f, -w * 0.5f}, {-0.2f, h, -w * 0.5f}, {-0.2f, h, w * 0.5f}, {-0.2f, h - 1.2f, w * 0.5f},
         {0, 0}, {w / 1.2f, 1});
  b.Quad({0.2f, h - 1.2f, w * 0.5f}, {0.2f, h, w * 0.5f}, {0.2f, h, -w * 0.5f}, {0.2f, h - 1.2f, -w * 0.5f}, {0, 0},
         {w / 1.2f, 1});
  b.SetSubMesh(0);
  b.Box({0, h - 0.6f, 0}, {0.3f, 1.25f, w});
  return b.Build();
}

// flag: {"height": 3}; a pole with a pennant (slot 1) pointing along +x.
MeshData Flag(const Json& p) {
  float h = Num(p, "height", 3.0f);
  MeshBuilder b;
  b.Cylinder({}, 0.05f, h, 6);
  b.SetSubMesh(1);
  b.Triangle({0, h, 0}, {1.1f, h - 0.35f, 0}, {0, h - 0.7f, 0});
  b.Triangle({0, h, 0}, {0, h - 0.7f, 0}, {1.1f, h - 0.35f, 0});
  return b.Build();
}

}  // namespace

void RegisterPropMeshes() {
  MeshLibrary::Register("box", [](const Json& p) -> Result<MeshData> { return Box(p); });
  MeshLibrary::Register("wedge", [](const Json& p) -> Result<MeshData> { return Wedge(p); });
  MeshLibrary::Register("ramp", [](const Json& p) -> Result<MeshData> { return Wedge(p); });
  MeshLibrary::Register("cylinder", [](const Json& p) -> Result<MeshData> { return Cylinder(p); });
  MeshLibrary::Register("loop", [](const Json& p) -> Result<MeshData> { return Loop(p); });
  MeshLibrary::Register("quarter_pipe", [](const Json& p) -> Result<MeshData> { return QuarterPipe(p); });
  MeshLibrary::Register("stairs", [](const Json& p) -> Result<MeshData> { return Stairs(p); });
  MeshLibrary::Register("container", [](const Json& p) -> Result<MeshData> { return Container(p); });
  MeshLibrary::Register("barrel", [](const Json& p) -> Result<MeshData> { return Barrel(p); });
  MeshLibrary::Register("cone", [](const Json& p) -> Result<MeshData> { return TrafficCone(p); });
  MeshLibrary::Register("coin", [](const Json& p) -> Result<MeshData> { return Coin(p); });
  // Sizes are of the bounds' diagonal: a coin is about 0.7 of it across.
  MeshLibrary::RegisterLowerDetail("coin", 48, {{"detail", 1}});
  MeshLibrary::RegisterLowerDetail("coin", 16, {{"detail", 2}});
  MeshLibrary::Register("spikes", [](const Json& p) -> Result<MeshData> { return Spikes(p); });
  // A course sets out cones and spike strips by the row; far off they are a few pixels.
  MeshLibrary::RegisterLowerDetail("cone", 12, {{"detail", 1}});
  MeshLibrary::RegisterLowerDetail("spikes", 24, {{"detail", 1}});
  MeshLibrary::Register("wagon", [](const Json& p) -> Result<MeshData> { return Wagon(p); });
  MeshLibrary::Register("train_car", [](const Json& p) -> Result<MeshData> { return TrainCar(p); });
  MeshLibrary::Register("crane_tower", [](const Json& p) -> Result<MeshData> { return CraneTower(p); });
  MeshLibrary::Register("crane_boom", [](const Json& p) -> Result<MeshData> { return CraneBoom(p); });
  MeshLibrary::Register("crane_hook", [](const Json& p) -> Result<MeshData> { return CraneHook(p); });
  MeshLibrary::Register("finish_arch", [](const Json& p) -> Result<MeshData> { return FinishArch(p); });
  MeshLibrary::Register("flag", [](const Json& p) -> Result<MeshData> { return Flag(p); });
}

}  // namespace zx::content
