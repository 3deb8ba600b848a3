#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "opponents/drive_file.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class CarController;

// A remote store of drives to race. This build has none: without one no fetch starts.
class DriveBank {
 public:
  virtual ~DriveBank() = default;
  // Asks for a drive; `done` hears whether one came.
  virtual void Fetch(bool secondary, std::function<void(bool success)> done) = 0;

  static DriveBank* Current();  // null when none is in use
  static void Use(std::unique_ptr<DriveBank> bank);
};

// The hub's keeper of drives: the player's drive being sampled, the drives loaded for opponents,
// the player's best drive of each Arizona level, and the ghost put on the course beside the
// player (the best drive with "Race your best", or a drive given on the command line).
class TrackDataManager : public Behaviour {
  ZX_COMPONENT(TrackDataManager, Behaviour)
 public:
  static constexpr int MAX_NUMBER_OF_FAILS_ALLOWED = 50;

  std::optional<Drive> recording;
  Drive dp;
  Drive dpCopy;
  bool racingLevelData = false;
  bool replay = false;
  int failCount = 0;
  bool gettingOpponent = false;
  bool opponentExplosion = false;

  static void Describe(TypeBuilder<TrackDataManager>& t);
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Appends a point stamped with the race clock; creates the recording when missing.
  void AddRecordingPoint(float x, float y, float a, bool g, bool b, bool n);
  // The replay marker: `replay` once the file "riiplei" is in the data folder.
  void lataa();
  void LoadDataFromBank(bool secondary = false);
  void OnDriveFetched(bool success, bool secondary);
  void ArenaDriveDriven(bool arenaChanged);
  bool CheckDrive(bool secondary) const;

  // The racing-level drive's resource name: the opponent's digit and the level in the racing
  // theme ("34"), "ApocalypticLevel" and the level from 1 in the wasteland, else empty.
  static std::string RacingDriveName(Theme theme, int32_t level, int32_t opponentCar);
  // Loads the drive `opponent` replays into it: in an arena the one the arena's race names, in
  // a racing level the level's drive from the hub's drive resources. The opponent is put at the
  // drive's start in its own lane. False when there is none or the drive does not read.
  bool LoadRacingOpponentDrive(CarController& opponent);

  // Whether the player's drive is sampled in the level now running: arena and racing levels,
  // and the Arizona levels, whose best drive is kept.
  bool Records() const;
  // The player's car starts a run: a new recording, and the ghost on the course when one is due.
  void StartRecording(GameObject& car);
  // The recording so far as a drive file of the level being played.
  DriveFile RecordedDrive() const;

  // The ghost on the course now, if any.
  GameObject* Ghost() const { return ghost_.Get(); }

  // A drive to race whenever its level is played (the command line's --ghost).
  static void RaceDrive(std::optional<DriveFile> drive);
  static const std::optional<DriveFile>& RacedDrive();

 private:
  void KeepBestDrive();
  std::string OpponentDriveName() const;
  std::optional<DriveFile> GhostDriveForThisRun() const;

  struct Run {
    Theme theme = Theme::EArizona;
    int32_t level = 0;
    CarType car = CarType::ECarCharger;
    bool arena = false;   // `level` is then the arena's number
    bool kept = false;    // its drive was offered to the best-drive store
    bool failed = false;  // it failed once (and may have gone on from a checkpoint)
  };
  std::optional<Run> run_;
  Ref<GameObject> ghost_;
};

}  // namespace zx
