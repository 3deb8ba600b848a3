#pragma once

#include <cstdlib>

#include "../screens/game_types.h"
#include "../vehicle/car_fixture.h"
#include "opponents/ghost_race.h"
#include "opponents/track_data_manager.h"
#include "platform/scene/scene_manager.h"

namespace zx::test {

// The car fixture with the drive manager on the hub and every type of the game's scenes, in a
// level scene of a straight road (build
// index 2, the current level Arizona 0), stepped one fixed step per frame.
class DriveTest : public CarTest {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    RegisterSceneGameTypes();
    CarTest::SetUp();
    world->Scenes().SetBuildList({"LoadingScene", "MainMenu", "test/flat_road"});
    Status loaded = world->Scenes().LoadNow("test/flat_road");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_NE(GameData::data->mTrackDataManager, nullptr);
  }

  TrackDataManager& tracks() { return *GameData::data->mTrackDataManager; }

  // Starts the race as the first press of the gas does.
  void StartRace() {
    engine().StartTheRace();
    Steps(1);
  }

  // A drive along the road at `speed` m/s from x = 0 for `seconds`, a point every 0.1 s, at the
  // height a car rests on the road and with the gas held.
  static zx::Drive Straight(float speed, float seconds, float y = 0.45f) {
    zx::Drive d;
    for (float t = 0; t <= seconds + 1e-4f; t += 0.1f) d.push_back({speed * t, y, t, 0, true, false, false});
    return d;
  }

  GameObject& Ghost(const zx::Drive& drive, float lane = 0) {
    auto made = SpawnGhost(*world, drive, lane);
    EXPECT_TRUE(made.ok()) << made.error();
    return *made.value();
  }
};

}  // namespace zx::test
