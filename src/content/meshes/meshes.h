#pragma once

namespace zx::content {

// Each adds its generators to the mesh library.
void RegisterPropMeshes();
void RegisterSceneryMeshes();
void RegisterCarMeshes();
void RegisterCarPartMeshes();
void RegisterHazardMeshes();
void RegisterMachineMeshes();

}  // namespace zx::content
