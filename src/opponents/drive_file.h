#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "platform/storage/result.h"
#include "vehicle/car_controller_ghost.h"

namespace zx {

// A recorded drive with what it was driven on, as kept in a drive file. The file is JSON, like
// every other content file, so a drive shipped with the game sits in data/ as readable text:
//   {"format": "zentrax drive", "version": 2, "game": "0.1.0", "level": "arizona:3",
//    "car": "ECarCharger", "finishTime": 24.35, "pointCount": 2,
//    "points": [[x, y, t, a, gas, nitro, brake], ...]}
// finishTime is the race clock at the finish line, null for a drive that did not get there; the
// pedals are 0 or 1. Positions and clocks are written to 0.1 mm and 0.1 ms. Format 2 adds the
// arenas ("level": "arena:0"); files of format 1 still read.
struct DriveFile {
  static constexpr std::string_view kFormat = "zentrax drive";
  static constexpr int kVersion = 2;
  static constexpr int kOldestVersion = 1;
  // An hour of samples at ten a second; more is no drive of this game.
  static constexpr size_t kMaxPoints = 36000;

  std::string game = ZX_VERSION;
  Theme theme = Theme::EArizona;
  int32_t level = 0;
  bool arena = false;  // `level` is then the arena's number and `theme` means nothing
  CarType car = CarType::ECarCharger;
  std::optional<float> finishTime;
  Drive points;

  // "arizona:3", "arena:0".
  std::string LevelName() const;
};

// The file's text.
std::string WriteDriveText(const DriveFile& drive);
// Reads a drive from text; the reason names what is wrong ("points[12]: t goes back").
Result<DriveFile> ParseDriveText(std::string_view text);

// The file at `path`, read whole within the game's file size limit. A missing, damaged or cut
// short file is refused with a reason that names the file.
Result<DriveFile> ReadDriveFile(const std::filesystem::path& path);
// Written atomically: a crash leaves the old file or the new one.
Status WriteDriveFile(const std::filesystem::path& path, const DriveFile& drive);

}  // namespace zx
