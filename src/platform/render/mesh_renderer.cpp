/*
 * Keeps a renderer's mesh and materials and stamps changes to them. The setters end in
 * MarkChanged, which takes the next number from a counter shared by all renderers; a failed mesh
 * lookup returns before that, leaving mesh and version alone.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/scene/game_object.h"
#include "platform/storage/log.h"

namespace zx {

namespace {
const Material kDefaultMaterial{};
}

uint64_t MeshRenderer::NextVersion() {
  static uint64_t counter = 0;
  return ++counter;
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("materials", &MeshRenderer::materials)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows)
      .Field("static", &MeshRenderer::isStatic);
}

void MeshRenderer::SetMesh(MeshPtr m) {
  mesh.mesh = std::move(m);
  mesh.name.clear();
  mesh.params = Json::object();
  MarkChanged();
}

Status MeshRenderer::SetMesh(const std::string& name, const Json& params) {
  auto made = MeshLibrary::Get(name, params);
  if (!made) {
    log::Error(gameObject().name + ": " + made.error());
    return Status::Fail(made.error());
  }
  mesh = {name, params, made.value()};
  MarkChanged();
  return Status::Ok();
}

// Marks the change before the caller has written anything. A caller that keeps the reference and
// writes later must call MarkChanged itself.
Material& MeshRenderer::material() {
  if (materials.empty()) materials.emplace_back();
  MarkChanged();
  return materials[0];
}

void MeshRenderer::SetMaterial(int slot, const Material& m) {
  if (slot < 0) return;
  // Setting slot 3 when only slot 0 exists fills 1 to 3 with m.
  if (static_cast<size_t>(slot) >= materials.size()) materials.resize(static_cast<size_t>(slot) + 1, m);
  materials[static_cast<size_t>(slot)] = m;
  MarkChanged();
}

void MeshRenderer::SetMaterials(std::vector<Material> m) {
  materials = std::move(m);
  MarkChanged();
}

const Material& MeshRenderer::MaterialFor(int submesh) const {
  if (materials.empty()) return kDefaultMaterial;
  // With two materials, submesh 5 gives slot 1 and -1 gives slot 0.
  size_t i = std::min(static_cast<size_t>(std::max(submesh, 0)), materials.size() - 1);
  return materials[i];
}

}  // namespace zx
