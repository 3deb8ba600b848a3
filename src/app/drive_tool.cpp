/*
 * Carries out the three drive file options: printing a file as a table, setting one up as the
 * ghost to race, and saving the drive of the run just played. Printing needs nothing but the file.
 * Racing hands the drive to TrackDataManager before the run, and saving takes the recording from
 * the manager held by GameData afterwards. Failures of the last two come back as reasons that
 * start with the option's name.
 */
#include "app/drive_tool.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "core/game_data.h"
#include "levels/level_catalogue.h"
#include "opponents/track_data_manager.h"
#include "platform/runtime/application.h"

namespace zx::app {

namespace {

std::string Fixed(float v, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(v));
  return buffer;
}

// Pads on the left to align numbers to the right. Text already as wide as the column is returned
// whole, so a large value shifts its row rather than losing digits.
std::string Column(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

int PrintDriveFile(const std::string& path, std::ostream& out) {
  auto read = ReadDriveFile(path);
  if (!read) {
    std::cerr << "zentrax: " << read.error() << '\n';
    return kExitBadInput;
  }
  const DriveFile& d = read.value();
  const Drive& p = d.points;
  // Both results are iterators into the points and are dereferenced below, as are front() and
  // back(), so the drive must not be empty.
  auto [left, right] = std::minmax_element(p.begin(), p.end(), [](const driveData& a, const driveData& b) { return a.x < b.x; });
  out << "drive file " << path << "\n"
      << "  recorded by zentrax " << d.game << " (format " << DriveFile::kVersion << ")\n"
      << "  level " << d.LevelName() << ", car " << EnumName(d.car) << "\n"
      << "  finish " << (d.finishTime ? Fixed(*d.finishTime, 2) + " s" : std::string("not reached")) << "\n"
      << "  " << p.size() << " points from " << Fixed(p.front().t, 2) << " s to " << Fixed(p.back().t, 2)
      << " s, x from " << Fixed(left->x, 1) << " to " << Fixed(right->x, 1) << " m\n\n"
      << "       t        x        y       a  gas  nitro  brake\n";
  for (const driveData& q : p) {
    out << Column(Fixed(q.t, 2), 8) << Column(Fixed(q.x, 2), 9) << Column(Fixed(q.y, 2), 9) << Column(Fixed(q.a, 1), 8)
        << Column(q.g ? "1" : "0", 5) << Column(q.n ? "1" : "0", 7) << Column(q.b ? "1" : "0", 7) << '\n';
  }
  return kExitOk;
}

// The drive is handed over only after every check has passed, so a refusal leaves the manager
// untouched.
Result<LevelChoice> RaceGhostFile(const std::string& path, const std::string& levelOption) {
  using R = Result<LevelChoice>;
  auto read = ReadDriveFile(path);
  if (!read) return R::Fail("--ghost: " + read.error());
  DriveFile& d = read.value();
  if (d.arena) {
    return R::Fail("--ghost " + path + " is a drive of " + d.LevelName() +
                   "; an arena races the opponent it ships with (--scene ArenaLevel001)");
  }
  LevelChoice level{d.theme, d.level};
  // The names are compared as text, so levelOption has to be spelled exactly as LevelChoiceName
  // writes it.
  if (!levelOption.empty() && levelOption != LevelChoiceName(level)) {
    return R::Fail("--ghost " + path + " is a drive of " + d.LevelName() + ", not of --level " + levelOption);
  }
  if (Status s = CheckLevelPlayable(d.theme, d.level); !s) return R::Fail("--ghost " + path + ": " + s.error());
  // take() gives up the file that `d` refers to, so `level` is built beforehand and `d` is not
  // used after this.
  TrackDataManager::RaceDrive(read.take());
  return level;
}

Status WriteRecordedDrive(const std::string& path) {
  TrackDataManager* tracks = GameData::data ? GameData::data->mTrackDataManager : nullptr;
  // Each test guards the next: no game data, no manager, no recording, then fewer than the two
  // points a drive needs.
  if (!tracks || !tracks->recording || tracks->recording->size() < 2) {
    return Status::Fail("--record-drive " + path + ": no drive was recorded (the race did not start in a level that keeps drives)");
  }
  return WriteDriveFile(path, tracks->RecordedDrive());
}

}  // namespace zx::app
