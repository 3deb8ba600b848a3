#pragma once

namespace zx {
// Adds the generated meshes and textures to their libraries and registers the content
// components (CarModel and the showcase helpers). Safe to call more than once.
void RegisterContentTypes();
}  // namespace zx
