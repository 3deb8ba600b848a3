/*
 * Plays one whole scene of props from start to finish and checks what each kind of prop did. The
 * test first records positions and references, then steps the world while noting events that pass,
 * and last compares the end state with those records. That order matters because barrels, barriers
 * and wagon detectors are gone by the end and can no longer be asked. Each test gets its own world
 * and temporary folders, while the registered types and clips are shared by the suite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "../screens/game_types.h"
#include "content/sounds/sounds.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"
#include "support/test_support.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/drivetrain.h"
#include "world/autopilot.h"
#include "world/props/barrels.h"
#include "world/props/machines.h"
#include "world/props/moving_props.h"
#include "world/props/tag_changers.h"
#include "world/props/trains.h"

namespace zx::test {
namespace {

// The props gallery as the game loads it, driven by its own autopilot in 1/60 s frames.
class GalleryTest : public ::testing::Test {
 protected:
  // Runs once, before any test loads a scene that names these types and clips.
  static void SetUpTestSuite() {
    log::SetQuiet(true);
    RegisterSceneGameTypes();
    RegisterSynthesizedClips();
  }
  void SetUp() override {
    paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
    std::filesystem::create_directories(dir.path() / "data");
    Prefs::Open(dir.path() / "config" / "prefs.json");
    paths::SetContentRoot(SourceDir() / "data");
    // The clock is static, so without this a test would start at the time the previous one
    // reached.
    Time::Reset();
    world = std::make_unique<World>();
  }
  void TearDown() override {
    // The world goes first, so that whatever its objects do while being destroyed still finds the
    // preferences open.
    world.reset();
    Prefs::Close();
  }
  template <typename T>
  std::vector<T*> All() const {
    return world->FindObjectsOfType<T>();
  }
  // The tag alone does not settle it: the first object tagged "car" that also has a health handler
  // is taken, and null means there is none.
  CarHealthHandler* PlayerCar() const {
    for (GameObject* g : world->FindAllWithTag("car")) {
      if (auto* h = g->GetComponent<CarHealthHandler>()) return h;
    }
    return nullptr;
  }

  TempDir dir;
  std::unique_ptr<World> world;
};

// The car drives itself from the start to the end of the gallery without the run ever failing,
// and on the way every prop does its work: the police car chasing it is blasted, the barrels
// go off, the rock rolls, the train is launched and smashes what is on its line, the wagons
// are all driven through, the doors open, the machines move, the bridge rises, the cable car
// carries the car over and the container lifts it to the finish.
TEST_F(GalleryTest, TheCarDrivesThroughEveryPropWorking) {
  Status loaded = world->Scenes().LoadNow("PropsTest");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  world->Frame(1.0f / 60);
  ASSERT_NE(PlayerCar(), nullptr);
  GameObject* line = world->FindWithTag("checkpointtext");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(PlayerCar()->GetComponent<Drivetrain>()->UItext.Get(), line) << "flip texts go to the HUD line";
  // Read on every frame of the run below, so the HUD line has to outlive the loop.
  Text* text = line->GetComponent<Text>();
  auto* course = Autopilot::LevelCourse().get();
  ASSERT_NE(course, nullptr);

  // Things that go away are watched while they are there.
  std::vector<Ref<GameObject>> barrels;
  for (auto* b : All<ExplodingBarrel>()) barrels.push_back(&b->gameObject());
  for (auto* b : All<ExplodeTheBarrel>()) barrels.push_back(&b->gameObject());
  for (auto* b : All<ExplodeTheBarrelUnfreeze>()) barrels.push_back(&b->gameObject());
  std::set<std::string> wagonTags;
  std::vector<Vector3> machinesAt;
  // Gathers the machines type by type, so that index i means the same machine before and after the
  // run. This holds only while none is added or destroyed, hence the size check before the
  // comparison.
  auto machines = [&] {
    std::vector<Component*> m;
    for (auto* c : All<GantryCraneController>()) m.push_back(c);
    for (auto* c : All<GantryContainerControl>()) m.push_back(c);
    for (auto* c : All<ForkliftMove>()) m.push_back(c);
    for (auto* c : All<LiftingContainer>()) m.push_back(c);
    return m;
  };
  for (Component* m : machines()) machinesAt.push_back(m->transform().Position());
  GameObject* rock = world->FindWithTag("movingrock");
  ASSERT_NE(rock, nullptr);
  Vector3 rockAt = rock->transform().Position();
  GameEngine& engine = *GameData::data->mGameEngine;
  bool failed = false, checkpointShown = false, trainLaunched = false;
  // 5400 frames of 1/60 s make 90 seconds of driving, with no early way out.
  for (int frame = 0; frame < 60 * 90; ++frame) {
    world->Frame(1.0f / 60);
    // Once true, these flags stay true, so a failure or message that is cleared later still
    // counts.
    failed = failed || engine.failreason != FailReason::ENone;
    // An alpha above 0.9 asks for the text to be all but opaque, not just set on a faded line.
    checkpointShown = checkpointShown || (text->Enabled() && text->text == "Checkpoint!" && text->color.a > 0.9f);
    for (auto* t : All<TrainForceScript>()) trainLaunched = trainLaunched || t->trainLaunched;
    // Collects every tag a detector has carried, since the detectors no longer exist when the run
    // ends.
    for (auto* w : All<EmptyWagonDetectorScript>()) wagonTags.insert(w->gameObject().tag);
  }
  CarHealthHandler* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  EXPECT_FALSE(failed);
  EXPECT_GT(car->transform().Position().x, course->finishX - 5) << "at the end of the gallery";
  EXPECT_GT(car->transform().Position().y, 4) << "lifted up there by the container";

  GameObject* police = world->FindWithTag("policecar");
  ASSERT_NE(police, nullptr);
  EXPECT_LE(police->GetComponent<CarHealthHandler>()->carHealth, 0) << "blasted off the chase";
  // The wreck stays in the world and can still be found by tag, but it must not have got as far as
  // 120.
  EXPECT_LT(police->transform().Position().x, 120);
  for (const Ref<GameObject>& b : barrels) EXPECT_FALSE(b) << "every barrel went off";
  EXPECT_GT(Distance(rock->transform().Position(), rockAt), 3) << "the rock rolled";
  EXPECT_TRUE(trainLaunched);
  // The loop body runs only for a barrier that is left, so an empty list is the pass and each
  // survivor is named.
  for (auto* barrier : All<DestroyWhenTriggeredByTrain>()) ADD_FAILURE() << barrier->gameObject().name << " still stands";
  for (auto* ramp : All<RampCollision>()) ADD_FAILURE() << ramp->gameObject().name << " not smashed";
  EXPECT_EQ(wagonTags, (std::set<std::string>{"emptywagon", "passedwagon"})) << "seen empty, then driven through";
  EXPECT_TRUE(All<EmptyWagonDetectorScript>().empty()) << "the wagons have gone into the hill";
  for (auto* door : All<SlidingDoor>()) EXPECT_GT(door->transform().Position().z, door->startZ + 4.9f) << "open";
  for (auto* gate : All<DoorOpen>()) EXPECT_EQ(gate->doorOpenL->CurrentState(), "Door Open");
  for (auto* leaf : All<BasculeBridgeHandler>()) {
    EXPECT_TRUE(leaf->riseUp);
    // This is the quaternion's z, not degrees: for a turn about z alone, 0.3 is the sine of half
    // the angle, about 35 degrees. The absolute value lets leaves turn either way.
    EXPECT_GT(std::fabs(leaf->transform().Rotation().z), 0.3f) << "risen";
  }
  for (auto* lever : All<modelRotate>()) EXPECT_EQ(lever->gameObject().tag, "cablecarforward");
  auto cabins = All<CableCarController>();
  ASSERT_EQ(cabins.size(), 1u);
  EXPECT_EQ(cabins[0]->cardirection, 0) << "stopped at the far station";
  std::vector<Component*> now = machines();
  ASSERT_EQ(now.size(), machinesAt.size());
  for (size_t i = 0; i < now.size(); ++i) {
    // Measured straight from the first position to the last, so a machine that returned to its
    // starting point would not pass.
    EXPECT_GT(Distance(now[i]->transform().Position(), machinesAt[i]), 1) << now[i]->gameObject().name << " moved";
  }
  EXPECT_TRUE(GameData::data->checkpointReached);
  EXPECT_TRUE(checkpointShown) << "the HUD said so";
  EXPECT_EQ(engine.levelFinished, false) << "the gallery scores no level";
}

}  // namespace
}  // namespace zx::test
