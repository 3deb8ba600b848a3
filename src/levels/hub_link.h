#pragma once

namespace zx {
// Lets the hub and the level run reach the level catalogue (see core/manager_links.h).
void InstallLevelLink();
}  // namespace zx
