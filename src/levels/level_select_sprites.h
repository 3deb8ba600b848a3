#pragma once

namespace zx {
// Puts the level select's pictures in the sprite table: "padlock", "star_slot" (an empty star to tint), "opponent_car" (a side view
// to tint) and the opponent buttons "opponent_selected" and "opponent_normal".
void PutLevelSelectSprites();
}  // namespace zx
