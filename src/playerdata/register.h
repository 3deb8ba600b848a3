#pragma once

namespace zx {
// Registers the player data and save store components for scene files.
void RegisterPlayerDataTypes();
}  // namespace zx
