/*
 * Builds the visible car below its game object: body, engines, exhausts, frames, springs and four
 * wheels. Rebuild creates the variants of each part once and then activates the chosen ones, so
 * changing a field and rebuilding updates the same objects. StanceOf works out the ride height and
 * wheel placement, and both FitChassis and Rebuild use it so that body, wheels and springs agree.
 * FitChassis can also be called alone to move the body and wheels without touching their meshes.
 */
#include "content/car_model.h"

#include "content/meshes/cars.h"
#include "content/textures/textures.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"

namespace zx::content {

namespace {

Material Glossy(uint32_t hex, float gloss) {
  Material m = Material::Colored(Color::Hex(hex));
  m.gloss = gloss;
  return m;
}

// Finds the child by name before creating one, which is what lets Rebuild run repeatedly without
// piling up objects. A changed name therefore leaves the old object behind on cars already built.
GameObject& Child(GameObject& parent, const std::string& name) {
  Transform* t = parent.transform().Find(name);
  return t ? t->gameObject() : *parent.world().CreateObject(name, &parent.transform());
}

MeshRenderer& RendererOn(GameObject& o, bool isStatic) {
  auto* r = o.GetComponent<MeshRenderer>();
  if (!r) r = o.AddComponent<MeshRenderer>();
  r->isStatic = isStatic;
  return *r;
}

// A part model: the object `name` below `parent` with the mesh and materials given.
GameObject& Model(GameObject& parent, const std::string& name, const std::string& mesh, const Json& params,
                  std::vector<Material> materials, bool isStatic, bool shadows = true) {
  GameObject& o = Child(parent, name);
  MeshRenderer& r = RendererOn(o, isStatic);
  r.SetMesh(mesh, params);
  r.SetMaterials(std::move(materials));
  r.castShadows = shadows;
  return o;
}

// Objects already in the wanted state are left alone, so a rebuild doesn't switch them needlessly.
void Show(GameObject& o, bool on) {
  if (o.ActiveSelf() != on) o.SetActive(on);
}

// The bus and the police car have set colours and ignore the paint number. For other bodies a
// negative number means plain red, and the rest are looked up through PaintParams.
Material PaintMaterial(const std::string& body, int paint) {
  Material m = Glossy(0xffffff, 0.6f);
  Json params = body == "bus"      ? Json{{"base", "#f4b400"}, {"pattern", "solid"}}
                : body == "police" ? Json{{"base", "#f6f6f6"}, {"accent", "#111111"}, {"pattern", "police"}}
                : paint < 0        ? Json{{"base", "#c41e3a"}, {"pattern", "solid"}}
                                   : PaintParams(paint);
  m.SetTexture("paint", params);
  m.tiling = {0.25f, 1.0f / 1.6f};
  return m;
}

// What a tyre name shows: the tyre model (0 basic, 1 mid, 2 monster), chains on it, and which
// studs.
struct TyreLook {
  const char* name;
  int model;
  bool chains;
  const char* studs;
};
// Entry 0 is the fallback for unknown names, so it has to stay first. The studs names must equal
// the holder names in BuildWheel, or no studs are shown.
constexpr TyreLook kTyreLooks[] = {
    {"plain", 0, false, nullptr},
    {"saw", 0, false, "small_tire_saw_blade"},
    {"spikes", 0, false, "small_tire_spike"},
    {"mid", 1, false, nullptr},
    {"chains", 1, true, nullptr},
    {"studs", 1, true, "midsized_wheel_spikes"},
    {"heavy_studs", 1, true, "midsized_wheel_heavy_spikes"},
    {"monster", 2, false, nullptr},
    {"monster_chains", 2, true, nullptr},
    {"monster_spikes", 2, true, "monster_spikes"},
};

const TyreLook* FindTyreLook(const std::string& name) {
  for (const TyreLook& look : kTyreLooks) {
    if (name == look.name) return &look;
  }
  return nullptr;
}

// Where the body puts its wheels and how high it rides on them.
struct Stance {
  int size;        // wheel size class
  float radius;    // wheel centre height
  float lift;      // extra body height for big wheels
  float track;
  Vector3 body;    // the Body object's place
};

Stance StanceOf(const CarShape& shape, const std::string& body, int wheelSize) {
  Stance s;
  // A negative size means the body's own default, 2 for the bus and 0 for the others; anything
  // above 2 counts as 2.
  s.size = wheelSize >= 0 ? std::min(wheelSize, 2) : (body == "bus" ? 2 : 0);
  s.radius = WheelRadius(s.size);
  // Bigger wheels lift the body so the tyres clear the arches.
  s.lift = std::max(0.0f, s.radius - shape.wheelSize) * 0.8f;
  s.track = shape.track + (s.size == 2 ? 0.4f : 0.0f);
  // With a shape wheel of 0.4 and a radius of 0.65, the lift is 0.25 * 0.8 = 0.2 and the body sits
  // at 0.65 - 0.2 + 0.2 = 0.65. Wheels no bigger than the shape's give no lift.
  s.body = {0, s.radius - shape.wheelSize * 0.5f + s.lift, 0};
  return s;
}

// Wheels 0 and 1 are the front pair at +z, 2 and 3 the rear; even ones sit at -x and odd ones at
// +x. The names in kWheels are matched to places by this order.
Vector3 WheelPlace(const CarShape& shape, const Stance& s, int i) {
  return {(i % 2 ? 0.5f : -0.5f) * s.track, s.radius, (i < 2 ? 0.5f : -0.5f) * shape.wheelBase};
}

// The small tyre's studs start out on the tyre; its script moves them onto the basic tyre.
GameObject& SmallStuds(GameObject& tyre, GameObject& basic, const std::string& name) {
  // Looking on the basic tyre first stops a rebuild from making a second set after the move.
  if (Transform* moved = basic.transform().Find(name)) return moved->gameObject();
  return Child(tyre, name);
}

// Builds three rims, three tyres and five sets of studs for one wheel, then shows the rim of
// rimSize and what the look asks for. The studs hang below the tyre they belong to, so hiding a
// tyre hides its studs too.
void BuildWheel(GameObject& wheel, float r, int rimSize, const TyreLook& look, bool isStatic) {
  const CarPartMaterials& m = PartMaterials();
  std::vector<Material> rim{Glossy(0xe6e9ee, 0.8f), Glossy(0x2a2c30, 0.3f)};
  std::vector<Material> steel{Glossy(0xc9ccd1, 0.9f)};
  GameObject& model = Child(wheel, "Model");
  for (int k = 0; k < 3; ++k) {
    GameObject& holder = Child(model, "Rim" + std::to_string(k));
    Show(Model(holder, "Model", "rim", {{"size", k}, {"radius", r}}, rim, isStatic, false), k == rimSize);
  }
  GameObject& tyre = Child(model, "Tyre");
  // The first material slot carries the chains when asked for; the second is plain rubber either
  // way.
  auto rubber = [&](bool chains) { return std::vector<Material>{chains ? m.tyreChains : m.tyreRubber, m.tyreRubber}; };
  GameObject& basic = Model(tyre, "BasicTire", "tyre", {{"kind", "basic"}, {"radius", r}}, rubber(false), isStatic);
  // Chains go only on the model the look selects, so the mid tyre stays plain while a chained
  // monster tyre is chosen.
  GameObject& mid = Model(tyre, "MidTire", "tyre", {{"kind", "mid"}, {"radius", r}}, rubber(look.model == 1 && look.chains),
                          isStatic);
  GameObject& monster = Child(tyre, "MonsterTire");
  GameObject& tread = Model(monster, "Tread", "tyre", {{"kind", "monster"}, {"radius", r}},
                            rubber(look.model == 2 && look.chains), isStatic);
  Show(basic, look.model == 0);
  Show(mid, look.model == 1);
  // Switches the holder rather than the tread, which stays active inside it.
  Show(monster, look.model == 2);
  struct Studs {
    GameObject& holder;
    const char* name;
    const char* kind;
  };
  GameObject& saw = SmallStuds(tyre, basic, "small_tire_saw_blade");
  GameObject& spike = SmallStuds(tyre, basic, "small_tire_spike");
  Studs studs[] = {{saw, "small_tire_saw_blade", "saw"},
                   {spike, "small_tire_spike", "spikes"},
                   {Child(mid, "midsized_wheel_spikes"), "midsized_wheel_spikes", "studs"},
                   {Child(mid, "midsized_wheel_heavy_spikes"), "midsized_wheel_heavy_spikes", "heavy_studs"},
                   {Child(tread, "monster_spikes"), "monster_spikes", "monster_spikes"}};
  for (const Studs& s : studs) {
    MeshRenderer& renderer = RendererOn(s.holder, isStatic);
    renderer.SetMesh("tyre_studs", {{"kind", s.kind}, {"radius", r}});
    renderer.SetMaterials(steel);
    renderer.castShadows = false;
    // The script finds the mid and monster studs by this tag.
    if (std::string(s.kind) == "studs" || std::string(s.kind) == "monster_spikes") s.holder.tag = "tireSpikes";
    // A look without studs has a null name, tested first because building a string from null is
    // undefined.
    Show(s.holder, look.studs && std::string(look.studs) == s.name);
  }
}

}  // namespace

const CarPartMaterials& PartMaterials() {
  // Built on the first call and shared by later ones. The values are positional, so they must keep
  // the order of the fields in CarPartMaterials.
  static const CarPartMaterials materials{
      Glossy(0x1c1c1e, 0.05f),
      Glossy(0xb8bec6, 0.9f),
      {Glossy(0xd62828, 0.5f), Glossy(0xf1c40f, 0.5f), Glossy(0x3a86ff, 0.5f), Glossy(0x2b2d42, 1.0f)},
      {Glossy(0xc9ccd1, 0.6f), Glossy(0x3a3d42, 0.3f), Glossy(0xdfe4ea, 0.8f), Glossy(0x2a2c30, 0.4f),
       Glossy(0xe8d9b0, 0.8f), Glossy(0x17181b, 0.5f)},
  };
  return materials;
}

void CarModel::Describe(zx::TypeBuilder<CarModel>& t) {
  t.Field("body", &CarModel::body)
      .Field("paint", &CarModel::paint)
      .Field("wheelSize", &CarModel::wheelSize)
      .Field("wheelRadius", &CarModel::wheelRadius)
      .Field("tyre", &CarModel::tyre)
      .Field("engine", &CarModel::engine)
      .Field("exhaust", &CarModel::exhaust)
      .Field("suspension", &CarModel::suspension)
      .Field("bottom", &CarModel::bottom)
      .Field("showEngine", &CarModel::showEngine)
      .Field("fitChassis", &CarModel::fitChassis)
      .Field("static", &CarModel::isStatic);
}

void CarModel::Awake() { Rebuild(); }

// Creates the body and wheel objects if they are missing, and does nothing for an unknown body.
// Engines, springs and the other parts move along because they hang below Body.
void CarModel::FitChassis() {
  const CarShape* shape = FindCarShape(body);
  if (!shape) return;
  Stance s = StanceOf(*shape, body, wheelSize);
  GameObject& car = gameObject();
  Child(car, "Body").transform().localPosition = s.body;
  for (int i = 0; i < 4; ++i) Child(car, kWheels[static_cast<size_t>(i)]).transform().localPosition = WheelPlace(*shape, s, i);
}

// An unknown body stops the build before anything is created or changed, whereas an unknown tyre
// is logged and drawn as the plain one.
void CarModel::Rebuild() {
  const CarShape* shape = FindCarShape(body);
  if (!shape) {
    log::Error(gameObject().name + ": CarModel: unknown body '" + body + "'");
    return;
  }
  const TyreLook* look = FindTyreLook(tyre);
  if (!look) {
    log::Error(gameObject().name + ": CarModel: unknown tyre '" + tyre + "'");
    look = &kTyreLooks[0];
  }
  if (fitChassis) FitChassis();
  GameObject& car = gameObject();
  Stance s = StanceOf(*shape, body, wheelSize);
  // An explicit wheelRadius changes the size of the drawn wheels only; their places still come
  // from the stance.
  float r = wheelRadius > 0 ? wheelRadius : s.radius;
  // Without a wheel size the rim follows the tyre model, so a monster tyre gets rim 2.
  int rimSize = wheelSize >= 0 ? s.size : look->model;

  GameObject& bodyObject = Child(car, "Body");
  MeshRenderer& b = RendererOn(bodyObject, isStatic);
  b.SetMesh("car_body", {{"model", body}});
  // Materials are matched by position, with the paint in the last of the five slots.
  b.SetMaterials({Glossy(0x26272b, 0.2f), Glossy(0xdfe4ea, 1.0f), Glossy(0x1e2a36, 0.9f),
                  [] {
                    Material m;
                    m.unlit = true;
                    return m;
                  }(),
                  PaintMaterial(body, paint)});

  // The parts below sit on the body, placed from where the body rides.
  Vector3 bodyAt = s.body;
  // Halfway between the cabin's front and the nose: a cabin front of 0.6 and a length of 4.6 give
  // (0.6 + 2.3) / 2 = 1.45.
  float hoodZ = (shape->cabinFront + shape->length * 0.5f) * 0.5f;
  GameObject& engines = Child(bodyObject, "Engines");
  engines.transform().localPosition = {0, shape->belt - 0.18f, hoodZ};
  // Engines grow with bodies wider than 1.9 but never shrink: a width of 2.28 scales them by 1.2.
  engines.transform().localScale = Vector3::One() * std::max(1.0f, shape->width / 1.9f);
  std::vector<Material> engineLook{Glossy(0xb0413e, 0.4f), Glossy(0xdfe4ea, 1.0f)};
  GameObject& exhausts = Child(bodyObject, "Exhausts");
  exhausts.transform().localPosition = {shape->width * 0.3f, shape->bottom + 0.05f, -shape->length * 0.5f + 0.05f};
  std::vector<Material> exhaustLook{Glossy(0xdfe4ea, 1.0f), Glossy(0x2e2f33, 0.2f)};
  // All ten levels are built and at most one of each kind is shown, so an index outside 0 to 9
  // shows none.
  for (int i = 0; i < 10; ++i) {
    std::string n = std::to_string(i);
    GameObject& e = Model(Child(engines, "Engine" + n), "Model", "engine", {{"level", i}}, engineLook, isStatic);
    Show(e, showEngine && i == engine);
    GameObject& x = Model(Child(exhausts, "Exhaust" + n), "Model", "exhaust", {{"level", i}}, exhaustLook, isStatic, false);
    Show(x, i == exhaust);
  }
  GameObject& bottoms = Child(bodyObject, "Bottoms");
  for (int i = 0; i < 2; ++i) {
    Json frame{{"level", i}, {"length", shape->length}, {"width", shape->width}, {"height", shape->bottom}};
    GameObject& f = Model(Child(bottoms, "Bottom" + std::to_string(i)), "Model", "car_frame", frame,
                          {Glossy(0x2e2f33, 0.3f), Glossy(0xffc629, 0.5f)}, isStatic);
    Show(f, i == bottom);
  }

  const CarPartMaterials& m = PartMaterials();
  GameObject& springs = Child(bodyObject, "Springs");
  for (int i = 0; i < 4; ++i) {
    const std::string wheelName = kWheels[static_cast<size_t>(i)];
    Vector3 at = WheelPlace(*shape, s, i);
    GameObject& spring = Child(springs, "Spring" + wheelName);
    // Just inboard of the wheel and towards the middle of the car, where the gap under the body
    // shows it from the side.
    float towardsMiddle = at.z > 0 ? -1.0f : 1.0f;
    // The place is worked out relative to the car, but the springs hang below Body, so the body's
    // place is subtracted. With a radius of 0.4, a front wheel at z 1.4 puts its spring at 0.9 and
    // a rear one at -1.4 puts it at -0.9.
    spring.transform().localPosition =
        Vector3{at.x * 0.92f, at.y - s.radius * 0.6f, at.z + towardsMiddle * (s.radius + 0.1f)} - bodyAt;
    // Its frame's rods then stand fore and aft, inside the body's sides.
    spring.transform().localRotation = Quaternion::Euler(0, 90, 0);
    // Level k takes frame material k * 2, so 0, 2 and 4, while the spring material is the same for
    // all three.
    for (int k = 0; k < 3; ++k) {
      GameObject& model = Model(spring, "Suspension" + std::to_string(k), "suspension", {{"level", k}},
                                {m.springs[1], m.frames[static_cast<size_t>(k * 2)]}, isStatic, false);
      Show(model, k == suspension);
    }
    // Wheels hang below the car, not the body, so raising the body leaves them where they are.
    BuildWheel(Child(car, wheelName), r, rimSize, *look, isStatic);
  }
}

}  // namespace zx::content
