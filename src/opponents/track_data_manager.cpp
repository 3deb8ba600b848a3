/*
 * Samples the player's drive, puts a ghost beside the player and feeds recorded drives to
 * opponents. StartRecording opens a run: it notes theme, level and car in run_, empties the
 * recording and spawns a ghost if one is due. AddRecordingPoint then grows the recording, while
 * Update polls for the finish and offers the drive to the best-drive store.
 * LoadRacingOpponentDrive is a separate path that reads a drive file named by the arena or by the
 * hub's resources. The bank and the drive given to race sit in function-local statics, so they
 * outlast a manager.
 */
#include "opponents/track_data_manager.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/res.h"
#include "levels/level_data_manager.h"
#include "opponents/arena_race.h"
#include "opponents/best_drive.h"
#include "opponents/ghost_race.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "playerdata/local_data_manager.h"
#include "vehicle/car_controller.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

std::unique_ptr<DriveBank>& BankSlot() {
  static std::unique_ptr<DriveBank> bank;
  return bank;
}

std::optional<DriveFile>& RacedSlot() {
  static std::optional<DriveFile> drive;
  return drive;
}

// Drive resources are drive files in data/drives, named without the extension.
std::filesystem::path DriveResource(const std::string& name) {
  return paths::ContentRoot() / "drives" / (name + ".json");
}

// "ArenaLevel001" is arena 0.
int32_t ArenaNumber(const std::string& scene) {
  // For "ArenaLevel001" the last non-digit is at index 9, so parsing starts at 10, reads 1 and
  // gives 0. A name without trailing digits leaves n at 0, and the max turns the resulting -1 into
  // arena 0.
  size_t digits = scene.find_last_not_of("0123456789") + 1;
  int32_t n = 0;
  std::from_chars(scene.data() + digits, scene.data() + scene.size(), n);
  return std::max(0, n - 1);
}

}  // namespace

DriveBank* DriveBank::Current() { return BankSlot().get(); }
// Takes ownership and destroys the bank used before; passing null leaves none in use.
void DriveBank::Use(std::unique_ptr<DriveBank> bank) { BankSlot() = std::move(bank); }

void TrackDataManager::RaceDrive(std::optional<DriveFile> drive) { RacedSlot() = std::move(drive); }
const std::optional<DriveFile>& TrackDataManager::RacedDrive() { return RacedSlot(); }

void TrackDataManager::Describe(TypeBuilder<TrackDataManager>& t) {
  t.Field("racingLevelData", &TrackDataManager::racingLevelData)
      .Field("replay", &TrackDataManager::replay)
      .Field("failCount", &TrackDataManager::failCount)
      .Field("gettingOpponent", &TrackDataManager::gettingOpponent)
      .Field("opponentExplosion", &TrackDataManager::opponentExplosion);
}

void TrackDataManager::Awake() {
  // The first manager to wake keeps the place; a later one does not replace it.
  if (GameData::data && !GameData::data->mTrackDataManager) GameData::data->mTrackDataManager = this;
}

void TrackDataManager::OnDestroy() {
  // Clears the pointer only if it is this manager, so destroying a second one leaves the
  // registered one in place.
  if (GameData::data && GameData::data->mTrackDataManager == this) GameData::data->mTrackDataManager = nullptr;
}

void TrackDataManager::AddRecordingPoint(float x, float y, float a, bool g, bool b, bool n) {
  GameEngine* engine = run::Engine();
  // The fields end in n, b while the parameters end in b, n, so the swap here is needed. Without
  // an engine the point is stamped 0.
  driveData p{x, y, engine ? engine->secondsSinceRaceStart : 0.0f, a, g, n, b};
  if (!recording) recording.emplace();
  recording->push_back(p);
}

void TrackDataManager::lataa() {
  std::error_code ec;
  if (std::filesystem::is_regular_file(paths::Current().data / "riiplei", ec)) replay = true;
}

void TrackDataManager::LoadDataFromBank(bool secondary) {
  // The limit itself still passes: with failCount at 50 one more fetch starts, and the 51st
  // failure ends the attempts. Nothing in this class sets the count back.
  if (failCount > MAX_NUMBER_OF_FAILS_ALLOWED) {
    log::Error("drive store: " + std::to_string(failCount) + " fetches failed; no more are tried");
    return;
  }
  DriveBank* bank = DriveBank::Current();
  if (!bank) return;
  gettingOpponent = true;
  bank->Fetch(secondary, [this, secondary](bool success) { OnDriveFetched(success, secondary); });
}

void TrackDataManager::OnDriveFetched(bool success, bool secondary) {
  gettingOpponent = false;
  if (!success) {
    // Counted before the retry, since the check in LoadDataFromBank is what ends the chain of
    // failures.
    ++failCount;
    LoadDataFromBank(secondary);
    return;
  }
  if (secondary) {
    LocalDataManager::Instance().SaveLater();
    return;
  }
  LoadDataFromBank(secondary);
}

void TrackDataManager::ArenaDriveDriven(bool) {
  opponentExplosion = false;
  LoadDataFromBank();
}

bool TrackDataManager::CheckDrive(bool) const { return true; }

std::string TrackDataManager::RacingDriveName(Theme theme, int32_t level, int32_t opponentCar) {
  if (theme == Theme::ERacing) {
    // Opponent 3 on level 11 gives "34", because levels repeat their drives every seven (11 % 7 =
    // 4). A car outside 0 to 6 has no drive and gives an empty name.
    if (opponentCar < 0 || opponentCar > 6) return {};
    return std::to_string(opponentCar) + std::to_string(level % 7);
  }
  if (theme == Theme::EApocalypse) return "ApocalypticLevel" + std::to_string(level + 1);
  return {};
}

// An arena names its drive itself; a racing level's comes from the hub's drive resources.
std::string TrackDataManager::OpponentDriveName() const {
  if (run::InArena()) {
    ArenaRace* race = ArenaRace::Current();
    return race ? race->opponentDrive : std::string();
  }
  LevelDataManager* levels = run::Levels();
  GameEngine* engine = run::Engine();
  Res* res = GameData::data ? GameData::data->mResources : nullptr;
  if (!levels || !engine || !res) return {};
  return res->GetDriveData(RacingDriveName(levels->CurrentTheme, levels->CurrentLevel, engine->opponentCar));
}

bool TrackDataManager::LoadRacingOpponentDrive(CarController& opponent) {
  const std::string name = OpponentDriveName();
  if (name.empty()) return false;
  const bool arena = run::InArena();
  const char* who = arena ? "arena opponent: " : "racing opponent: ";
  auto drive = ReadDriveFile(DriveResource(name));
  if (!drive) {
    log::Error(who + drive.error());
    return false;
  }
  if (arena) {
    const int32_t number = ArenaNumber(gameObject().world().Scenes().ActiveName());
    // The file must be an arena drive of this very arena. The checks come before dp and the
    // opponent are touched, so a rejected drive leaves both as they were.
    if (!drive.value().arena || drive.value().level != number) {
      log::Error(who + name + " is a drive of " + drive.value().LevelName() + ", not of arena:" + std::to_string(number));
      return false;
    }
    // Current() is not null here: in an arena, OpponentDriveName gives a name only when a race
    // exists.
    ArenaRace::Current()->opponentFinish = drive.value().finishTime;
  }
  // The drive loaded before this one stays available in dpCopy.
  dpCopy = dp;
  dp = drive.value().points;
  racingLevelData = true;
  opponent.mDriveData = dp;
  const driveData& start = dp.front();
  Transform& car = opponent.transform();
  // Only x and y come from the drive; z is the opponent's lane and is kept.
  car.SetPosition({start.x, start.y, car.Position().z});
  return true;
}

bool TrackDataManager::Records() const {
  LevelDataManager* levels = run::Levels();
  if (run::InMenuScene() || run::ActiveSceneIndex() < 0) return false;
  return run::InArena() || run::InRacingLevel() || (levels && levels->CurrentTheme == Theme::EArizona);
}

void TrackDataManager::StartRecording(GameObject& car) {
  // Emptied even when no ghost follows, so points of the previous run never mix with the new one.
  recording.emplace();
  Run r;
  if (LevelDataManager* levels = run::Levels()) {
    r.theme = levels->CurrentTheme;
    r.level = levels->CurrentLevel;
  }
  r.car = run::SelectedCar();
  if (run::InArena()) {
    r.arena = true;
    // In an arena the scene name decides the number, replacing the level taken from the level
    // manager.
    r.level = ArenaNumber(gameObject().world().Scenes().ActiveName());
  }
  // Must be set before GhostDriveForThisRun, which picks the drive by run_. Assigning a fresh Run
  // also clears the kept and failed marks.
  run_ = r;
  // The old ghost goes first, so a restart leaves no second one on the course, even if no new
  // ghost is due.
  if (GameObject* old = ghost_.Get()) gameObject().world().Destroy(old);
  ghost_ = nullptr;
  std::optional<DriveFile> drive = GhostDriveForThisRun();
  if (!drive) return;
  auto ghost = SpawnGhost(car.world(), drive->points, car.transform().Position().z);
  if (!ghost) {
    log::Error(ghost.error());
    return;
  }
  ghost_ = ghost.value();
  log::Info("ghost on " + drive->LevelName() + ": a drive of " +
            (drive->finishTime ? std::to_string(*drive->finishTime) + " s" : std::string("an unfinished run")));
}

// A drive given to race wins over the kept best of its level. An arena has its own opponent.
std::optional<DriveFile> TrackDataManager::GhostDriveForThisRun() const {
  if (!run_ || run_->arena) return std::nullopt;
  const std::optional<DriveFile>& raced = RacedDrive();
  // A given drive must match both theme and level; otherwise the choice falls through to the kept
  // best, which needs Arizona and the option switched on.
  if (raced && !raced->arena && raced->theme == run_->theme && raced->level == run_->level) return raced;
  if (run_->theme != Theme::EArizona || !RaceYourBestOn()) return std::nullopt;
  return best_drive::Load(run_->theme, run_->level);
}

DriveFile TrackDataManager::RecordedDrive() const {
  DriveFile d;
  if (run_) {
    d.theme = run_->theme;
    d.level = run_->level;
    d.car = run_->car;
    d.arena = run_->arena;
  }
  if (recording) d.points = *recording;
  GameEngine* engine = run::Engine();
  // The time is filled in only for a live run with a winner time above 0. Otherwise it stays
  // empty, which marks the drive as unfinished.
  if (engine && engine->raceWinnerTime > 0 && run::IsLive()) d.finishTime = engine->raceWinnerTime;
  return d;
}

void TrackDataManager::Update() { KeepBestDrive(); }

// Once a finished run is scored its drive goes to the best-drive store, which keeps the faster.
// A run that failed and went on from a checkpoint jumps back along the course: no drive to race.
void TrackDataManager::KeepBestDrive() {
  if (!run_ || run_->kept || run_->arena || run_->theme != Theme::EArizona || !recording) return;
  // Latched for the rest of the run: one frame that is not live is enough, even if the car drives
  // on and finishes. It therefore has to be checked every frame, before the finish test.
  if (!run::IsLive()) run_->failed = true;
  GameEngine* engine = run::Engine();
  if (run_->failed || !engine || !engine->levelFinished || engine->raceWinnerTime <= 0) return;
  // Set before the length check, so a drive too short to keep is dropped once instead of being
  // rebuilt on each later frame.
  run_->kept = true;
  DriveFile drive = RecordedDrive();
  if (drive.points.size() < 2) return;
  best_drive::Offer(drive);
}

}  // namespace zx
