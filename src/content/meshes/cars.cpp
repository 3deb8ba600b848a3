// Stylised car bodies and their parts: chunky, big wheels, short overhangs.
#include "content/meshes/cars.h"

#include <cmath>

#include "content/mesh_builder.h"
#include "content/meshes/meshes.h"
#include "content/params.h"

namespace zx::content {

namespace {

using Json = nlohmann::json;
constexpr float kTau = 2.0f * mathf::kPi;

// Body slots: 0 dark lower body and trim, 1 chrome, 2 glass, 3 lights (unlit, vertex coloured),
// 4 paint (the slot paint jobs replace).
enum Slot { kTrim = 0, kChrome = 1, kGlass = 2, kLights = 3, kPaint = 4 };

constexpr std::array<CarShape, 7> kShapes{{
    // name        len   wid   bot   sill  belt  nose  tail  cabR   cabF  roof  rIn   fIn   base  track wheel chrome spoil scoop
    {"muscle", 4.6f, 1.9f, 0.35f, 0.55f, 0.95f, 0.82f, 0.9f, -1.3f, 0.35f, 1.4f, 0.45f, 0.55f, 2.9f, 1.6f, 0.36f, true, false, true},
    {"pony", 4.3f, 1.85f, 0.33f, 0.52f, 0.9f, 0.78f, 0.88f, -1.1f, 0.45f, 1.36f, 0.55f, 0.5f, 2.7f, 1.56f, 0.35f, false, true, false},
    {"sports", 4.2f, 1.9f, 0.28f, 0.45f, 0.78f, 0.6f, 0.8f, -0.9f, 0.6f, 1.18f, 0.6f, 0.65f, 2.6f, 1.62f, 0.34f, false, true, false},
    {"coupe", 4.1f, 1.8f, 0.32f, 0.5f, 0.86f, 0.76f, 0.84f, -1.0f, 0.5f, 1.34f, 0.5f, 0.55f, 2.6f, 1.52f, 0.34f, true, false, false},
    {"bus", 6.6f, 2.3f, 0.9f, 1.3f, 1.9f, 1.7f, 1.9f, -3.2f, 1.7f, 3.1f, 0.05f, 0.2f, 4.0f, 1.9f, 0.8f, false, false, false},
    {"police", 4.6f, 1.9f, 0.34f, 0.55f, 0.92f, 0.8f, 0.9f, -1.2f, 0.4f, 1.42f, 0.45f, 0.5f, 2.8f, 1.6f, 0.36f, true, false, false},
    {"opponent", 4.3f, 1.85f, 0.32f, 0.52f, 0.88f, 0.76f, 0.86f, -1.0f, 0.45f, 1.32f, 0.5f, 0.55f, 2.7f, 1.56f, 0.35f, false, true, true},
}};

Color Grey(float v) { return {v, v, v, 1}; }

void BodyShell(MeshBuilder& b, const CarShape& s) {
  float hz = s.length * 0.5f, hw = s.width * 0.5f, bevel = s.length * 0.05f;
  b.SetSubMesh(kTrim);
  b.SetColor(Color::White());
  b.Extrude({{s.bottom, -hz + bevel}, {s.sill, -hz}, {s.sill, hz}, {s.bottom, hz - bevel * 1.5f}}, -hw, hw);
  b.SetSubMesh(kPaint);
  b.Extrude({{s.sill, -hz},
             {s.tailHeight, -hz + bevel * 0.4f},
             {s.belt, s.cabinRear - 0.2f},
             {s.belt, s.cabinFront + 0.1f},
             {s.noseHeight, hz - bevel * 0.6f},
             {s.sill, hz}},
            -hw, hw);
  float cw = hw * 0.86f;
  std::vector<Vector2> cabin{{s.belt, s.cabinRear},
                             {s.roof, s.cabinRear + s.roofRearInset},
                             {s.roof, s.cabinFront - s.roofFrontInset},
                             {s.belt, s.cabinFront}};
  b.Extrude(cabin, -cw, cw);

  // Glass: the cabin outline shrunk, just outside each face.
  b.SetSubMesh(kGlass);
  b.SetColor(Color::White());
  auto shrink = [&](const Vector2& v, float k) {
    Vector2 c{(s.belt + s.roof) * 0.5f, (s.cabinRear + s.cabinFront) * 0.5f};
    return c + (v - c) * k;
  };
  std::vector<Vector2> win;
  for (const Vector2& v : cabin) win.push_back(shrink(v, 0.86f));
  win[0].x = win[3].x = s.belt + 0.06f;
  for (float side : {-1.0f, 1.0f}) {
    float x = side * (cw + 0.01f);
    Vector3 p[4];
    for (int i = 0; i < 4; ++i) p[i] = {x, win[static_cast<size_t>(i)].x, win[static_cast<size_t>(i)].y};
    if (side > 0) {
      b.Quad(p[0], p[1], p[2], p[3]);
    } else {
      b.Quad(p[3], p[2], p[1], p[0]);
    }
  }
  auto slopeGlass = [&](const Vector2& lo, const Vector2& hi, bool front) {
    float in = cw * 0.88f, out = 0.012f * (front ? 1.0f : -1.0f);
    Vector3 a{-in, lo.x + 0.05f, lo.y + out}, bb{-in, hi.x - 0.04f, hi.y + out};
    Vector3 c{in, hi.x - 0.04f, hi.y + out}, d{in, lo.x + 0.05f, lo.y + out};
    if (front) {
      b.Quad(a, bb, c, d);
    } else {
      b.Quad(d, c, bb, a);
    }
  };
  slopeGlass(cabin[3], cabin[2], true);
  slopeGlass(cabin[0], cabin[1], false);

  // Bumpers, lights, extras.
  b.SetSubMesh(s.chromeBumpers ? kChrome : kTrim);
  b.SetColor(Color::White());
  b.Box({0, s.sill - 0.02f, hz + 0.06f}, {s.width * 1.02f, 0.16f, 0.14f});
  b.Box({0, s.sill - 0.02f, -hz - 0.06f}, {s.width * 1.02f, 0.16f, 0.14f});
  b.SetSubMesh(kLights);
  for (float side : {-1.0f, 1.0f}) {
    b.SetColor(Color::Hex(0xfff4c8));
    b.Box({side * hw * 0.7f, (s.sill + s.noseHeight) * 0.5f + 0.04f, hz + 0.005f}, {s.width * 0.2f, 0.12f, 0.04f});
    b.SetColor(Color::Hex(0xe02424));
    b.Box({side * hw * 0.72f, (s.sill + s.tailHeight) * 0.5f + 0.06f, -hz - 0.005f}, {s.width * 0.22f, 0.1f, 0.04f});
  }
  if (s.spoiler) {
    b.SetSubMesh(kTrim);
    b.Box({0, s.tailHeight + 0.22f, -hz + 0.2f}, {s.width * 0.92f, 0.05f, 0.32f});
    // The struts' ends are buried in the wing and the boot lid.
    unsigned strut = MeshBuilder::kAllFaces & ~(MeshBuilder::kFacePlusY | MeshBuilder::kFaceMinusY);
    for (float side : {-1.0f, 1.0f}) {
      b.BoxFaces({side * hw * 0.6f, s.tailHeight + 0.1f, -hz + 0.22f}, {0.06f, 0.22f, 0.12f}, strut);
    }
  }
  if (s.scoop) {
    b.SetSubMesh(kPaint);
    b.Box({0, s.belt + 0.02f, (s.cabinFront + hz) * 0.5f}, {s.width * 0.3f, 0.1f, 0.6f});
    b.SetSubMesh(kTrim);
    b.Box({0, s.belt + 0.04f, (s.cabinFront + hz) * 0.5f + 0.31f}, {s.width * 0.26f, 0.06f, 0.02f});
  }
}

void BusDetails(MeshBuilder& b, const CarShape& s) {
  float hz = s.length * 0.5f, hw = s.width * 0.5f;
  // Stripes and panes stand 5 mm off the body or the cabin: their faces towards it never show.
  auto outward = [](float side) {
    return MeshBuilder::kAllFaces & ~(side > 0 ? MeshBuilder::kFaceMinusX : MeshBuilder::kFacePlusX);
  };
  b.SetSubMesh(kTrim);
  b.SetColor(Grey(0.9f));
  for (float side : {-1.0f, 1.0f}) {
    b.BoxFaces({side * (hw + 0.005f), s.sill + 0.12f, 0}, {0.02f, 0.08f, s.length * 0.96f}, outward(side));
    b.BoxFaces({side * (hw * 0.86f + 0.005f), s.belt + 0.05f, (s.cabinRear + s.cabinFront) * 0.5f},
               {0.02f, 0.06f, s.cabinFront - s.cabinRear}, outward(side));
  }
  b.SetSubMesh(kGlass);
  b.SetColor(Color::White());
  int windows = 6;
  float z0 = s.cabinRear + 0.3f, z1 = s.cabinFront - 0.5f, step = (z1 - z0) / static_cast<float>(windows);
  for (int i = 0; i < windows; ++i) {
    float z = z0 + step * (static_cast<float>(i) + 0.5f);
    for (float side : {-1.0f, 1.0f}) {
      b.BoxFaces({side * (hw * 0.86f + 0.015f), (s.belt + s.roof) * 0.5f + 0.05f, z},
                 {0.02f, (s.roof - s.belt) * 0.55f, step * 0.8f}, outward(side));
    }
  }
  b.SetSubMesh(kLights);
  b.SetColor(Color::Hex(0xff5a1f));
  for (float side : {-1.0f, 1.0f}) b.Box({side * hw * 0.7f, s.roof - 0.12f, hz - 0.1f}, {0.2f, 0.12f, 0.12f});
}

void PoliceDetails(MeshBuilder& b, const CarShape& s) {
  b.SetSubMesh(kTrim);
  b.SetColor(Color::White());
  float z = (s.cabinRear + s.roofRearInset + s.cabinFront - s.roofFrontInset) * 0.5f;
  b.Box({0, s.roof + 0.04f, z}, {s.width * 0.7f, 0.06f, 0.26f});
  // The lights' undersides sink into the bar.
  unsigned lightFaces = MeshBuilder::kAllFaces & ~MeshBuilder::kFaceMinusY;
  b.SetSubMesh(kLights);
  b.SetColor(Color::Hex(0xff2020));
  b.BoxFaces({-s.width * 0.18f, s.roof + 0.12f, z}, {s.width * 0.3f, 0.12f, 0.22f}, lightFaces);
  b.SetColor(Color::Hex(0x2050ff));
  b.BoxFaces({s.width * 0.18f, s.roof + 0.12f, z}, {s.width * 0.3f, 0.12f, 0.22f}, lightFaces);
}

// car_body: {"model": "muscle"}; slots as in Slot. Unknown models fail.
Result<MeshData> CarBody(const Json& p) {
  std::string model = Str(p, "model", "muscle");
  const CarShape* s = FindCarShape(model);
  if (!s) return Result<MeshData>::Fail("unknown car model '" + model + "'");
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  BodyShell(b, *s);
  if (model == "bus") BusDetails(b, *s);
  if (model == "police") PoliceDetails(b, *s);
  return b.Build();
}

// wheel: {"size": 0|1|2, "tyre": "plain"|"saw"|"spikes"|"chains", "radius": r, "width": w};
// axle along x, centred. Slots: 0 rubber, 1 rim, 2 studs and chains (steel).
Result<MeshData> Wheel(const Json& p) {
  int size = std::clamp(Int(p, "size", 0), 0, 2);
  float r = Num(p, "radius", WheelRadius(size)), w = Num(p, "width", WheelWidth(size));
  std::string tyre = Str(p, "tyre", "plain");
  if (tyre != "plain" && tyre != "saw" && tyre != "spikes" && tyre != "chains") {
    return Result<MeshData>::Fail("unknown tyre '" + tyre + "'");
  }
  int sides = size == 2 ? 14 : 12;
  MeshBuilder b;
  b.SetPlacement({}, Quaternion::Euler(0, 0, -90));
  float hw = w * 0.5f, rim = r * (size == 2 ? 0.55f : 0.62f);
  b.SetColor(Grey(0.16f));
  b.Lathe({{rim, -hw}, {r, -hw * 0.75f}, {r, hw * 0.75f}, {rim, hw}}, sides, true);
  if (size == 2) {
    // Lugs flush with the tread: only their tops and their ends on the sidewalls show; the
    // faces towards the axle and along the tread stay inside the rubber or edge-on.
    unsigned lug = MeshBuilder::kFacePlusX | MeshBuilder::kFacePlusY | MeshBuilder::kFaceMinusY;
    b.SetColor(Grey(0.12f));
    for (int i = 0; i < sides; ++i) {
      float a = kTau * static_cast<float>(i) / static_cast<float>(sides);
      b.SetPlacement({}, Quaternion::Euler(0, 0, -90) * Quaternion::Euler(0, -a * mathf::kRad2Deg, 0));
      b.BoxFaces({r - 0.05f, 0, 0}, {0.1f, w * 0.9f, 0.12f}, lug);
    }
    b.SetPlacement({}, Quaternion::Euler(0, 0, -90));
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
    float a = kTau * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    b.SetPlacement({}, Quaternion::Euler(0, 0, -90) * Quaternion::Euler(0, -a * mathf::kRad2Deg, 0));
    if (tyre == "chains") {
      // A link's underside lies on the tread.
      b.BoxFaces({r + 0.01f, 0, 0}, {0.04f, w * 1.02f, 0.05f}, MeshBuilder::kAllFaces & ~MeshBuilder::kFaceMinusX);
    } else if (tyre == "spikes") {
      // Three-sided and open at the foot, which sits on the tread: a few pixels tall on screen.
      Quaternion spike = Quaternion::Euler(0, 0, -90) * Quaternion::Euler(0, -a * mathf::kRad2Deg, 0) *
                         Quaternion::Euler(0, 0, -90);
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

// engine: {"level": 0..9}; a V8 block that grows an air cleaner, then a blower with a belt, then
// stacks. Slots: 0 block (paint), 1 chrome. Sits on the origin, front towards +z.
Result<MeshData> Engine(const Json& p) {
  int level = std::clamp(Int(p, "level", 0), 0, 9);
  MeshBuilder b;
  b.SetColor(Grey(0.3f));
  b.Box({0, 0.12f, 0}, {0.5f, 0.24f, 0.7f});
  b.SetColor(Color::White());
  for (float side : {-1.0f, 1.0f}) {
    b.SetPlacement({side * 0.16f, 0.26f, 0}, Quaternion::Euler(0, 0, side * 20));
    b.Box({}, {0.16f, 0.08f, 0.62f});
  }
  b.ResetPlacement();
  b.SetSubMesh(1);
  b.SetColor(Color::White());
  float top = 0.3f;
  if (level >= 1 && level < 4) {
    b.Cylinder({0, top, 0}, 0.16f + 0.02f * static_cast<float>(level), 0.08f, 8);
    top += 0.08f;
  }
  if (level >= 4) {
    float h = 0.14f + 0.03f * static_cast<float>(level - 4);
    b.SetSubMesh(0);
    b.Box({0, top + h * 0.5f, 0}, {0.3f, h, 0.5f});
    b.SetSubMesh(1);
    b.Box({0, top + h * 0.5f, 0.3f}, {0.1f, h * 0.8f, 0.08f});
    top += h;
    int scoops = level >= 7 ? 2 : 1;
    for (int i = 0; i < scoops; ++i) {
      float z = scoops == 1 ? 0.0f : (i ? 0.13f : -0.13f);
      b.Box({0, top + 0.05f, z}, {0.24f, 0.1f, 0.2f});
    }
    top += 0.1f;
  }
  if (level >= 6) {
    int stacks = level >= 8 ? 8 : 4;
    float h = 0.12f + 0.04f * static_cast<float>(level - 6);
    for (int i = 0; i < stacks; ++i) {
      float z = -0.2f + 0.4f * static_cast<float>(i / 2) / std::max(1.0f, static_cast<float>(stacks / 2 - 1));
      b.Cylinder({(i % 2 ? 0.07f : -0.07f), top, z}, 0.035f, h, 6, false);
    }
  }
  return b.Build();
}

// exhaust: {"level": 0..9}; pipes leaving backwards (-z) from the origin, more and wider with
// the level. Slot 0 chrome tips, slot 1 dark pipes.
Result<MeshData> Exhaust(const Json& p) {
  int level = std::clamp(Int(p, "level", 0), 0, 9);
  int pipes = 1 + level / 3;
  float r = 0.035f + 0.006f * static_cast<float>(level), len = 0.35f + 0.04f * static_cast<float>(level);
  MeshBuilder b;
  for (int i = 0; i < pipes; ++i) {
    float x = (static_cast<float>(i) - static_cast<float>(pipes - 1) * 0.5f) * (r * 2.6f);
    b.SetPlacement({x, 0, 0}, Quaternion::Euler(-90, 0, 0));
    b.SetSubMesh(1);
    b.SetColor(Grey(0.25f));
    b.Cylinder({0, 0, 0}, r * 0.8f, len, 6, false);
    b.SetSubMesh(0);
    b.SetColor(Color::White());
    b.Lathe({{r * 0.7f, len}, {r, len + 0.02f}, {r * 1.15f, len + 0.12f}, {r * 0.9f, len + 0.12f}}, 6);
  }
  return b.Build();
}

// suspension: {"level": 0|1|2}; a coil spring (slot 0) in a frame (slot 1), upright, about
// 0.45 m tall, centred on the origin at its foot.
Result<MeshData> Suspension(const Json& p) {
  int level = std::clamp(Int(p, "level", 0), 0, 2);
  float r = 0.08f + 0.03f * static_cast<float>(level), wire = 0.018f + 0.008f * static_cast<float>(level);
  float h = 0.45f + 0.1f * static_cast<float>(level);
  int coils = 2 + level;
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
  return b.Build();
}

}  // namespace

const std::array<CarShape, 7>& CarShapes() { return kShapes; }

const CarShape* FindCarShape(std::string_view name) {
  for (const CarShape& s : kShapes) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

float WheelRadius(int sizeClass) { return std::array{0.36f, 0.46f, 0.85f}[static_cast<size_t>(std::clamp(sizeClass, 0, 2))]; }
float WheelWidth(int sizeClass) { return std::array{0.26f, 0.34f, 0.62f}[static_cast<size_t>(std::clamp(sizeClass, 0, 2))]; }

void RegisterCarMeshes() {
  MeshLibrary::Register("car_body", CarBody);
  MeshLibrary::Register("wheel", Wheel);
  MeshLibrary::Register("engine", Engine);
  MeshLibrary::Register("exhaust", Exhaust);
  MeshLibrary::Register("suspension", Suspension);
}

}  // namespace zx::content
