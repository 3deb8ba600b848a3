// Whole Arizona levels with the autopilot: the drive a run leaves behind, the ghost that replays
// it, and what the ghost must never change.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "../screens/game_types.h"
#include "content/sounds/sounds.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "opponents/best_drive.h"
#include "opponents/ghost_race.h"
#include "opponents/track_data_manager.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "support/test_support.h"
#include "world/autopilot.h"
#include "world/level_drive.h"

namespace zx::test {
namespace {

constexpr int kGreatJump = 2;

class GhostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    log::SetQuiet(true);
    RegisterSceneGameTypes();
    RegisterSynthesizedClips();
    paths::SetContentRoot(SourceDir() / "data");
  }

  // One autopilot run of Arizona `level` in the scratch folder `name`, with "Race your best"
  // on or off; `probe` sees every frame.
  nlohmann::json Drive(const std::string& name, int level, bool raceYourBest,
                       std::function<void(World&)> probe = {}) {
    std::filesystem::path scratch = dir.path() / name;
    std::filesystem::create_directories(scratch / "config");
    Prefs::Open(scratch / "config" / "prefs.json");
    SetRaceYourBest(raceYourBest);
    Prefs::Close();
    LevelDriveOptions o{{Theme::EArizona, level}, scratch, 200, true, std::move(probe)};
    return DriveLevel(o);
  }

  std::filesystem::path BestOf(const std::string& name, int level) {
    return dir.path() / name / "data" / "drives" / best_drive::PathOf(Theme::EArizona, level).filename();
  }

  void CopyBest(const std::string& from, const std::string& to, int level) {
    std::filesystem::create_directories(BestOf(to, level).parent_path());
    std::filesystem::copy_file(BestOf(from, level), BestOf(to, level));
  }

  TempDir dir;
};

// The recorded position at race clock `T`, between the points around it.
Vector3 OnDrive(const zx::Drive& d, float T) {
  size_t next = ghost::NextPoint(d, T);
  if (next == 0) return {d[0].x, d[0].y, 0};
  const driveData& a = d[next - 1];
  const driveData& b = d[next];
  float f = b.t > a.t ? std::clamp((T - a.t) / (b.t - a.t), 0.0f, 1.0f) : 1.0f;
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, 0};
}

// Every course: loops, lifts, containers and jumps, compared frame by frame with the recorded
// path. The ghost keeps within half a metre but for a few frames on two courses: on Tutorial
// Race at 17 s it drops up to 0.6 m below the recorded path as it comes off a rise, and on Jump
// over at 21 s the recorded car's body bounced off the road on a hard landing, which the ghost,
// riding on its wheels alone, does not.
TEST_F(GhostRun, TheGhostOfARecordedRunFollowsItsPath) {
  struct Course {
    int level;
    float within;  // m
  };
  const Course courses[] = {{0, 0.7f}, {1, 0.5f}, {2, 0.5f}, {3, 0.5f}, {4, 0.9f},
                            {5, 0.5f}, {6, 0.5f}, {7, 0.5f}, {8, 0.5f}, {9, 0.5f}};
  for (Course course : courses) {
    const int level = course.level;
    SCOPED_TRACE("arizona:" + std::to_string(level));
    std::string first = "first" + std::to_string(level), again = "again" + std::to_string(level);
    nlohmann::json recordedRun = Drive(first, level, false);
    ASSERT_TRUE(recordedRun.value("finished", false)) << recordedRun.dump();
    auto recorded = ReadDriveFile(BestOf(first, level));
    ASSERT_TRUE(recorded.ok()) << recorded.error();
    const zx::Drive& drive = recorded.value().points;

    CopyBest(first, again, level);
    float worst = 0, worstAt = 0;
    int compared = 0;
    Drive(again, level, true, [&](World& world) {
      GameObject* ghost = world.FindWithTag("ghostcar");
      GameEngine* engine = GameData::data ? GameData::data->mGameEngine : nullptr;
      if (!ghost || !engine || !engine->raceStarted) return;
      float T = engine->secondsSinceRaceStart;
      if (T < drive.front().t || T > drive.back().t) return;
      Vector3 at = ghost->transform().Position();
      Vector3 want = OnDrive(drive, T);
      float error = std::hypot(at.x - want.x, at.y - want.y);
      ++compared;
      if (error > worst) {
        worst = error;
        worstAt = T;
      }
    });
    EXPECT_GT(compared, 60 * 30) << "the ghost ran the whole race";
    EXPECT_LT(worst, course.within) << "at " << worstAt << " s";
  }
}

// The autopilot lets go of the pedals for the first seconds of the race, as a slow start.
void HoldBack(World& world) {
  auto* driver = world.FindObjectOfType<Autopilot>();
  GameEngine* engine = GameData::data ? GameData::data->mGameEngine : nullptr;
  if (!driver || !engine || !engine->raceStarted) return;
  bool waiting = engine->secondsSinceRaceStart < 3;
  if (waiting && driver->enabledDriving) {
    Input::SetAction(Action::Gas, false, PressSource::Autopilot);
    Input::SetAction(Action::Brake, false, PressSource::Autopilot);
  }
  driver->enabledDriving = !waiting;
}

TEST_F(GhostRun, AfterTwoRunsTheFasterDriveIsKept) {
  struct Order {
    const char* name;
    bool slowFirst;
  };
  for (Order order : {Order{"slow-then-fast", true}, Order{"fast-then-slow", false}}) {
    SCOPED_TRACE(order.name);
    float times[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
      bool slow = (run == 0) == order.slowFirst;
      std::string folder = std::string(order.name) + std::to_string(run);
      if (run == 1) CopyBest(std::string(order.name) + "0", folder, kGreatJump);
      nlohmann::json r = Drive(folder, kGreatJump, false, slow ? HoldBack : std::function<void(World&)>{});
      ASSERT_TRUE(r.value("finished", false)) << r.dump();
      times[slow ? 1 : 0] = r.value("time", 0.0f);
    }
    ASSERT_GT(times[1], times[0] + 0.5f) << "the held-back run is the slower";
    auto kept = ReadDriveFile(BestOf(std::string(order.name) + "1", kGreatJump));
    ASSERT_TRUE(kept.ok()) << kept.error();
    ASSERT_TRUE(kept.value().finishTime);
    EXPECT_NEAR(*kept.value().finishTime, times[0], 1e-3f);
    EXPECT_NEAR(kept.value().points.back().t, times[0], 1e-3f) << "the drive closes at the finish line";
  }
}

TEST_F(GhostRun, RacingTheGhostChangesNothingOfTheRunOrTheSave) {
  ASSERT_TRUE(Drive("best", kGreatJump, false).value("finished", false));
  CopyBest("best", "alone", kGreatJump);
  CopyBest("best", "with ghost", kGreatJump);
  bool ghostSeen = false;
  nlohmann::json alone = Drive("alone", kGreatJump, false, [&](World& world) {
    if (world.FindWithTag("ghostcar")) ghostSeen = true;
  });
  EXPECT_FALSE(ghostSeen) << "no ghost while the setting is off";
  nlohmann::json withGhost = Drive("with ghost", kGreatJump, true, [&](World& world) {
    if (world.FindWithTag("ghostcar")) ghostSeen = true;
  });
  EXPECT_TRUE(ghostSeen);
  EXPECT_EQ(withGhost, alone);
  EXPECT_EQ(ReadFile(dir.path() / "with ghost" / "data" / "data.dat"), ReadFile(dir.path() / "alone" / "data" / "data.dat"));
}

}  // namespace
}  // namespace zx::test
