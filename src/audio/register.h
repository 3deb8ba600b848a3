#pragma once

namespace zx {
// Registers the music and effect players and the car sound for scene files, and links the
// players to the hub.
void RegisterSoundPlayerTypes();
}  // namespace zx
