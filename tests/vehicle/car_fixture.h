/*
 * Gives vehicle tests a small world to step by hand. SetUp points storage at a temporary folder
 * and content at the repository, then creates the hub that engine() and player() reach through
 * GameData. A test adds a scene with Build or LoadTestScene, places a car, and advances time with
 * Steps, Hold or Release at 0.02 seconds a frame. Calls to the result screens land in the probe.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "car_types.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "playerdata/player_data_manager.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "support/test_support.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/drivetrain.h"
#include "vehicle/level_run.h"
#include "vehicle/wheel.h"

namespace zx::test {

// Records what the car asked of the result screens, and when.
struct ScreensProbe : LevelResultScreens {
  int succeeded = 0, failed = 0;
  // A frame of -1 means the screen was never asked for; otherwise it is the frame of the latest
  // call.
  int64_t succeededFrame = -1, failedFrame = -1;
  void ShowGameSucceeded() override { ++succeeded; succeededFrame = Time::FrameCount(); }
  void ToggleFailedCanvas() override { ++failed; failedFrame = Time::FrameCount(); }
  bool FailedCanvasVisible() const override { return failed > 0; }
  bool SucceededCanvasVisible() const override { return succeeded > 0; }
};

// A hub, the repository's car prefabs and a scene built from JSON, stepped one fixed step
// per frame.
class CarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetQuiet(true);
    RegisterCarTypes();
    paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
    std::filesystem::create_directories(dir.path() / "data");
    Prefs::Open(dir.path() / "config" / "prefs.json");
    paths::SetContentRoot(SourceDir() / "data");
    Time::Reset();
    Input::Reset();
    world = std::make_unique<World>();
    world->CreateObject("GameData")->AddComponent<GameData>();
    // Runs a frame so the hub is up before a test uses engine() or player().
    world->Frame(0.02f);
    LevelResultScreens::current = &screens;
  }

  void TearDown() override {
    LevelResultScreens::current = nullptr;
    // The world is destroyed while Prefs is still open, so its components never outlive the store.
    world.reset();
    Prefs::Close();
    Input::Reset();
  }

  void Build(const std::string& objectsJson) {
    auto made = BuildObjects(*world, Json::parse(objectsJson), {"test scene"});
    ASSERT_TRUE(made.ok()) << made.error();
  }

  void LoadTestScene(const std::string& name) {
    Status s = LoadSceneFile(*world, SourceDir() / "data" / "scenes" / "test" / (name + ".json"));
    ASSERT_TRUE(s.ok()) << s.error();
  }

  GameObject& PlaceCar(const std::string& prefab = "cars/charger", Vector3 at = {0, 1.0f, 0}) {
    auto made = InstantiatePrefab(*world, prefab);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(made.ok()) << made.error();
    GameObject* car = made.value();
    car->transform().SetPosition(at);
    // The quarter turn points the car along +x, the direction in which the courses run.
    car->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    return *car;
  }

  // One frame = one fixed step; actions are held for the frames given.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      script.Apply(Time::FrameCount());
      world->Frame(0.02f);
    }
  }
  // Runs one frame and leaves the action down, so the Steps that follow keep it pressed until
  // Release.
  void Hold(Action a) { Input::BeginFrame(); Input::SetAction(a, true, PressSource::Script); world->Frame(0.02f); }
  void Release(Action a) { Input::BeginFrame(); Input::SetAction(a, false, PressSource::Script); world->Frame(0.02f); }

  GameEngine& engine() { return *GameData::data->mGameEngine; }
  PlayerDataManager& player() { return *GameData::data->mPlayerDataManager; }

  // Declared first and so destroyed last, after the members that may use the folder.
  TempDir dir;
  std::unique_ptr<World> world;
  ScreensProbe screens;
  ScriptedInput script;
};

}  // namespace zx::test
