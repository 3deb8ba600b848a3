/*
 * Keeps one finished drive per level on disk and lets only a strictly faster one replace it.
 * Loading and offering share one check, which reads the file and rejects an arena drive, a drive
 * of another level or an unfinished one. Whatever passes therefore has a finish time, and the
 * comparison of two clocks relies on that. A rejected file counts as no kept drive.
 */
#include "opponents/best_drive.h"

#include <cstdio>
#include <system_error>

#include "levels/level_catalogue.h"
#include "platform/storage/files.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"

namespace zx::best_drive {

namespace {

std::optional<DriveFile> ReadKept(const std::filesystem::path& path, Theme theme, int32_t level) {
  std::error_code ec;
  // Before a level's first finish there is no file; that is normal, so it is not logged.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  auto drive = ReadDriveFile(path);
  std::string problem;
  if (!drive) {
    problem = drive.error();
  } else if (drive.value().arena || drive.value().theme != theme || drive.value().level != level) {
    problem = "drive file " + path.string() + ": a drive of " + drive.value().LevelName();
  } else if (!drive.value().finishTime) {
    problem = "drive file " + path.string() + ": the drive did not finish";
  }
  if (problem.empty()) return drive.take();
  auto aside = files::MoveAside(path);
  log::Error("best drive: " + problem + (aside ? "; kept as " + aside.value().string() : ""));
  return std::nullopt;
}

}  // namespace

std::filesystem::path PathOf(Theme theme, int32_t level) {
  char number[16];
  // Pads to two digits: level 3 gives "03", level 120 stays "120".
  std::snprintf(number, sizeof number, "%02d", static_cast<int>(level));
  return paths::Current().data / "drives" / (std::string(ThemeWord(theme)) + "-" + number + ".json");
}

std::optional<DriveFile> Load(Theme theme, int32_t level) { return ReadKept(PathOf(theme, level), theme, level); }

bool Offer(const DriveFile& run) {
  if (!run.finishTime) return false;
  std::filesystem::path path = PathOf(run.theme, run.level);
  // A tie keeps the old drive: 24.35 offered against a kept 24.35 returns false.
  if (auto kept = ReadKept(path, run.theme, run.level); kept && *kept->finishTime <= *run.finishTime) return false;
  Status s = files::EnsureFolder(path.parent_path());
  if (s) s = WriteDriveFile(path, run);
  if (!s) {
    log::Error("best drive of " + run.LevelName() + " not kept: " + s.error());
    return false;
  }
  log::Info("best drive of " + run.LevelName() + " kept: " + std::to_string(*run.finishTime) + " s in " + path.string());
  return true;
}

}  // namespace zx::best_drive
