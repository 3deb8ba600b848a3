// Renderer components read from scene files: the compact forms and the errors.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/scene/scene_file.h"
#include "render_env.h"

namespace zx::test {
namespace {

// Pastes the component array into a scene holding one object named Thing and builds it under the
// source name test.json, which the error test expects to find in its messages. The argument must
// be a whole JSON array, brackets included.
Result<std::vector<GameObject*>> Build(World& world, const char* components) {
  Json entries = Json::parse(std::string(R"([{"name": "Thing", "components": )") + components + "}]");
  return BuildObjects(world, entries, {"test.json", nullptr});
}

TEST(RenderFiles, MeshRendererTakesMeshParametersAndMaterialForms) {
  World world;
  auto built = Build(world, R"([{"type": "MeshRenderer", "mesh": {"name": "wedge", "size": [8, 2, 4]},
      "materials": ["#555a60", {"color": "#ffffff", "texture": "chevron", "tiling": [2, 1], "gloss": 0.5}],
      "static": true, "castShadows": false}])");
  ASSERT_TRUE(built) << built.error();
  auto* r = built.value()[0]->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r->GetMesh());
  EXPECT_NEAR(r->GetMesh()->LocalBounds().Size().x, 8, 1e-4f);
  ASSERT_EQ(r->materials.size(), 2u);
  // The bare string "#555a60" is the short form of a material that gives only a colour; the second
  // slot uses the object form.
  EXPECT_EQ(r->materials[0].color, Color::Hex(0x555a60));
  EXPECT_TRUE(r->materials[1].mainTexture);
  EXPECT_EQ(r->materials[1].tiling, (Vector2{2, 1}));
  EXPECT_TRUE(r->isStatic);
  EXPECT_FALSE(r->castShadows);
  // Slot 7 is past the two materials, so slot 1 answers. Comparing addresses shows that the slot
  // itself comes back, not an equal copy.
  EXPECT_EQ(&r->MaterialFor(7), &r->materials[1]) << "extra submeshes use the last slot";
}

TEST(RenderFiles, BadAssetsAreLoadErrorsNamingTheKey) {
  struct Case {
    const char* components;
    const char* mentions;
  };
  // Each row pairs a component list with a word its error must contain. That is the offending key
  // in four rows, and the unknown value, marble, in the texture row.
  const Case cases[] = {
      {R"([{"type": "MeshRenderer", "mesh": "teapot"}])", "mesh"},
      {R"([{"type": "MeshRenderer", "mesh": "box", "materials": [{"colour": "#ffffff"}]}])", "colour"},
      {R"([{"type": "MeshRenderer", "mesh": "box", "materials": [{"texture": "marble"}]}])", "marble"},
      {R"([{"type": "ParticleSystem", "bursts": [[0.5]]}])", "bursts"},
      {R"([{"type": "Camera", "targetTexture": {"name": "X", "size": [0, 10]}}])", "targetTexture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    World world;
    auto built = Build(world, c.components);
    // This must be an ASSERT: error() is read next, and it only has a meaning when the build
    // failed.
    ASSERT_FALSE(built);
    EXPECT_NE(built.error().find(c.mentions), std::string::npos) << built.error();
    EXPECT_NE(built.error().find("test.json"), std::string::npos) << built.error();
  }
}

TEST(RenderFiles, ScriptsSwapMeshesAndMaterialSlots) {
  World world;
  auto* r = world.CreateObject("Car")->AddComponent<MeshRenderer>();
  ASSERT_TRUE(r->SetMesh("wheel", {{"tyre", "plain"}}));
  MeshPtr plain = r->GetMesh();
  // Read after the first mesh is set, so the check at the end covers only the later changes. It
  // can't tell whether the second swap or the new material raised the version.
  uint64_t version = r->Version();
  ASSERT_TRUE(r->SetMesh("wheel", {{"tyre", "chains"}}));
  EXPECT_NE(r->GetMesh(), plain);
  EXPECT_FALSE(r->SetMesh("wheel", {{"tyre", "square"}}));
  EXPECT_NE(r->GetMesh(), nullptr) << "a failed swap keeps the old mesh";
  // Writing slot 4 grows the list to five, so the slots before it exist as well.
  r->SetMaterial(4, Material::Colored(Color::Hex(0xff0000)));
  EXPECT_EQ(r->materials.size(), 5u);
  EXPECT_EQ(r->materials[4].color, Color::Hex(0xff0000));
  EXPECT_NE(r->Version(), version);
}

}  // namespace
}  // namespace zx::test
