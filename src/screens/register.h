#pragma once

namespace zx {
// Registers the HUD, the result screens and their widgets for scene files.
void RegisterScreenTypes();
}  // namespace zx
