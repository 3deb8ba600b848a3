#pragma once

namespace zx {
// Registers the audio components for scene files.
void RegisterAudioTypes();
}  // namespace zx
