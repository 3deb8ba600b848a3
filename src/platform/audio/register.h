#pragma once

namespace zx {
void RegisterAudioTypes();
}  // namespace zx
