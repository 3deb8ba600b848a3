#pragma once

namespace zx {
// Registers the hub and level-run components for scene files.
void RegisterCoreTypes();
}  // namespace zx
