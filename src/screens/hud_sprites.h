#pragma once

namespace zx::screens {
// Puts the HUD's own pictures ("note", the banknote icon) in the sprite table.
void PutHudSprites();
}  // namespace zx::screens
