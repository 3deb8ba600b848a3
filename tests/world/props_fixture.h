#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../vehicle/car_types.h"
#include "content/sounds/sounds.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "platform/ui/register.h"
#include "support/test_support.h"
#include "vehicle/level_run.h"

namespace zx::test {

// A failure screen that shows and hides as the real one does.
struct FailureScreenProbe : LevelResultScreens {
  bool shown = false;
  int toggles = 0;
  void ShowGameSucceeded() override {}
  void ToggleFailedCanvas() override {
    ++toggles;
    shown = !shown;
    if (shown && run::IsLive()) run::SetFailreason(FailReason::EUnspecifiedFail);
  }
  bool FailedCanvasVisible() const override { return shown; }
  bool SucceededCanvasVisible() const override { return false; }
};

// A hub and an empty world stepped one fixed step (0.02 s) per frame, with stand-in cars and
// volumes made in code and the props from their prefabs.
class PropsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    log::SetQuiet(true);
    RegisterCarTypes();
    RegisterUiTypes();
    RegisterSynthesizedClips();
    paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
    std::filesystem::create_directories(dir.path() / "data");
    Prefs::Open(dir.path() / "config" / "prefs.json");
    paths::SetContentRoot(SourceDir() / "data");
    Time::Reset();
    world = std::make_unique<World>();
    world->CreateObject("GameData")->AddComponent<GameData>();
    world->Frame(kStep);
    LevelResultScreens::current = &screens;
  }

  void TearDown() override {
    LevelResultScreens::current = nullptr;
    world.reset();
    Prefs::Close();
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kStep);
  }
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

  // A car body without wheels: its shell ("carmainframe") and nose ("carfront") as the car
  // prefabs have them, moving along x at `speed` with gravity off so only what it meets acts.
  GameObject* Car(Vector3 at, float speed = 0, const std::string& tag = "car") {
    GameObject* car = world->CreateObject(tag == "car" ? "Car" : "Police");
    car->tag = tag;
    car->transform().SetPosition(at);
    auto* body = car->AddComponent<Rigidbody>();
    body->mass = 1500;
    body->useGravity = false;
    body->constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ;
    Part(*car, "Body", "carmainframe", {0, 0, 0}, {3.8f, 0.8f, 1.8f});
    Part(*car, "Front", "carfront", {2.05f, 0, 0}, {0.3f, 0.6f, 1.8f});
    world->Frame(kStep);
    body->SetVelocity({speed, 0, 0});
    return car;
  }
  Collider* Part(GameObject& owner, const std::string& name, const std::string& tag, Vector3 at, Vector3 size,
                 bool trigger = false) {
    GameObject* part = world->CreateObject(name, &owner.transform());
    part->tag = tag;
    part->transform().localPosition = at;
    auto* box = part->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
  }
  GameObject* Volume(Vector3 at, Vector3 size, const std::string& tag) {
    GameObject* v = world->CreateObject(tag);
    v->tag = tag;
    v->transform().SetPosition(at);
    auto* box = v->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return v;
  }
  // The same on a kinematic body, which standing triggers meet (two standing ones never do).
  GameObject* MovingVolume(Vector3 at, Vector3 size, const std::string& tag) {
    GameObject* v = Volume(at, size, tag);
    auto* body = v->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return v;
  }
  GameObject* Prefab(const std::string& name, Vector3 at, Vector3 euler = {}) {
    auto made = InstantiatePrefab(*world, name);
    EXPECT_TRUE(made.ok()) << made.error();
    if (!made.ok()) return nullptr;
    made.value()->transform().SetPosition(at);
    made.value()->transform().SetRotation(Quaternion::Euler(euler));
    return made.value();
  }
  // A prefab instance with some of its parts' fields set before it wakes.
  GameObject* Prefab(const std::string& name, Vector3 at, const Json& overrides, Vector3 euler = {}) {
    Json entry = {{"prefab", name}, {"position", {at.x, at.y, at.z}}, {"rotation", {euler.x, euler.y, euler.z}},
                  {"overrides", overrides}};
    auto made = BuildObjects(*world, Json::array({entry}), {"test"});
    EXPECT_TRUE(made.ok()) << made.error();
    return made.ok() ? made.value().front() : nullptr;
  }
  // Live copies of a template made by a prop ("Explosion(Clone)").
  int Copies(const std::string& name) const {
    int n = 0;
    for (GameObject* o : world->RootObjects()) n += o->name == name + "(Clone)" && o->Alive();
    return n;
  }
  float SpeedX(GameObject* o) const { return o->GetComponent<Rigidbody>()->Velocity().x; }

  GameEngine& engine() { return *GameData::data->mGameEngine; }

  TempDir dir;
  std::unique_ptr<World> world;
  FailureScreenProbe screens;
};

}  // namespace zx::test
