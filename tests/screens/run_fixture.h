/*
 * Builds the world that run tests play in: temporary folders, fixed random seed, recorded
 * analytics and one GameData object whose managers the accessors hand out. SetUp stops short of
 * loading the level, so a test class can change the build list or engine fields before calling
 * EnterLevel. GameData outlives level loads, so values set on its managers carry over from one
 * EnterLevel to the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/sounds/sounds.h"
#include "game_types.h"
#include "core/analytics.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/settings.h"
#include "levels/level_data_manager.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/random.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "support/test_support.h"
#include "vehicle/level_run.h"

namespace zx::test {

// Keeps every analytics event of the test.
struct RecordedAnalytics : Analytics {
  // Not owned: the vector must outlive this recorder, so TearDown drops the recorder before the
  // fixture's members go.
  std::vector<AnalyticsEvent>* events;
  explicit RecordedAnalytics(std::vector<AnalyticsEvent>* e) : events(e) {}
  void Send(const AnalyticsEvent& event) override { events->push_back(event); }
};

inline void RegisterEverything() {
  RegisterSceneGameTypes();
  RegisterSynthesizedClips();
}

// The hub and the screens test level (a straight road with a checkpoint at x 25 and the finish
// at x 70, the HUD and both result screens) as build index 2, stepped at 60 frames a second.
class RunTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    // The last argument 0 keeps a driver already chosen in the environment; otherwise OpenAL Soft
    // runs without a sound device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    log::SetQuiet(true);
    RegisterEverything();
    paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
    std::filesystem::create_directories(dir.path() / "data");
    Prefs::Open(dir.path() / "config" / "prefs.json");
    paths::SetContentRoot(SourceDir() / "data");
    Analytics::Use(std::make_unique<RecordedAnalytics>(&events));
    Random::Seed(3);
    Time::Reset();
    Input::Reset();
    world = std::make_unique<World>();
    world->Scenes().SetBuildList({"LoadingScene", "MainMenu", "test/screens"});
    world->CreateObject("GameData")->AddComponent<GameData>();
    world->Frame(kFrame);
  }

  void TearDown() override {
    // The world goes first, while preferences and analytics are still there for its objects.
    world.reset();
    // A static pointer into the world just destroyed.
    LevelResultScreens::current = nullptr;
    Analytics::Use(nullptr);
    Prefs::Close();
    Input::Reset();
    // A test may end paused, with the time scale at 0.
    Time::SetTimeScale(1);
  }

  void EnterLevel() {
    Status loaded = world->Scenes().LoadNow("test/screens");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    Frames(2);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kFrame);
  }

  // Frames until `done` holds, at most `limit`; the count taken.
  template <typename Fn>
  int FramesUntil(Fn done, int limit) {
    for (int i = 0; i < limit; ++i) {
      // Tested before stepping, so a condition that already holds returns 0. Running out returns
      // the limit without failing, so callers check the condition themselves.
      if (done()) return i;
      world->Frame(kFrame);
    }
    return limit;
  }

  GameObject* Find(const std::string& path) { return world->Find(path); }

  GameEngine& engine() { return *GameData::data->mGameEngine; }
  PlayerDataManager& player() { return *GameData::data->mPlayerDataManager; }
  LevelDataManager& levels() { return *GameData::data->mLevelDataManager; }
  Settings& settings() { return *GameData::data->mSettings; }

  const AnalyticsEvent* LastEvent(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      // Searches from the newest. The pointer leads into the vector and may dangle once another
      // event is recorded.
      if (it->name == name) return &*it;
    }
    return nullptr;
  }

  TempDir dir;
  std::unique_ptr<World> world;
  std::vector<AnalyticsEvent> events;
};

}  // namespace zx::test
