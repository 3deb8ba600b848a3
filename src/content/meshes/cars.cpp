// Stylised car bodies: chunky, big wheels, short overhangs. Their parts are in car_parts.cpp.
#include "content/meshes/cars.h"

#include <cmath>

#include "content/mesh_builder.h"
#include "content/meshes/meshes.h"
#include "content/params.h"

namespace zx::content {

namespace {

using Json = nlohmann::json;

// Body slots: 0 dark lower body and trim, 1 chrome, 2 glass, 3 lights (unlit, vertex coloured),
// 4 paint (the slot paint jobs replace).
enum Slot { kTrim = 0, kChrome = 1, kGlass = 2, kLights = 3, kPaint = 4 };

// Each row fills CarShape by position, so its values must follow the struct's field order; two
// swapped floats still compile and only bend the body. The count of 7 is repeated in the header's
// declaration and in CarShapes(), and a row left out would compile as a blank shape.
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

// Works in side profile: each Vector2 holds height in x and position along the car in y, and
// Extrude sweeps the outline across the width. Lower body, painted body and cabin are stacked that
// way, sharing the sill and belt heights so that they meet without gaps. The three outlines run in
// the same direction: up the rear, forward, then down the front.
void BodyShell(MeshBuilder& b, const CarShape& s) {
  float hz = s.length * 0.5f, hw = s.width * 0.5f, bevel = s.length * 0.05f;
  b.SetSubMesh(kTrim);
  b.SetColor(Color::White());
  // The underside is shorter than the sill line, more so at the front. For muscle, hz is 2.3 and
  // bevel 0.23, so the bottom runs from -2.07 to 1.955 while the sill spans the full -2.3 to 2.3.
  b.Extrude({{s.bottom, -hz + bevel}, {s.sill, -hz}, {s.sill, hz}, {s.bottom, hz - bevel * 1.5f}}, -hw, hw);
  b.SetSubMesh(kPaint);
  b.Extrude({{s.sill, -hz},
             {s.tailHeight, -hz + bevel * 0.4f},
             {s.belt, s.cabinRear - 0.2f},
             {s.belt, s.cabinFront + 0.1f},
             {s.noseHeight, hz - bevel * 0.6f},
             {s.sill, hz}},
            -hw, hw);
  // BusDetails repeats this 0.86 to place its upper stripes and panes on the cabin wall, so the
  // two must change together.
  float cw = hw * 0.86f;
  // The corner order matters below: 0 rear foot, 1 rear roof edge, 2 front roof edge, 3 front
  // foot. The window code picks corners by these indices.
  std::vector<Vector2> cabin{{s.belt, s.cabinRear},
                             {s.roof, s.cabinRear + s.roofRearInset},
                             {s.roof, s.cabinFront - s.roofFrontInset},
                             {s.belt, s.cabinFront}};
  b.Extrude(cabin, -cw, cw);

  // Glass: the cabin outline shrunk, just outside each face.
  b.SetSubMesh(kGlass);
  b.SetColor(Color::White());
  // Scales a corner towards the middle of the cabin's height and foot length. Muscle's rear roof
  // corner (1.4, -0.85) moves towards (1.175, -0.475) and lands at about (1.369, -0.798).
  auto shrink = [&](const Vector2& v, float k) {
    Vector2 c{(s.belt + s.roof) * 0.5f, (s.cabinRear + s.cabinFront) * 0.5f};
    return c + (v - c) * k;
  };
  std::vector<Vector2> win;
  for (const Vector2& v : cabin) win.push_back(shrink(v, 0.86f));
  // Overrides the shrunk height of the two foot corners, leaving a 6 cm strip under the side glass
  // whatever the cabin's height; their z keeps the shrunk value.
  win[0].x = win[3].x = s.belt + 0.06f;
  for (float side : {-1.0f, 1.0f}) {
    float x = side * (cw + 0.01f);
    Vector3 p[4];
    for (int i = 0; i < 4; ++i) p[i] = {x, win[static_cast<size_t>(i)].x, win[static_cast<size_t>(i)].y};
    // Mirroring a pane to the other side reverses its winding, so the left one is passed backwards
    // to keep both facing outwards.
    if (side > 0) {
      b.Quad(p[0], p[1], p[2], p[3]);
    } else {
      b.Quad(p[3], p[2], p[1], p[0]);
    }
  }
  // Takes the foot and roof corners of one sloping cabin face as (height, z). The z shift is
  // forward for the windscreen and backward for the rear window, and the corner order flips with
  // it because the two face opposite ways.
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
  // The box reaches from 1 cm inside the body's end to 13 cm beyond it, so the finished car is 26
  // cm longer than `length`.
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
      // Relative to tailHeight a strut spans -0.01 to 0.21 and the wing's underside is at 0.195.
      // That overlap hides the omitted top and bottom faces, so wing and struts have to move
      // together.
      b.BoxFaces({side * hw * 0.6f, s.tailHeight + 0.1f, -hz + 0.22f}, {0.06f, 0.22f, 0.12f}, strut);
    }
  }
  if (s.scoop) {
    b.SetSubMesh(kPaint);
    b.Box({0, s.belt + 0.02f, (s.cabinFront + hz) * 0.5f}, {s.width * 0.3f, 0.1f, 0.6f});
    b.SetSubMesh(kTrim);
    // The scoop is 0.6 long, so its front is 0.3 ahead of its centre; this 2 cm plate centred at
    // 0.31 sits flush against it as the dark mouth.
    b.Box({0, s.belt + 0.04f, (s.cabinFront + hz) * 0.5f + 0.31f}, {s.width * 0.26f, 0.06f, 0.02f});
  }
}

// Adds to what BodyShell has built, taking its positions from the same shape: the lower stripe
// sits on the body side at hw, the upper stripe and panes on the narrower cabin.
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
  // Divides the window run into equal cells, with a pane filling 80% of each. For the bus, z0 is
  // -2.9 and z1 is 1.2, so a cell is about 0.683, a pane 0.547 and the gap between panes 0.137.
  float z0 = s.cabinRear + 0.3f, z1 = s.cabinFront - 0.5f, step = (z1 - z0) / static_cast<float>(windows);
  for (int i = 0; i < windows; ++i) {
    float z = z0 + step * (static_cast<float>(i) + 0.5f);
    for (float side : {-1.0f, 1.0f}) {
      // The pane's outer face is 25 mm off the cabin wall, beyond BodyShell's side glass at 10 mm,
      // which would otherwise cover it.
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
  // Centres the bar on the flat part of the roof, between the two insets. For police that part
  // runs from -0.75 to -0.1, giving -0.425.
  float z = (s.cabinRear + s.roofRearInset + s.cabinFront - s.roofFrontInset) * 0.5f;
  b.Box({0, s.roof + 0.04f, z}, {s.width * 0.7f, 0.06f, 0.26f});
  // The lights' undersides sink into the bar.
  unsigned lightFaces = MeshBuilder::kAllFaces & ~MeshBuilder::kFaceMinusY;
  b.SetSubMesh(kLights);
  b.SetColor(Color::Hex(0xff2020));
  // The light starts 0.06 above the roof and the bar ends at 0.07, so the missing underside is
  // hidden. Each light covers 0.03 to 0.33 of the width from the centre line, which leaves a gap
  // between red and blue and keeps both within the bar's 0.35.
  b.BoxFaces({-s.width * 0.18f, s.roof + 0.12f, z}, {s.width * 0.3f, 0.12f, 0.22f}, lightFaces);
  b.SetColor(Color::Hex(0x2050ff));
  b.BoxFaces({s.width * 0.18f, s.roof + 0.12f, z}, {s.width * 0.3f, 0.12f, 0.22f}, lightFaces);
}

// car_body: {"model": "muscle"}; slots as in Slot. Unknown models fail.
Result<MeshData> CarBody(const Json& p) {
  std::string model = Str(p, "model", "muscle");
  // The null check has to come before BodyShell, which takes the shape by reference.
  const CarShape* s = FindCarShape(model);
  if (!s) return Result<MeshData>::Fail("unknown car model '" + model + "'");
  MeshBuilder b;
  b.SetSubMesh(kPaint);
  BodyShell(b, *s);
  // Extras are chosen by model name, not by a flag in CarShape, so a renamed row in kShapes loses
  // them silently.
  if (model == "bus") BusDetails(b, *s);
  if (model == "police") PoliceDetails(b, *s);
  return b.Build();
}

}  // namespace

const std::array<CarShape, 7>& CarShapes() { return kShapes; }

// Scans for an exact, case-sensitive match and returns null when there is none. The pointer refers
// into the static table, so it stays valid and the caller must not free it.
const CarShape* FindCarShape(std::string_view name) {
  for (const CarShape& s : kShapes) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Clamping comes before the cast because a negative class would turn into a huge index. Class -1
// gives 0.36 and class 7 gives 0.85.
float WheelRadius(int sizeClass) { return std::array{0.36f, 0.46f, 0.85f}[static_cast<size_t>(std::clamp(sizeClass, 0, 2))]; }
// Indexed by the same classes as WheelRadius, so a new size needs an entry in both arrays and a
// higher clamp limit in both.
float WheelWidth(int sizeClass) { return std::array{0.26f, 0.34f, 0.62f}[static_cast<size_t>(std::clamp(sizeClass, 0, 2))]; }

// Makes CarBody available under the name "car_body"; unlike the hazard meshes, it registers no
// lower-detail variant.
void RegisterCarMeshes() {
  MeshLibrary::Register("car_body", CarBody);
}

}  // namespace zx::content
