#pragma once

namespace zx {
// Registers the pick-ups, the course props and the course meshes, and lets theme scenes
// build their layouts.
void RegisterWorldTypes();
}  // namespace zx
