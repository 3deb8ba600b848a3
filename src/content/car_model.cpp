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

MeshRenderer& Part(GameObject& car, const std::string& name, bool isStatic) {
  Transform* t = car.transform().Find(name);
  GameObject* o = t ? &t->gameObject() : car.world().CreateObject(name, &car.transform());
  auto* r = o->GetComponent<MeshRenderer>();
  if (!r) r = o->AddComponent<MeshRenderer>();
  r->isStatic = isStatic;
  return *r;
}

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

}  // namespace

void CarModel::Describe(zx::TypeBuilder<CarModel>& t) {
  t.Field("body", &CarModel::body)
      .Field("paint", &CarModel::paint)
      .Field("wheelSize", &CarModel::wheelSize)
      .Field("tyre", &CarModel::tyre)
      .Field("engine", &CarModel::engine)
      .Field("exhaust", &CarModel::exhaust)
      .Field("suspension", &CarModel::suspension)
      .Field("showEngine", &CarModel::showEngine)
      .Field("static", &CarModel::isStatic);
}

void CarModel::Awake() { Rebuild(); }

void CarModel::Rebuild() {
  const CarShape* shape = FindCarShape(body);
  if (!shape) {
    log::Error(gameObject().name + ": CarModel: unknown body '" + body + "'");
    return;
  }
  GameObject& car = gameObject();
  int size = wheelSize >= 0 ? std::min(wheelSize, 2) : (body == "bus" ? 2 : 0);
  float radius = WheelRadius(size);
  // Bigger wheels lift the body so the tyres clear the arches.
  float lift = std::max(0.0f, radius - shape->wheelSize) * 0.8f;

  MeshRenderer& b = Part(car, "Body", isStatic);
  b.transform().localPosition = {0, radius - shape->wheelSize * 0.5f + lift, 0};
  b.SetMesh("car_body", {{"model", body}});
  b.SetMaterials({Glossy(0x26272b, 0.2f), Glossy(0xdfe4ea, 1.0f), Glossy(0x1e2a36, 0.9f),
                  [] {
                    Material m;
                    m.unlit = true;
                    return m;
                  }(),
                  PaintMaterial(body, paint)});
  Vector3 bodyPos = b.transform().localPosition;

  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  Json wheel{{"size", size}, {"tyre", tyre}};
  for (int i = 0; i < 4; ++i) {
    float x = (i % 2 ? 0.5f : -0.5f) * (shape->track + (size == 2 ? 0.4f : 0.0f));
    float z = (i < 2 ? 0.5f : -0.5f) * shape->wheelBase;
    MeshRenderer& w = Part(car, names[i], isStatic);
    w.transform().localPosition = {x, radius, z};
    w.SetMesh("wheel", wheel);
    w.SetMaterials({Glossy(0x1c1c1e, 0.05f), Glossy(0xc9ccd1, 0.8f), Glossy(0x9aa0a6, 0.8f)});
    MeshRenderer& s = Part(car, std::string("Spring") + names[i], isStatic);
    s.transform().localPosition = {x * 0.8f, radius, z};
    s.SetMesh("suspension", {{"level", suspension}});
    s.SetMaterials({Glossy(suspension == 1 ? 0xd62828 : 0xf1c40f, 0.5f), Glossy(0x3a3d42, 0.3f)});
  }

  float hoodZ = (shape->cabinFront + shape->length * 0.5f) * 0.5f;
  MeshRenderer& e = Part(car, "Engine", isStatic);
  e.transform().localPosition = bodyPos + Vector3{0, shape->belt - 0.18f, hoodZ};
  e.SetMesh("engine", {{"level", engine}});
  e.SetMaterials({Glossy(0xb0413e, 0.4f), Glossy(0xdfe4ea, 1.0f)});
  e.SetEnabled(showEngine && body != "bus");

  MeshRenderer& x = Part(car, "Exhaust", isStatic);
  x.transform().localPosition = bodyPos + Vector3{shape->width * 0.3f, shape->bottom + 0.05f, -shape->length * 0.5f + 0.2f};
  x.SetMesh("exhaust", {{"level", exhaust}});
  x.SetMaterials({Glossy(0xdfe4ea, 1.0f), Glossy(0x2e2f33, 0.2f)});
}

}  // namespace zx::content
