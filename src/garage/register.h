#pragma once

namespace zx {

// Registers the garage's behaviours (the car part scripts) for scene and prefab files.
void RegisterGarageTypes();

}  // namespace zx
