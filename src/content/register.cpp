/*
 * Makes the generated content available in one call: the mesh and texture groups add themselves
 * through their own functions, then the four component types are handed to TypeRegistry directly.
 */
#include "content/register.h"

#include "content/car_model.h"
#include "content/meshes/meshes.h"
#include "content/showcase.h"
#include "content/textures/textures.h"

namespace zx {

void RegisterContentTypes() {
  content::RegisterPropMeshes();
  content::RegisterSceneryMeshes();
  content::RegisterCarMeshes();
  content::RegisterCarPartMeshes();
  content::RegisterHazardMeshes();
  content::RegisterMachineMeshes();
  content::RegisterTextures();
  TypeRegistry::Register<content::CarModel>();
  TypeRegistry::Register<content::ShowcaseCamera>();
  TypeRegistry::Register<content::ShowcaseSkids>();
  TypeRegistry::Register<content::Spinner>();
}

}  // namespace zx
