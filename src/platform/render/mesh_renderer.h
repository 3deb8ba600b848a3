#pragma once

#include <vector>

#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace zx {

// Draws a generated mesh with one material per submesh (slot). In files:
//   {"type": "MeshRenderer", "mesh": {"name": "box", "size": [4, 1, 10]},
//    "materials": ["#555a60", {"color": "#ffffff", "texture": "chevron"}],
//    "castShadows": true, "receiveShadows": true, "static": true}
// A submesh without its own slot uses the last material. Static renderers are merged into
// batches the first time they are drawn; they must not move afterwards.
class MeshRenderer : public Component {
  ZX_COMPONENT(MeshRenderer, Component)
 public:
  MeshSource mesh;
  std::vector<Material> materials{Material{}};
  bool castShadows = true;
  bool receiveShadows = true;
  bool isStatic = false;

  static void Describe(TypeBuilder<MeshRenderer>& t);

  const MeshPtr& GetMesh() const { return mesh.mesh; }
  void SetMesh(MeshPtr m);
  // Looks the mesh up in the generated library; logs and keeps the old mesh on failure.
  Status SetMesh(const std::string& name, const Json& params = Json::object());
  // The first slot, made when there is none.
  Material& material();
  void SetMaterial(int slot, const Material& m);
  void SetMaterials(std::vector<Material> m);
  const Material& MaterialFor(int submesh) const;
  // Changes with every change of mesh or materials (unique across renderers), for static batches.
  uint64_t Version() const { return version_; }
  void MarkChanged() { version_ = NextVersion(); }

 private:
  static uint64_t NextVersion();
  uint64_t version_ = NextVersion();
};

}  // namespace zx
