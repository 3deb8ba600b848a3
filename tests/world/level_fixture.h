#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../screens/game_types.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/loading_screen.h"
#include "levels/level_data_manager.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "playerdata/player_data_manager.h"
#include "support/test_support.h"
#include "world/autopilot.h"
#include "world/course/course.h"
#include "world/course/course_scene.h"

namespace zx::test {

// The game's own build list and scenes, booted from the loading scene in 1/60 s frames.
class LevelSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    log::SetQuiet(true);
    RegisterSceneGameTypes();
  }
  void SetUp() override { Boot(); }
  void TearDown() override {
    world.reset();
    Input::Reset();
    Prefs::Close();
  }
  // A fresh game: empty data and settings folders, nothing held.
  void Boot() {
    world.reset();
    Prefs::Close();
    dir = std::make_unique<TempDir>();
    paths::SetFolders({dir->path() / "data", dir->path() / "config", dir->path() / "state"});
    std::filesystem::create_directories(dir->path() / "data");
    Prefs::Open(dir->path() / "config" / "prefs.json");
    paths::SetContentRoot(SourceDir() / "data");
    Time::Reset();
    Input::Reset();
    world = std::make_unique<World>();
    ASSERT_TRUE(world->Scenes().LoadBuildList(SourceDir() / "data" / "config" / "build_list.json").ok());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0f / 60);
  }
  bool FramesUntilScene(const std::string& name, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (world->Scenes().ActiveName() == name) return true;
      world->Frame(1.0f / 60);
    }
    return world->Scenes().ActiveName() == name;
  }
  // The Arizona level in its theme scene with the player's car in it.
  GameObject* EnterLevel(int level) {
    Prefs::SetInt(LoadingScreen::kFirstLaunchKey, 0);
    EXPECT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
    levels().CurrentLevel = level;
    EXPECT_TRUE(world->Scenes().LoadNow("_Scenes/Theme01").ok());
    Frames(2);
    return world->FindWithTag("car");
  }
  // Puts a course of our own in place of the level's, under the waiting car, for the driver too.
  void UseCourse(const nlohmann::json& pieces) {
    auto built = course::BuildCourse({{"pieces", pieces}});
    ASSERT_TRUE(built.ok()) << built.error();
    auto c = std::make_shared<const course::Course>(built.take());
    world->Destroy(world->Find("Course"));
    Frames(1);
    ASSERT_TRUE(course::Spawn(*world, *c).ok());
    Autopilot::SetLevelCourse(c);
  }
  // A fresh game with the car waiting on a course of our own and the good or the careless
  // driver at its wheel; false when there is no car or the course could not be put in place.
  bool DriveOwnCourse(const nlohmann::json& pieces, bool careless) {
    Boot();
    EXPECT_NE(EnterLevel(2), nullptr);
    UseCourse(pieces);
    if (HasFatalFailure() || !world->FindWithTag("car")) return false;
    world->CreateObject("Driver")->AddComponent<Autopilot>()->careless = careless;
    return true;
  }
  int Live(const std::string& name) const {
    int n = 0;
    for (GameObject* o : world->RootObjects()) n += o->name == name && o->Alive();
    return n;
  }
  GameEngine& engine() { return *GameData::data->mGameEngine; }
  LevelDataManager& levels() { return *GameData::data->mLevelDataManager; }
  PlayerDataManager& player() { return *GameData::data->mPlayerDataManager; }

  std::unique_ptr<TempDir> dir;
  std::unique_ptr<World> world;
};

}  // namespace zx::test
