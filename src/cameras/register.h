#pragma once

namespace zx {
// Registers the race cameras for scene files.
void RegisterCameraTypes();
}  // namespace zx
