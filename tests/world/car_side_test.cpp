#include "platform/ui/animator.h"
#include "props_fixture.h"
#include "vehicle/car_health_handler.h"

namespace zx::test {
namespace {

// The player's car prefab standing on a road, facing +x.
class CarSideTest : public PropsTest {
 protected:
  GameObject* PlayerCar(Vector3 at) {
    GameObject* road = world->CreateObject("Road");
    road->transform().SetPosition({at.x, at.y - 1, 0});
    road->AddComponent<BoxCollider>()->size = {200, 1, 12};
    auto made = InstantiatePrefab(*world, "cars/charger");
    EXPECT_TRUE(made.ok()) << made.error();
    GameObject* car = made.value();
    car->transform().SetPosition(at);
    car->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Seconds(1);
    return car;
  }
};

// Driving into a "trainpass" volume opens the doors of every train: the "Door Open" state of
// its animator.
TEST_F(CarSideTest, APassVolumeOpensTheDoorsOfEveryTrain) {
  std::vector<Animator*> doors;
  for (float z : {20.0f, 40.0f}) {
    GameObject* train = world->CreateObject("Train");
    train->tag = "train";
    train->transform().SetPosition({0, 0, z});
    GameObject* door = world->CreateObject("Door", &train->transform());
    auto* a = door->AddComponent<Animator>();
    a->controller = "swing_door_left";
    doors.push_back(a);
  }
  GameObject* car = PlayerCar({0, 0.6f, 0});
  for (Animator* a : doors) EXPECT_NE(a->CurrentState(), "Door Open");
  Volume(car->transform().Position(), {6, 4, 6}, "trainpass");
  Seconds(0.2f);
  for (Animator* a : doors) EXPECT_EQ(a->CurrentState(), "Door Open");
}

// A train wrecks the car whichever of its parts hits it: the tag of the train's body counts
// for all of them, as it does for a barrel.
TEST_F(CarSideTest, AnyPartOfATrainWrecksTheCar) {
  GameObject* car = PlayerCar({30, 0.6f, 0});
  Json untagged = {{"Locomotive", {{"tag", "Untagged"}}},
                   {"Wagon1", {{"tag", "Untagged"}}},
                   {"Wagon2", {{"tag", "Untagged"}}},
                   {".", {{"TrainForceScript", {{"acceleratingTrain", false}}}}}};
  Prefab("world/train", {0, 0.1f, 0}, untagged, {0, 90, 0});
  Seconds(1.5f);
  EXPECT_EQ(run::Failreason(), FailReason::EHitTrain);
  EXPECT_LE(car->GetComponent<CarHealthHandler>()->carHealth, 0);
}

}  // namespace
}  // namespace zx::test
