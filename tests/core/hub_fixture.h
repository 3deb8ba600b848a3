/*
 * Builds a throwaway installation for each test: temporary folders, stub scenes, a copy of the
 * level catalogue and a new world. A test then calls StartHub(), which creates the hub object and
 * runs one frame, and moves on with Frame() and EnterScene(). The manager accessors read the
 * global GameData::data, so they need a started hub whose managers were linked in.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/settings.h"
#include "levels/level_data_manager.h"
#include "levels/register.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "playerdata/register.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/random.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "support/test_support.h"

namespace zx::test {

// The position in the list is the build index that scene checks rely on, so reordering it changes
// which scenes count as menu, level or arena.
inline const std::vector<std::string> kBuildList = {
    "LoadingScene",    "MainMenu",        "_Scenes/Theme01", "_Scenes/Theme02",
    "_Scenes/Theme03", "_Scenes/Theme04", "_Scenes/Theme05", "ArenaLevel001"};

// A world with the game's build list, empty scene files, the level catalogue and fresh data,
// config and content folders. StartHub() runs the hub's start-up the way the first scene does.
class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetQuiet(true);
    // The hub gets the managers whose libraries registered their links.
    RegisterLevelTypes();
    RegisterPlayerDataTypes();
    paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
    std::filesystem::create_directories(dir.path() / "data");
    Prefs::Open(dir.path() / "config" / "prefs.json");
    content = dir.path() / "content";
    for (const std::string& scene : kBuildList) {
      // Names such as "_Scenes/Theme01" contain a folder, which must exist before the file is
      // written.
      std::filesystem::create_directories((content / "scenes" / scene).parent_path());
      WriteFile(content / "scenes" / (scene + ".json"), R"({"objects": []})");
    }
    std::filesystem::create_directories(content / "levels");
    std::filesystem::copy_file(SourceDir() / "data" / "levels" / "catalogue.json", content / "levels" / "catalogue.json");
    paths::SetContentRoot(content);
    // A fixed seed and a reset clock keep one test's random draws and elapsed time from affecting
    // the next.
    Random::Seed(7);
    Time::Reset();
    world = std::make_unique<World>();
    world->Scenes().SetBuildList(kBuildList);
  }

  // The world goes first, so components are destroyed while the preferences are still open.
  void TearDown() override {
    world.reset();
    Prefs::Close();
  }

  // The frame gives the new component its start-up before the caller uses it. The world owns the
  // hub, so the reference ends with it.
  GameData& StartHub() {
    GameObject* holder = world->CreateObject("GameData");
    GameData* hub = holder->AddComponent<GameData>();
    Frame();
    return *hub;
  }

  void Frame() { world->Frame(1.0f / 60); }

  // A failed assertion here leaves this helper but not the calling test, which carries on in the
  // old scene.
  void EnterScene(const std::string& name) {
    Status loaded = world->Scenes().LoadNow(name);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
  }

  std::filesystem::path DataFile(const std::string& name) const { return dir.path() / "data" / name; }

  GameEngine& engine() { return *GameData::data->mGameEngine; }
  PlayerDataManager& player() { return *GameData::data->mPlayerDataManager; }
  LevelDataManager& levels() { return *GameData::data->mLevelDataManager; }
  LocalDataManager& store() { return LocalDataManager::Instance(); }

  // Declared first and so destroyed last, after the world.
  TempDir dir;
  std::filesystem::path content;
  std::unique_ptr<World> world;
};

}  // namespace zx::test
