#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../vehicle/car_types.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "opponents/register.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "playerdata/player_data_manager.h"
#include "support/test_support.h"

namespace zx::test {

// The object at a path below a car, and whether it is drawn.
inline GameObject* At(GameObject& car, const std::string& path) {
  Transform* t = car.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}
inline bool Shown(GameObject& car, const std::string& path) {
  GameObject* o = At(car, path);
  return o && o->ActiveInHierarchy();
}

// The hub and the repository's car prefabs, with a garage (build index 1, a flat road) and a
// level (build index 2, a slope), stepped at 60 frames a second.
class AppearanceTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    log::SetQuiet(true);
    RegisterCarTypes();
    RegisterOpponentTypes();  // the opponent car's ghost look
    paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
    std::filesystem::create_directories(dir.path() / "data");
    Prefs::Open(dir.path() / "config" / "prefs.json");
    paths::SetContentRoot(SourceDir() / "data");
    Time::Reset();
    Input::Reset();
    world = std::make_unique<World>();
    world->Scenes().SetBuildList({"LoadingScene", "test/flat_road", "test/slope"});
    world->CreateObject("GameData")->AddComponent<GameData>();
    world->Frame(kFrame);
  }

  void TearDown() override {
    world.reset();
    Prefs::Close();
    Input::Reset();
  }

  void Enter(const std::string& scene) {
    Status loaded = world->Scenes().LoadNow(scene);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
  }
  void EnterGarage() { Enter("test/flat_road"); }
  void EnterLevel() { Enter("test/slope"); }

  GameObject& PlaceCar(const std::string& prefab = "cars/charger", const std::string& tag = "car",
                       Vector3 at = {0, 1, 0}) {
    auto made = InstantiatePrefab(*world, prefab);
    EXPECT_TRUE(made.ok()) << made.error();
    GameObject* car = made.value();
    car->tag = tag;
    car->transform().SetPosition(at);
    car->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    return *car;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kFrame);
  }
  // Long enough for every part script to have looked again (the slowest checks every second).
  void Settle() { Frames(70); }

  GameData& hub() { return *GameData::data; }
  GameEngine& engine() { return *GameData::data->mGameEngine; }
  PlayerDataManager& player() { return *GameData::data->mPlayerDataManager; }
  LevelDataManager& levels() { return *GameData::data->mLevelDataManager; }

  TempDir dir;
  std::unique_ptr<World> world;
};

}  // namespace zx::test
