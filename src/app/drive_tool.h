#pragma once

#include <ostream>
#include <string>

#include "platform/storage/result.h"
#include "world/level_session.h"

namespace zx::app {

// --print-drive: the drive file's header and a table of its points. Returns the exit code: 0,
// or 2 with one error line for a file that is missing, damaged or no drive.
int PrintDriveFile(const std::string& path, std::ostream& out);

// --ghost: reads the drive file and has it raced whenever its level is played. The level to
// play is the drive's; a --level that names another one (`levelOption`, empty when not given),
// a level without a course or a bad file is refused with the reason.
Result<LevelChoice> RaceGhostFile(const std::string& path, const std::string& levelOption);

// --record-drive: writes the drive the player's car left in this run to `path`. Fails when no
// drive was sampled (the race never started, or the level keeps no drive).
Status WriteRecordedDrive(const std::string& path);

}  // namespace zx::app
