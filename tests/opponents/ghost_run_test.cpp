// Whole Arizona levels with the autopilot: the drive a run leaves behind, the ghost that replays
// it, and what the ghost must never change.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "../screens/game_types.h"
#include "content/sounds/sounds.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_catalogue.h"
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
    LevelDriveOptions o{{Theme::EArizona, level}, scratch, 200, true, false, std::move(probe)};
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

// How far `at` is from the recorded path near race clock `T`: the nearest of the path's pieces
// recorded within a second of `T` (a loop passes its own path again later).
float OffPath(const zx::Drive& d, Vector3 at, float T) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 1; i < d.size(); ++i) {
    if (d[i].t < T - 1 || d[i - 1].t > T + 1) continue;
    float ax = d[i - 1].x, ay = d[i - 1].y, dx = d[i].x - ax, dy = d[i].y - ay;
    float len2 = dx * dx + dy * dy;
    float f = len2 > 0 ? std::clamp(((at.x - ax) * dx + (at.y - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, std::hypot(at.x - (ax + dx * f), at.y - (ay + dy * f)));
  }
  return best;
}

// Every course with a layout: loops, lifts, containers, jumps and moving props, the ghost's distance from the recorded path
// taken every frame.
TEST_F(GhostRun, TheGhostOfARecordedRunFollowsItsPath) {
  constexpr float kWithin = 0.5f;  // m
  const auto& catalogue = LevelCatalogue::Shared();
  ASSERT_TRUE(catalogue.ok()) << catalogue.error();
  // Under the sanitizers a run is several times slower: one course of each scene is enough there.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kEvery = 10;
#else
  constexpr int kEvery = 1;
#endif
  for (int level = 0; level < catalogue.value().LevelCount(Theme::EArizona); level += kEvery) {
    if (catalogue.value().Level(Theme::EArizona, level)->layout.empty()) continue;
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
      float error = OffPath(drive, ghost->transform().Position(), T);
      ++compared;
      if (error > worst) {
        worst = error;
        worstAt = T;
      }
    });
    EXPECT_GT(compared, 60 * 30) << "the ghost ran the whole race";
    EXPECT_LT(worst, kWithin) << "at " << worstAt << " s";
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
