#include <cmath>

#include "props_fixture.h"
#include "world/props/barrels.h"
#include "world/props/tag_changers.h"
#include "world/props/trains.h"

namespace zx::test {
namespace {

using HazardTest = PropsTest;

// A car at 10 m/s runs into a barrel standing in its way. Only the player's car sets off the
// barrel that wrecks it; the one that blasts cars away takes police cars too, and throws the
// car back after stopping it dead.
TEST_F(HazardTest, BarrelsGoOffForTheCarsTheyAreMeantFor) {
  struct Case {
    const char* prefab;
    const char* driver;
    bool explodes;
  };
  const Case cases[] = {
      {"world/exploding_barrel", "car", true},
      {"world/exploding_barrel", "policecar", false},
      {"world/explode_barrel", "car", true},
      {"world/explode_barrel", "policecar", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefab) + " hit by " + c.driver);
    Ref<GameObject> barrel = Prefab(c.prefab, {8, -0.45f, 0});
    GameObject* car = Car({0, 0, 0}, 10, c.driver);
    Seconds(1);
    EXPECT_EQ(Copies("Explosion"), c.explodes ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(barrel), !c.explodes) << "a barrel that went off is gone";
    bool blasts = std::string(c.prefab) == "world/explode_barrel";
    if (blasts) {
      EXPECT_LT(SpeedX(car), -3) << "stopped dead, then thrown back by the blast";
    } else {
      EXPECT_GT(SpeedX(car), -1) << "no blast of its own";
    }
    world->Destroy(car);
    if (barrel) world->Destroy(barrel.Get());
    for (GameObject* o : world->RootObjects()) {
      if (o->name == "Explosion(Clone)") world->Destroy(o);
    }
    Steps(1);
  }
}

// Two parts of the car reach the barrel in the same step: one explosion, whether or not the
// barrel stays to be touched again.
TEST_F(HazardTest, ABarrelGoesOffOnceWhenTwoCarPartsTouchItInOneStep) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "kept");
    Ref<GameObject> barrel = Prefab("world/exploding_barrel", {6, -0.45f, 0}, {{".", {{"ExplodingBarrel", {{"destroyTheObject", destroy}}}}}});
    GameObject* car = world->CreateObject("Car");
    car->tag = "car";
    auto* body = car->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->mass = 1500;
    body->constraints = RigidbodyConstraints::FreezeRotation;
    Part(*car, "Low", "carmainframe", {0, -0.2f, 0}, {3, 0.3f, 1.8f});
    Part(*car, "High", "carfront", {0, 0.2f, 0}, {3, 0.3f, 1.8f});
    Steps(1);
    body->SetVelocity({10, 0, 0});
    Seconds(0.8f);
    EXPECT_EQ(Copies("Explosion"), 1);
    EXPECT_EQ(static_cast<bool>(barrel), !destroy);
    if (barrel) {
      EXPECT_TRUE(barrel->GetComponent<ExplodingBarrel>()->amIhit);
    }
    world->Destroy(car);
    if (barrel) world->Destroy(barrel.Get());
    for (GameObject* o : world->RootObjects()) {
      if (o->name == "Explosion(Clone)") world->Destroy(o);
    }
    Steps(1);
  }
}

// The barrel by the rock slide stays put until the car bumps it; a rolling rock sets it off and
// is thrown back, and a hit the engine reports without contact points still uses it up.
TEST_F(HazardTest, AFrozenBarrelIsFreedByTheCarAndSetOffByTheRock) {
  GameObject* barrel = Prefab("world/explode_barrel_unfreeze", {6, -0.45f, 0});
  auto* barrelBody = barrel->GetComponent<Rigidbody>();
  ASSERT_EQ(barrelBody->constraints, RigidbodyConstraints::FreezeAll);
  GameObject* car = Car({0, 0, 0}, 3);
  Seconds(2);
  EXPECT_EQ(barrelBody->constraints, RigidbodyConstraints::None);
  EXPECT_EQ(Copies("Explosion"), 0) << "the car only frees it";
  world->Destroy(car);

  Ref<GameObject> second = Prefab("world/explode_barrel_unfreeze", {30, -0.45f, 0});
  GameObject* rock = world->CreateObject("Rock");
  rock->tag = "movingrock";
  rock->transform().SetPosition({26, 0.6f, 0});
  auto* rockBody = rock->AddComponent<Rigidbody>();
  rockBody->mass = 6000;
  rockBody->useGravity = false;
  rock->AddComponent<SphereCollider>()->radius = 1.1f;
  Steps(1);
  rockBody->SetVelocity({6, 0, 0});
  Seconds(1);
  EXPECT_FALSE(second) << "the rock sets it off";
  EXPECT_EQ(Copies("Explosion"), 1);
  EXPECT_LT(rockBody->Velocity().x, 0) << "and is thrown back up the slope";

  Ref<GameObject> third = Prefab("world/explode_barrel_unfreeze", {60, -0.45f, 0});
  Steps(1);
  Collision glancing;
  glancing.collider = rock->GetComponent<Collider>();
  glancing.gameObject = rock;
  glancing.rigidbody = rockBody;
  third->GetComponent<ExplodeTheBarrelUnfreeze>()->OnCollisionEnter(glancing);
  Steps(1);
  EXPECT_FALSE(third) << "no contact point: no blast, but the barrel is used up";
  EXPECT_EQ(Copies("Explosion"), 1);
}

// A train that does not accelerate runs at full speed from the first step; one that does waits
// for the car to start it through a tag changer and reaches full speed four seconds later.
TEST_F(HazardTest, TrainsRunFromTheStartOrOnceLaunchedAndReachFullSpeedInFourSeconds) {
  GameObject* express = Prefab("world/train", {0, 0, 30}, {{".", {{"TrainForceScript", {{"acceleratingTrain", false}}}}}},
                               {0, 90, 0});
  GameObject* freight = Prefab("world/train", {0, 0, 60}, Json::object(), {0, 90, 0});
  GameObject* changer = Prefab("world/tag_changer", {0, 2, 45});
  changer->GetComponent<BoxCollider>()->size = {60, 8, 40};
  Steps(1);
  EXPECT_NEAR(express->transform().Position().x, 20 * kStep, 1e-3f) << "moving from the first step";
  Seconds(2);
  EXPECT_NEAR(freight->transform().Position().x, 0, 1e-4f) << "waiting for its launch";
  EXPECT_EQ(changer->tag, "changetocablecarforward");

  Car({0, 0, 45});  // the car reaches the changer
  EXPECT_EQ(changer->tag, "cablecarforward");
  auto* train = freight->GetComponent<TrainForceScript>();
  auto speedNow = [&] {
    float x0 = freight->transform().Position().x;
    Steps(1);
    return (freight->transform().Position().x - x0) / kStep;
  };
  // The changer jumps away and back: the train sees a launch volume arrive.
  for (int i = 0; i < 20 && !train->trainLaunched; ++i) Steps(1);
  ASSERT_TRUE(train->trainLaunched);
  Seconds(2);
  EXPECT_NEAR(speedNow(), 10, 0.3f) << "half speed half way";
  Seconds(2);
  EXPECT_NEAR(speedNow(), 20, 0.01f) << "full speed four seconds after the launch";
  EXPECT_NEAR(train->currentSpeed, 1, 1e-6f);
  Seconds(3);
  EXPECT_NEAR(speedNow(), 20, 0.01f) << "well past the launch volume it keeps going";
  EXPECT_EQ(changer->tag, "cablecarforward");
}

// A train running down its line smashes the ramp on it, clears the barrier and leaves the
// course at the end of the line.
TEST_F(HazardTest, ATrainSmashesRampsAndBarriersAndLeavesAtTheEndOfTheLine) {
  GameObject* train = Prefab("world/train", {0, 0, 0}, {{".", {{"TrainForceScript", {{"acceleratingTrain", false}}}}}},
                             {0, 90, 0});
  Ref<GameObject> ramp = Prefab("world/breakable_ramp", {30, 0, 0});
  Ref<GameObject> barrier = Prefab("world/train_barrier", {50, 0, 0});
  Prefab("world/end_of_line", {90, 1.5f, 0});
  Seconds(1);
  EXPECT_TRUE(ramp->ActiveSelf()) << "not reached yet";
  Seconds(0.4f);
  EXPECT_FALSE(ramp->ActiveSelf());
  EXPECT_EQ(Copies("Shatter"), 1);
  Seconds(1.2f);
  EXPECT_FALSE(barrier->ActiveSelf());
  EXPECT_TRUE(train->ActiveSelf());
  Seconds(2);
  EXPECT_FALSE(train->ActiveSelf()) << "taken off at the end of the line";
}

// A wagon rolls into the detector: passed through by the car it causes nothing; missed, it
// fails the run once, unless the run has already failed for another reason. Without a failure
// screen to show it the run fails all the same.
TEST_F(HazardTest, AWagonTheCarMissedFailsTheRunWhenItReachesTheDetector) {
  struct Case {
    const char* name;
    bool carThrough;
    FailReason before;
    bool withScreens;
    FailReason after;
    int toggles;
  };
  const Case cases[] = {
      {"passed", true, FailReason::ENone, true, FailReason::ENone, 0},
      {"missed", false, FailReason::ENone, true, FailReason::EUnspecifiedFail, 1},
      {"missed after a crash", false, FailReason::EHitTrain, true, FailReason::EHitTrain, 0},
      {"missed, no screens", false, FailReason::ENone, false, FailReason::EUnspecifiedFail, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screens = {};
    LevelResultScreens::current = c.withScreens ? &screens : nullptr;
    run::SetFailreason(c.before);
    Json entry = {{"name", "Wagons"},
                  {"rotation", {0, 90, 0}},
                  {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}},
                                  {{"type", "TrainForceScript"}, {"defaultHighspeed", 5}}}},
                  {"children", {{{"prefab", "world/wagon"}, {"position", {0, 0, 5}}}}}};
    auto made = BuildObjects(*world, Json::array({entry}), {"test"});
    ASSERT_TRUE(made.ok()) << made.error();
    GameObject* wagons = made.value().front();
    GameObject* detector = Prefab("world/level_fail_detector", {30, 1.5f, 0});
    GameObject* car = nullptr;
    if (c.carThrough) {
      car = Car({5, 2, 0});
      car->GetComponent<Rigidbody>()->isKinematic = true;  // rides in the wagon
    }
    Seconds(7);
    GameObject* inside = wagons->transform().Find("Wagon/Inside") ? &wagons->transform().Find("Wagon/Inside")->gameObject()
                                                                 : nullptr;
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->tag, c.carThrough ? "passedwagon" : "emptywagon");
    EXPECT_GT(wagons->transform().Position().x, 31) << "the wagon has reached the detector";
    EXPECT_EQ(run::Failreason(), c.after);
    EXPECT_EQ(screens.toggles, c.toggles);
    world->Destroy(wagons);
    world->Destroy(detector);
    if (car) world->Destroy(car);
    Steps(1);
  }
  LevelResultScreens::current = &screens;
}

}  // namespace
}  // namespace zx::test
