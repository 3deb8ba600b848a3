#pragma once

namespace zx {
// Registers the physics component classes for scene files and the built-in materials.
void RegisterPhysicsTypes();
}  // namespace zx
