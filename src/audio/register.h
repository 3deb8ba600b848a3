#pragma once

namespace zx {
// Registers the music and effect players for scene files.
void RegisterSoundPlayerTypes();
}  // namespace zx
