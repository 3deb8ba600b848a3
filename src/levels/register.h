#pragma once

namespace zx {
// Registers the level catalogue component for scene files and links it to the hub.
void RegisterLevelTypes();
}  // namespace zx
