#pragma once

namespace zx {
// Registers every component type of the engine and the game for scene and prefab files.
void RegisterGameTypes();
}  // namespace zx
