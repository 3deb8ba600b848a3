#pragma once

namespace zx {
// Registers the level catalogue component for scene files.
void RegisterLevelTypes();
}  // namespace zx
