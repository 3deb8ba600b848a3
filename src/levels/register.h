#pragma once

namespace zx {
// Registers the level catalogue and the level select screen for scene files, puts the screen's
// pictures in the sprite table and links the catalogue to the hub.
void RegisterLevelTypes();
}  // namespace zx
