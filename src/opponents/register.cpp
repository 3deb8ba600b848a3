/*
 * Makes the opponent component types known to the scene type registry and points
 * DriveRecorder::current at an adapter that forwards to the TrackDataManager held by GameData. The
 * adapter keeps no state of its own, so its callers need only the DriveRecorder interface.
 */
#include "opponents/register.h"

#include "core/game_data.h"
#include "opponents/arena_race.h"
#include "opponents/ghost_race.h"
#include "opponents/linking_manager.h"
#include "opponents/race_helpers.h"
#include "opponents/track_data_manager.h"
#include "platform/scene/type_info.h"
#include "vehicle/car_controller_ghost.h"

namespace zx {

namespace {

// Needs GameData::data and its manager to be set; TrackDataManager::Awake fills in the latter.
TrackDataManager& Manager() { return *GameData::data->mTrackDataManager; }

struct TrackDataRecorder final : DriveRecorder {
  bool Records() const override { return Manager().Records(); }
  void StartRecording(GameObject& car) const override { Manager().StartRecording(car); }
  void AddRecordingPoint(float x, float y, float a, bool g, bool b, bool n) const override {
    Manager().AddRecordingPoint(x, y, a, g, b, n);
  }
};

}  // namespace

void RegisterOpponentTypes() {
  TypeRegistry::Register<TrackDataManager>();
  TypeRegistry::Register<GhostLook>();
  TypeRegistry::Register<OpponentTracker>();
  TypeRegistry::Register<CheckWinnerScript>();
  TypeRegistry::Register<OnlineRacingHandler>();
  TypeRegistry::Register<OnlineLockedHandler>();
  TypeRegistry::Register<LinkingManager>();
  TypeRegistry::Register<nauhoitus>();
  TypeRegistry::Register<ArenaRace>();
  // Static because DriveRecorder::current keeps its address after this function returns.
  static const TrackDataRecorder recorder;
  DriveRecorder::current = &recorder;
}

}  // namespace zx
