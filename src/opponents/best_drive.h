#pragma once

#include <filesystem>
#include <optional>

#include "opponents/drive_file.h"

namespace zx::best_drive {

// The player's fastest finished drive of a level, kept in the data folder as
// drives/<theme>-<level>.json ("drives/arizona-03.json").
std::filesystem::path PathOf(Theme theme, int32_t level);

// The kept drive of the level, if there is one. A file that does not read, or holds another
// level, is logged and moved aside (<file>.corrupt-<UTC time>) so the next finish replaces it.
std::optional<DriveFile> Load(Theme theme, int32_t level);

// Keeps `run` when it reached the finish faster than the kept drive of its level (or none is
// kept). True when it was written; a failed write is logged and the old file stays.
bool Offer(const DriveFile& run);

}  // namespace zx::best_drive
