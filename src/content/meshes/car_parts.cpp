// The parts a car can be fitted with: engines, exhaust pipes, wheels, tyres with their spikes
// and chains, suspensions and the frames under the body. Each step up must read as bigger at a
// glance, in a garage close-up and at the size of a car in a level.
#include <cmath>

#include "content/mesh_builder.h"
#include "content/meshes/cars.h"
#include "content/meshes/meshes.h"
#include "content/params.h"

namespace zx::content {

namespace {

using Json = nlohmann::json;
constexpr float kTau = 2.0f * mathf::kPi;

Color Grey(float v) { return {v, v, v, 1}; }

// Wheel parts lie with their axle along x, centred on the origin.
Quaternion Axle() { return Quaternion::Euler(0, 0, -90); }
// Turned `turns` of a full circle about the axle.
Quaternion AroundAxle(float turns) { return Axle() * Quaternion::Euler(0, -turns * 360.0f, 0); }

// wheel: {"size": 0|1|2, "tyre": "plain"|"saw"|"spikes"|"chains", "radius": r, "width": w};
// a whole wheel in one mesh, axle along x, centred. Slots: 0 rubber, 1 rim, 2 studs and chains.
Result<MeshData> Wheel(const Json& p) {
  int size = std::clamp(Int(p, "size", 0), 0, 2);
  float r = Num(p, "radius", WheelRadius(size)), w = Num(p, "width", WheelWidth(size));
  std::string tyre = Str(p, "tyre", "plain");
  if (tyre != "plain" && tyre != "saw" && tyre != "spikes" && tyre != "chains") {
    return Result<MeshData>::Fail("unknown tyre '" + tyre + "'");
  }
  int sides = size == 2 ? 14 : 12;
  MeshBuilder b;
  b.SetPlacement({}, Axle());
  float hw = w * 0.5f, rim = r * (size == 2 ? 0.55f : 0.62f);
  b.SetColor(Grey(0.16f));
  b.Lathe({{rim, -hw}, {r, -hw * 0.75f}, {r, hw * 0.75f}, {rim, hw}}, sides, true);
  if (size == 2) {
    // Lugs flush with the tread: only their tops and their ends on the sidewalls show; the
    // faces towards the axle and along the tread stay inside the rubber or edge-on.
    unsigned lug = MeshBuilder::kFacePlusX | MeshBuilder::kFacePlusY | MeshBuilder::kFaceMinusY;
    b.SetColor(Grey(0.12f));
    for (int i = 0; i < sides; ++i) {
      b.SetPlacement({}, AroundAxle(static_cast<float>(i) / static_cast<float>(sides)));
      b.BoxFaces({r - 0.05f, 0, 0}, {0.1f, w * 0.9f, 0.12f}, lug);
    }
    b.SetPlacement({}, Axle());
  }
  b.SetSubMesh(1);
  b.SetColor(Color::White());
  // Two discs: the band between them would sit hidden inside the tyre.
  b.Lathe({{0, -hw * 0.8f}, {rim, -hw * 0.8f}}, sides, false);
  b.Lathe({{rim, hw * 0.8f}, {0, hw * 0.8f}}, sides, false);
  b.SetColor(Grey(0.55f));
  b.Box({0, 0, 0}, {rim * 0.45f, w * 0.85f, rim * 0.45f});
  b.SetSubMesh(2);
  b.SetColor(Grey(0.75f));
  int n = tyre == "chains" ? sides / 2 : sides;
  for (int i = 0; i < n && tyre != "plain"; ++i) {
    float turns = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    b.SetPlacement({}, AroundAxle(turns));
    if (tyre == "chains") {
      // A link's underside lies on the tread.
      b.BoxFaces({r + 0.01f, 0, 0}, {0.04f, w * 1.02f, 0.05f}, MeshBuilder::kAllFaces & ~MeshBuilder::kFaceMinusX);
    } else if (tyre == "spikes") {
      // Three-sided and open at the foot, which sits on the tread: a few pixels tall on screen.
      Quaternion spike = AroundAxle(turns) * Quaternion::Euler(0, 0, -90);
      for (float y : {-hw * 0.45f, hw * 0.45f}) {
        b.SetPlacement(spike * Vector3{y, r * 0.97f, 0}, spike);
        b.Lathe({{w * 0.12f, 0}, {0, r * 0.22f}}, 3, false);
      }
    } else {
      for (float y : {-hw - 0.01f, hw + 0.01f}) {
        b.Triangle({r * 0.8f, y, -0.08f}, {r * 1.18f, y, 0.0f}, {r * 0.8f, y, 0.08f});
        b.Triangle({r * 0.8f, y, 0.08f}, {r * 1.18f, y, 0.0f}, {r * 0.8f, y, -0.08f});
      }
    }
  }
  return b.Build();
}

// The cross-section of a tyre, in shares of its outer radius: where the bead meets the rim,
// the widest point of the sidewall and the edge of the tread, each as a radius and a half width.
struct TyreProfile {
  float beadR, beadX, shoulderR, shoulderX, treadR, treadX;
  int sides;
};

enum class TyreKind { kBasic, kMid, kMonster };

const TyreProfile& ProfileOf(TyreKind kind) {
  static const TyreProfile kProfiles[] = {
      {0.50f, 0.30f, 0.86f, 0.37f, 0.95f, 0.33f, 12},  // a narrow road tyre
      {0.52f, 0.40f, 0.84f, 0.52f, 0.94f, 0.47f, 14},  // wider, with tread bars
      {0.58f, 0.52f, 0.80f, 0.80f, 0.91f, 0.74f, 12},  // a fat, bulging monster tyre
  };
  return kProfiles[static_cast<int>(kind)];
}

bool ReadTyreKind(const std::string& name, TyreKind& kind) {
  if (name == "basic") kind = TyreKind::kBasic;
  else if (name == "mid") kind = TyreKind::kMid;
  else if (name == "monster") kind = TyreKind::kMonster;
  else return false;
  return true;
}

// tyre: {"kind": "basic"|"mid"|"monster", "radius": r, "detail": 0|1}; the rubber around a rim,
// axle along x. Slot 0 is what lies across the tread (blocks, bars, cross links): in rubber it
// reads as tread, in steel as snow chains. Slot 1 is the rubber itself. The bore stays open for
// the rim. Detail 1 is rounder by fewer sides and blocks, for a far car.
Result<MeshData> Tyre(const Json& p) {
  TyreKind kind;
  std::string name = Str(p, "kind", "basic");
  if (!ReadTyreKind(name, kind)) return Result<MeshData>::Fail("unknown tyre kind '" + name + "'");
  float r = Num(p, "radius", WheelRadius(0));
  TyreProfile t = ProfileOf(kind);
  if (Int(p, "detail", 0) > 0) t.sides = t.sides * 2 / 3;
  MeshBuilder b;
  b.SetSubMesh(1);
  b.SetPlacement({}, Axle());
  b.SetColor(Grey(0.8f));
  b.Lathe({{t.beadR * r, -t.beadX * r},
           {t.shoulderR * r, -t.shoulderX * r},
           {t.treadR * r, -t.treadX * r},
           {t.treadR * r, t.treadX * r},
           {t.shoulderR * r, t.shoulderX * r},
           {t.beadR * r, t.beadX * r}},
          t.sides, true);
  // Blocks stand on the tread: their tops make the round and their leading and trailing faces
  // the notches; the rest lies in the rubber or edge-on. A monster lug also shows its end on the
  // shoulder it starts from.
  unsigned block = MeshBuilder::kFacePlusX | MeshBuilder::kFacePlusZ | MeshBuilder::kFaceMinusZ;
  float depth = (1.0f - t.treadR) * r;
  int n = t.sides;
  for (int i = 0; i < n; ++i) {
    float turns = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    b.SetPlacement({}, AroundAxle(turns));
    float across = t.treadX * 2.0f * r;
    // The material alone colours slot 0: rubber, or the bright steel of chains.
    if (kind == TyreKind::kBasic) {
      b.SetSubMesh(0);
      b.SetColor(Color::White());
      b.BoxFaces({(t.treadR * r + r) * 0.5f, 0, 0}, {depth, across * 0.8f, 0.5f * kTau * r / static_cast<float>(n)}, block);
    } else if (kind == TyreKind::kMid) {
      b.SetSubMesh(0);
      b.SetColor(Color::White());
      b.BoxFaces({(t.treadR * r + r) * 0.5f, 0, 0}, {depth, across * 1.04f, 0.06f * r}, block);
    } else {
      // Big lugs from alternate shoulders, and a cross link between each pair.
      b.SetSubMesh(1);
      b.SetColor(Grey(0.6f));
      float side = i % 2 ? 1.0f : -1.0f;
      unsigned lug = block | (side > 0 ? MeshBuilder::kFacePlusY : MeshBuilder::kFaceMinusY);
      b.BoxFaces({(t.treadR * r + r) * 0.5f, side * across * 0.25f, 0}, {depth, across * 0.55f, 0.16f * r}, lug);
      if (i % 2) continue;
      b.SetSubMesh(0);
      b.SetColor(Color::White());
      b.SetPlacement({}, AroundAxle(turns + 0.5f / static_cast<float>(n)));
      b.BoxFaces({t.treadR * r + depth * 0.3f, 0, 0}, {depth * 0.6f, across * 1.08f, 0.05f * r}, block);
    }
  }
  return b.Build();
}

// tyre_studs: {"kind": "saw"|"spikes"|"studs"|"heavy_studs"|"monster_spikes", "radius": r,
// "detail": 0|1}; the steel that a tyre of that kind is fitted with: saw blades on the sidewalls
// of the basic tyre, heavy spikes on its tread, studs or heavy studs on the mid tyre, spikes on
// the monster tyre. One slot, steel; detail 1 has half of them for a far car.
Result<MeshData> TyreStuds(const Json& p) {
  std::string kind = Str(p, "kind", "spikes");
  float r = Num(p, "radius", WheelRadius(0));
  bool far = Int(p, "detail", 0) > 0;
  struct Fit {
    const char* name;
    TyreKind tyre;
    int count, rows;
    float height, foot;  // in shares of the radius
  };
  static const Fit kFits[] = {
      {"saw", TyreKind::kBasic, 12, 2, 0.2f, 0.16f},        {"spikes", TyreKind::kBasic, 12, 2, 0.24f, 0.09f},
      {"studs", TyreKind::kMid, 14, 2, 0.1f, 0.07f},        {"heavy_studs", TyreKind::kMid, 14, 3, 0.26f, 0.08f},
      {"monster_spikes", TyreKind::kMonster, 14, 3, 0.3f, 0.09f},
  };
  const Fit* fit = nullptr;
  for (const Fit& f : kFits) {
    if (kind == f.name) fit = &f;
  }
  if (!fit) return Result<MeshData>::Fail("unknown tyre studs '" + kind + "'");
  const TyreProfile& t = ProfileOf(fit->tyre);
  int count = far ? fit->count / 2 : fit->count;
  MeshBuilder b;
  b.SetColor(Grey(0.8f));
  for (int i = 0; i < count; ++i) {
    float turns = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    if (kind == "saw") {
      // Teeth on both sidewalls that stick out past the tread, leaning into the spin.
      // In the axle's frame x runs out from the axle, y along it and z round the wheel.
      b.SetPlacement({}, AroundAxle(turns));
      for (float y : {-t.shoulderX * r - 0.01f, t.shoulderX * r + 0.01f}) {
        Vector3 a{0.78f * r, y, -fit->foot * r}, tip{(1.0f + fit->height) * r, y, fit->foot * r * 0.4f},
            c{0.78f * r, y, fit->foot * r};
        b.Triangle(a, tip, c);
        b.Triangle(c, tip, a);
      }
      continue;
    }
    // Three-sided cones, open at the foot, which sits in the tread; a cone points along its own
    // y, turned to point out from the axle.
    for (int row = 0; row < fit->rows; ++row) {
      float across = fit->rows == 1 ? 0.0f : (static_cast<float>(row) / static_cast<float>(fit->rows - 1) - 0.5f);
      float stagger = row % 2 ? 0.5f / static_cast<float>(count) : 0.0f;
      Quaternion spoke = AroundAxle(turns + stagger) * Quaternion::Euler(0, 0, -90);
      b.SetPlacement(spoke * Vector3{across * t.treadX * 1.5f * r, t.treadR * r, 0}, spoke);
      b.Lathe({{fit->foot * r, 0}, {0, (fit->height + 1.0f - t.treadR) * r}}, 3, false);
    }
  }
  return b.Build();
}

// rim: {"size": 0|1|2, "radius": r}; the wheel inside the tyre, seen on both sides: 0 a small
// painted steel wheel, 1 a bigger chrome five-spoke, 2 a deep black dish with a bolted ring
// that stands proud of any tyre. r is the tyre's outer radius. Slots: 0 metal, 1 dark.
Result<MeshData> Rim(const Json& p) {
  int size = std::clamp(Int(p, "size", 0), 0, 2);
  float r = Num(p, "radius", WheelRadius(size));
  bool far = Int(p, "detail", 0) > 0;
  struct Shape {
    float radius, face;  // shares of r: the rim's radius and how far out its face sits
    int sides, bolts;
  };
  static const Shape kShapes[] = {{0.56f, 0.4f, 12, 4}, {0.66f, 0.55f, 12, 5}, {0.72f, 0.72f, 14, 10}};
  const Shape& s = kShapes[size];
  float rr = s.radius * r, f = s.face * r;
  int sides = far ? 8 : s.sides;
  MeshBuilder b;
  b.SetPlacement({}, Axle());
  for (float side : {-1.0f, 1.0f}) {
    // Profiles run outwards on the -x face and inwards on the +x face, so both face out.
    auto disc = [&](float outer, float inner, float at) {
      if (side < 0) {
        b.Lathe({{inner, -at}, {outer, -at}}, sides, false);
      } else {
        b.Lathe({{outer, at}, {inner, at}}, sides, false);
      }
    };
    b.SetSubMesh(0);
    if (size == 0) {
      b.SetColor(Grey(0.92f));
      disc(rr, 0, f);
      b.SetColor(Grey(0.7f));
      disc(0.2f * r, 0, f + 0.05f * r);
    } else if (size == 1) {
      b.SetColor(Grey(1.0f));
      disc(rr, rr * 0.8f, f);
      b.SetColor(Grey(0.85f));
      disc(0.14f * r, 0, f + 0.03f * r);
      b.SetSubMesh(1);
      b.SetColor(Grey(0.5f));
      disc(rr * 0.8f, 0, f - 0.03f * r);
    } else {
      b.SetColor(Grey(1.0f));
      disc(rr, rr * 0.78f, f);
      b.SetSubMesh(1);
      b.SetColor(Grey(0.35f));
      disc(rr * 0.78f, 0, f - 0.06f * r);
      // The dish's barrel, inside any tyre but the mid one.
      if (side < 0) {
        b.Lathe({{rr, -f}, {rr, -0.42f * r}}, sides, false);
      } else {
        b.Lathe({{rr, 0.42f * r}, {rr, f}}, sides, false);
      }
      b.SetSubMesh(0);
      b.SetColor(Grey(0.8f));
      disc(0.2f * r, 0, f - 0.02f * r);
    }
    // Spokes stand on the face with their top and their sides round the wheel; a bolt head is
    // only its top.
    unsigned head = side > 0 ? MeshBuilder::kFacePlusY : MeshBuilder::kFaceMinusY;
    unsigned spoke = head | MeshBuilder::kFacePlusZ | MeshBuilder::kFaceMinusZ;
    b.SetSubMesh(0);
    b.SetColor(Grey(size == 0 ? 0.55f : 0.95f));
    for (int i = 0; i < s.bolts && !(far && size != 1); ++i) {
      b.SetPlacement({}, AroundAxle(static_cast<float>(i) / static_cast<float>(s.bolts)));
      if (size == 1) {
        b.BoxFaces({0.34f * r, side * (f + 0.005f), 0}, {0.38f * r, 0.03f * r, 0.1f * r}, spoke);
      } else {
        float at = size == 0 ? 0.3f * r : 0.66f * r;
        b.BoxFaces({at, side * (f + 0.012f * r), 0}, {0.05f * r, 0.035f * r, 0.05f * r}, head);
      }
    }
    b.SetPlacement({}, Axle());
  }
  return b.Build();
}

// engine: {"level": 0..9, "detail": 0|1}; a V8 block that grows with the level: an air cleaner,
// two, a blower with a scoop and a belt, then velocity stacks, more and taller, on a bigger block.
// Slots: 0 block (paint), 1 chrome. Sits on the origin, front towards +z. Detail 1 turns the round
// parts with fewer sides for a far car.
Result<MeshData> Engine(const Json& p) {
  int level = std::clamp(Int(p, "level", 0), 0, 9);
  bool far = Int(p, "detail", 0) > 0;
  float grow = static_cast<float>(level);
  float bw = 0.46f + 0.02f * grow, bl = 0.62f + 0.02f * grow, bh = 0.24f + 0.012f * grow;
  MeshBuilder b;
  b.SetColor(Grey(0.3f));
  b.Box({0, bh * 0.5f, 0}, {bw, bh, bl});
  // Valve covers, chrome from level 2.
  b.SetSubMesh(level >= 2 ? 1 : 0);
  b.SetColor(level >= 2 ? Color::White() : Grey(0.85f));
  for (float side : {-1.0f, 1.0f}) {
    b.SetPlacement({side * bw * 0.33f, bh + 0.02f, 0}, Quaternion::Euler(0, 0, side * 20));
    b.Box({}, {0.16f, 0.08f, bl * 0.9f});
  }
  b.ResetPlacement();
  float top = bh + 0.06f;
  b.SetSubMesh(1);
  b.SetColor(Color::White());
  if (level >= 1 && level <= 3) {
    int cleaners = level == 3 ? 2 : 1;
    float radius = level == 1 ? 0.15f : (level == 2 ? 0.21f : 0.16f);
    float height = level == 1 ? 0.06f : 0.09f;
    for (int i = 0; i < cleaners; ++i) {
      float z = cleaners == 1 ? 0.0f : (i ? 0.17f : -0.17f);
      b.Cylinder({0, top, z}, radius, height, far ? 6 : 10);
    }
    top += height;
  }
  if (level >= 4) {
    // The blower, its belt drive at the front and the scoop on top.
    float h = 0.12f + 0.03f * static_cast<float>(level - 4), w = 0.24f + 0.02f * static_cast<float>(level - 4);
    b.SetSubMesh(0);
    b.SetColor(Grey(0.45f));
    b.Box({0, top + h * 0.5f, 0}, {w, h, bl * 0.62f});
    b.SetSubMesh(1);
    b.SetColor(Color::White());
    b.Box({0, top + h * 0.45f, bl * 0.31f + 0.03f}, {0.1f, h * 0.8f, 0.06f});
    b.SetColor(Grey(0.2f));
    b.Box({0, (top + h) * 0.5f, bl * 0.5f + 0.04f}, {0.06f, top + h * 0.5f, 0.03f});
    top += h;
    int scoops = level >= 7 ? 2 : 1;
    float sh = 0.08f + 0.015f * static_cast<float>(level - 4);
    b.SetColor(Color::White());
    for (int i = 0; i < scoops; ++i) {
      float z = scoops == 1 ? 0.0f : (i ? 0.12f : -0.12f);
      b.Box({0, top + sh * 0.5f, z}, {w * 0.9f, sh, 0.18f});
      b.SetColor(Grey(0.15f));
      b.BoxFaces({0, top + sh * 0.55f, z + 0.091f}, {w * 0.7f, sh * 0.6f, 0.01f}, MeshBuilder::kFacePlusZ);
      b.SetColor(Color::White());
    }
    top += sh;
  }
  if (level >= 6) {
    // Velocity stacks in two rows, flared at the mouth.
    int stacks = level >= 8 ? 8 : 4;
    float h = 0.12f + 0.05f * static_cast<float>(level - 6);
    for (int i = 0; i < stacks; ++i) {
      int pairs = stacks / 2;
      float z = (static_cast<float>(i / 2) / static_cast<float>(pairs - 1) - 0.5f) * 0.3f;
      Vector3 foot{i % 2 ? 0.07f : -0.07f, top - 0.02f, z};
      b.SetPlacement(foot);
      b.Lathe({{0.032f, 0}, {0.032f, h}, {0.05f, h + 0.03f}}, far ? 3 : 5, true);
    }
    b.ResetPlacement();
  }
  return b.Build();
}

// exhaust: {"level": 0..9}; pipes leaving backwards (-z) from the origin, more, wider and
// longer with the level. They step upwards as they multiply, so a car seen from the side shows
// every one. Slot 0 chrome tips, slot 1 dark pipes.
Result<MeshData> Exhaust(const Json& p) {
  int level = std::clamp(Int(p, "level", 0), 0, 9);
  int pipes = 1 + level / 3;
  float r = 0.035f + 0.006f * static_cast<float>(level), len = 0.35f + 0.04f * static_cast<float>(level);
  float flare = 1.15f + 0.04f * static_cast<float>(level);
  MeshBuilder b;
  for (int i = 0; i < pipes; ++i) {
    float fi = static_cast<float>(i);
    Vector3 at{(fi - static_cast<float>(pipes - 1) * 0.5f) * r * 1.4f, fi * r * 2.3f, -fi * 0.03f};
    b.SetPlacement(at, Quaternion::Euler(-90, 0, 0));
    b.SetSubMesh(1);
    b.SetColor(Grey(0.25f));
    b.Cylinder({0, 0, 0}, r * 0.8f, len, 6, false);
    b.SetSubMesh(0);
    b.SetColor(Color::White());
    b.Lathe({{r * 0.7f, len}, {r, len + 0.02f}, {r * flare, len + 0.12f}, {r * 0.9f, len + 0.12f}}, 6);
  }
  return b.Build();
}

// suspension: {"level": 0|1|2, "detail": 0|1}; a coil spring (slot 0) in a frame (slot 1),
// upright, about 0.45 m tall, centred on the origin at its foot: 0 a small coil, 1 a longer one
// between rods, 2 a heavy coil-over with a reservoir. Detail 1 has one coil for a far car.
Result<MeshData> Suspension(const Json& p) {
  int level = std::clamp(Int(p, "level", 0), 0, 2);
  float r = 0.08f + 0.03f * static_cast<float>(level), wire = 0.018f + 0.008f * static_cast<float>(level);
  float h = 0.45f + 0.1f * static_cast<float>(level);
  int coils = Int(p, "detail", 0) > 0 ? 1 : 2 + level;
  MeshBuilder b;
  b.SetColor(Color::White());
  // Ridged like a coil seen from the side, at a fraction of a real helix's triangles.
  std::vector<Vector2> profile;
  for (int i = 0; i <= coils * 2; ++i) {
    float y = h * 0.1f + h * 0.8f * static_cast<float>(i) / static_cast<float>(coils * 2);
    profile.push_back({i % 2 ? r + wire : r - wire, y});
  }
  b.Lathe(profile, 4, false);
  b.SetSubMesh(1);
  b.SetColor(Color::White());
  // Square seats, flat like the coil they hold.
  b.Cylinder({0, 0, 0}, r * 1.2f, h * 0.08f, 4, true, false);
  b.Cylinder({0, h * 0.92f, 0}, r * 1.2f, h * 0.08f, 4, true, false);
  if (level > 0) {
    for (float x : {-r * 1.6f, r * 1.6f}) b.Box({x, h * 0.5f, 0}, {wire * 1.5f, h, wire * 3});
  }
  if (level == 2) {
    b.Box({0, h + 0.02f, 0}, {r * 3.6f, 0.05f, wire * 4});
    b.Cylinder({r * 2.3f, h * 0.35f, 0}, r * 0.45f, h * 0.55f, 6);
  }
  return b.Build();
}

// car_frame: {"level": 0|1, "length": l, "width": w, "height": y}; the frame that shows under a
// body of that length and width whose underside is at y, on bigger tyres: 0 two rails with cross
// members, 1 a heavy tube frame with a skid plate and a push bar at the front. Origin on the
// ground between the axles, front towards +z. Slots: 0 dark frame, 1 painted tubes.
Result<MeshData> CarFrame(const Json& p) {
  int level = std::clamp(Int(p, "level", 0), 0, 1);
  float len = Num(p, "length", 4.4f), w = Num(p, "width", 1.9f), y = Num(p, "height", 0.35f);
  MeshBuilder b;
  b.SetColor(Grey(0.22f));
  float rail = level ? 0.16f : 0.1f, hz = len * 0.46f;
  for (float side : {-1.0f, 1.0f}) b.Box({side * w * 0.32f, y - rail * 0.5f, 0}, {0.09f, rail, hz * 2});
  for (float z : {-hz * 0.7f, 0.0f, hz * 0.7f}) b.Box({0, y - rail * 0.6f, z}, {w * 0.64f, 0.06f, 0.08f});
  if (level == 0) return b.Build();
  b.Box({0, y - rail - 0.03f, hz * 0.55f}, {w * 0.56f, 0.04f, len * 0.3f});
  b.SetSubMesh(1);
  b.SetColor(Color::White());
  float barZ = len * 0.5f + 0.14f;
  b.Beam({-w * 0.36f, y - 0.05f, barZ}, {w * 0.36f, y - 0.05f, barZ}, 0.07f);
  b.Beam({-w * 0.3f, y + 0.25f, barZ}, {w * 0.3f, y + 0.25f, barZ}, 0.07f);
  for (float side : {-1.0f, 1.0f}) {
    b.Beam({side * w * 0.3f, y - 0.05f, barZ}, {side * w * 0.3f, y + 0.25f, barZ}, 0.06f);
    b.Beam({side * w * 0.3f, y - 0.05f, barZ}, {side * w * 0.32f, y - rail * 0.5f, hz}, 0.06f);
    // Side steps between the wheels.
    b.Beam({side * (w * 0.5f + 0.04f), y - 0.08f, -hz * 0.35f}, {side * (w * 0.5f + 0.04f), y - 0.08f, hz * 0.35f}, 0.07f);
  }
  return b.Build();
}

}  // namespace

void RegisterCarPartMeshes() {
  MeshLibrary::Register("wheel", Wheel);
  MeshLibrary::Register("rim", Rim);
  MeshLibrary::Register("tyre", Tyre);
  MeshLibrary::Register("tyre_studs", TyreStuds);
  MeshLibrary::Register("engine", Engine);
  MeshLibrary::Register("exhaust", Exhaust);
  MeshLibrary::Register("suspension", Suspension);
  MeshLibrary::Register("car_frame", CarFrame);
  // A car in a level is a couple of hundred pixels long and a wheel some forty across: the
  // garage close-up's sides, studs, bolts and coils would be dots there.
  for (const char* part : {"tyre", "tyre_studs", "rim", "engine", "suspension"}) {
    MeshLibrary::RegisterLowerDetail(part, 64, {{"detail", 1}});
  }
}

}  // namespace zx::content
