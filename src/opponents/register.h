#pragma once

namespace zx {

// Registers the drive manager and the race helpers for scene files, and installs the link
// through which the player's car hands over its sampled drive.
void RegisterOpponentTypes();

}  // namespace zx
