#pragma once

namespace zx {
// Registers the scene layer's own component classes for scene files.
void RegisterSceneTypes();
}  // namespace zx
