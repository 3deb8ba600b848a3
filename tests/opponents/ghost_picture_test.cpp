// The best-run ghost on screen: Great Jump raced against a slower kept drive, drawn headless.
// With ZX_SHOTS=DIR the picture is also written to DIR/ghost.png (docs/ghost.png comes from it).
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../screens/game_types.h"
#include "content/sounds/sounds.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "opponents/best_drive.h"
#include "opponents/ghost_race.h"
#include "opponents/race_helpers.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/quality.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "support/test_support.h"
#include "world/autopilot.h"
#include "world/level_drive.h"

namespace zx::test {
namespace {

// The window, the render and the read-back share this size, and the pixel limits below are
// fractions of it.
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kGreatJump = 2;
constexpr float kSlowStart = 0.3f;  // s the kept drive waited at the start

// The autopilot lets go of the pedals for the race's first kSlowStart seconds.
void SlowStart(World& world) {
  auto* driver = world.FindObjectOfType<Autopilot>();
  GameEngine* engine = GameData::data ? GameData::data->mGameEngine : nullptr;
  // Until the race starts the driver is left as it is, so it drives normally through the
  // countdown.
  if (!driver || !engine || !engine->raceStarted) return;
  bool waiting = engine->secondsSinceRaceStart < kSlowStart;
  // Releases the gas on the first waiting frame only, while driving is still enabled; the next
  // line then disables it until 0.3 s have passed.
  if (waiting && driver->enabledDriving) Input::SetAction(Action::Gas, false, PressSource::Autopilot);
  driver->enabledDriving = !waiting;
}

// Counts pixels whose red, green and blue differences add up to more than 24, ignoring alpha. Grey
// 100 against 108 gives 24 and is not counted; against 109 it gives 27 and is. `b` is indexed by
// the size of `a`, so both must have the same dimensions.
size_t DifferentPixels(const PixelImage& a, const PixelImage& b) {
  size_t n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
    if (d > 24) ++n;
  }
  return n;
}

// Two runs in one test: a slowed run records the drive, then a second world races it at full speed
// and is drawn with and without the ghost.
TEST(GhostPicture, TheBestRunGhostIsDrawnBesideThePlayerWithTheGap) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  log::SetQuiet(true);
  RegisterSceneGameTypes();
  RegisterSynthesizedClips();
  paths::SetContentRoot(SourceDir() / "data");
  TempDir dir;
  LevelDriveOptions slow{{Theme::EArizona, kGreatJump}, dir.path() / "slow", 200, true, false, SlowStart};
  // The run has to finish, since the drive it leaves is copied below; a result without the key
  // counts as unfinished.
  ASSERT_TRUE(DriveLevel(slow).value("finished", false));

  std::filesystem::path data = dir.path() / "race" / "data";
  std::filesystem::create_directories(data / "drives");
  // PathOf supplies just the file name here; the folders are those of the two runs.
  std::filesystem::path best = best_drive::PathOf(Theme::EArizona, kGreatJump).filename();
  // Only the drive is copied, so the second run starts without the rest of the first one's save.
  std::filesystem::copy_file(dir.path() / "slow" / "data" / "drives" / best, data / "drives" / best);
  paths::SetFolders({data, dir.path() / "race" / "config", dir.path() / "race" / "state"});
  Prefs::Open(dir.path() / "race" / "config" / "prefs.json");
  Prefs::SetInt("FirstTimeLaunch", 0);
  // Stored in the preferences, so it comes after Prefs::Open and before the level loads.
  SetRaceYourBest(true);
  Time::Reset();
  Input::Reset();

  // Opened before Renderer::Init, which needs its GL context, and declared outside the block so it
  // outlives the world.
  Window window;
  Status opened = window.Open({.width = kWidth, .height = kHeight, .headless = true, .vsync = false});
  ASSERT_TRUE(opened) << opened.error();
  Renderer renderer;
  ASSERT_TRUE(renderer.Init());
  {
    World world;
    InstallUi(world, renderer);
    ASSERT_TRUE(world.Scenes().LoadBuildList(paths::ContentRoot() / "config" / "build_list.json"));
    // The test goes straight to the level, so it creates the game data itself and runs one frame
    // before using it.
    world.CreateObject("GameData")->AddComponent<GameData>();
    world.Frame(1.0f / 60);
    QualitySettings::SetLevel(3);
    LevelDataManager& levels = *GameData::data->mLevelDataManager;
    // The scene path names no level, so theme and level have to be chosen before it loads.
    levels.CurrentTheme = Theme::EArizona;
    levels.CurrentLevel = kGreatJump;
    ASSERT_TRUE(world.Scenes().LoadNow("_Scenes/Theme01"));
    world.CreateObject("Autopilot")->AddComponent<Autopilot>();
    GameEngine& engine = *GameData::data->mGameEngine;
    // Stops at 12 s of race time, or after 1800 frames (30 s) if the race never gets that far.
    for (int i = 0; i < 60 * 30 && engine.secondsSinceRaceStart < 12; ++i) {
      Input::BeginFrame();
      world.Frame(1.0f / 60);
    }
    GameObject* ghost = world.FindWithTag("ghostcar");
    GameObject* car = world.FindWithTag("car");
    ASSERT_TRUE(ghost && car);
    // Measured along x only, and positive while the player leads.
    float gap = car->transform().Position().x - ghost->transform().Position().x;
    ASSERT_GT(gap, 2) << "the slower drive trails";
    auto* tracker = world.FindObjectOfType<OpponentTracker>();
    ASSERT_TRUE(tracker && tracker->distanceText);
    EXPECT_TRUE(tracker->distanceText->Enabled());
    // The cast drops the fraction: a gap of 7.9 has to read "7 meters".
    EXPECT_EQ(tracker->distanceText->text, std::to_string(static_cast<int>(gap)) + " meters");

    // The picture with the ghost, and the same moment without it.
    auto shoot = [&] {
      // A frame of zero length updates the scene without advancing time, so both pictures show the
      // same moment and differ by the ghost.
      world.Frame(0);
      glFinish();
      renderer.Render(world, kWidth, kHeight);
      return ReadFramebuffer(kWidth, kHeight);
    };
    PixelImage withGhost = shoot();
    ghost->SetActive(false);
    PixelImage without = shoot();
    ghost->SetActive(true);
    size_t ghostPixels = DifferentPixels(withGhost, without);
    // The limits are 4608 and 115200 of the 921600 pixels.
    EXPECT_GT(ghostPixels, size_t{kWidth * kHeight / 200}) << "the ghost is drawn";
    EXPECT_LT(ghostPixels, size_t{kWidth * kHeight / 8}) << "and it is a car, not the whole picture";
    if (const char* shots = std::getenv("ZX_SHOTS")) {
      Status written = WritePng(std::filesystem::path(shots) / "ghost.png", withGhost);
      EXPECT_TRUE(written) << written.error();
    }
  }
  // Closed after the block, once the world that uses the preferences is gone.
  Prefs::Close();
}

}  // namespace
}  // namespace zx::test
