#pragma once

namespace zx {
// Lets the hub, the level run and the level catalogue reach the player data and the save
// store (see core/manager_links.h).
void InstallPlayerLink();
}  // namespace zx
