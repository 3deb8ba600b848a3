#pragma once

namespace zx::screens {

// Puts the menu's icons in the sprite table: white shapes with a dark rim, "menu_garage" (a
// car), "menu_levels" (a chequered flag), "menu_online" (a globe), "menu_shop" (a bag),
// "menu_gear", "menu_info", "menu_home" and "menu_pencil".
void PutMenuIcons();

}  // namespace zx::screens
