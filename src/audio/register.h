#pragma once

namespace zx {
// Registers the music and effect players and the car sound for scene files.
void RegisterSoundPlayerTypes();
}  // namespace zx
