#pragma once

namespace zx {
// Registers the player data and save store components for scene files and links them to the hub.
void RegisterPlayerDataTypes();
}  // namespace zx
