#pragma once

namespace zx {
// Lets the hub and the level run reach the music and the effect player (see
// core/manager_links.h).
void InstallSoundLink();
}  // namespace zx
