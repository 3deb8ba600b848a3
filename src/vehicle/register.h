#pragma once

namespace zx {

// Registers the car's behaviours for scene and prefab files.
void RegisterVehicleTypes();

}  // namespace zx
