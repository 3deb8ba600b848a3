// The car prefabs carry their part models and scripts without moving what the physics is tuned on.
#include "appearance_fixture.h"
#include "cameras/car_camera.h"
#include "content/car_model.h"
#include "garage/car_paint_handler.h"
#include "garage/car_part_scripts.h"
#include "garage/part_scripts.h"
#include "garage/suspension_appearance.h"
#include "garage/tire_appearance.h"

namespace zx::test {
namespace {

// Places the car prefabs in a running level and looks their parts up by path, checking the wiring
// between models and scripts and where the body and wheels sit. A frame or more runs after placing
// a car before its scripts' references are read. Cars that belong to the player follow the player
// data, police and opponent cars must not. The paths and the wheel list are shared knowledge with
// the car model builder, so renaming an object there breaks the lookups here.
struct PlayerCar {
  const char* prefab;
  int car;
};
// The number is the car's index in the player data and picks its entry in numberOfSkins, so it has
// to match that order.
constexpr PlayerCar kPlayerCars[] = {
    {"cars/charger", 0}, {"cars/mustang", 1}, {"cars/corvette", 2}, {"cars/camaro", 3}, {"cars/monsterbus", 4}};

TEST_F(AppearanceTest, EveryPlayerCarHasItsPartScriptsAndAPaintJobPerSkin) {
  EnterLevel();
  for (const PlayerCar& c : kPlayerCars) {
    SCOPED_TRACE(c.prefab);
    GameObject& car = PlaceCar(c.prefab);
    // The scripts' references are checked after a frame has run on the new car, not straight after
    // placing it.
    Frames(1);
    for (int i = 0; i < 10; ++i) {
      std::string n = std::to_string(i);
      auto* engine = At(car, "Body/Engines/Engine" + n)->GetComponent<SetEngineVisible>();
      auto* exhaust = At(car, "Body/Exhausts/Exhaust" + n)->GetComponent<SetExhaustPipeVisible>();
      // Both pointers are followed in the next lines, so a missing script ends the case here
      // instead of crashing it.
      ASSERT_TRUE(engine && exhaust) << i;
      // The number in the object's name and the level on its script must agree, or choosing one
      // engine would show another.
      EXPECT_EQ(engine->LevelOfEngine, i);
      EXPECT_EQ(exhaust->LevelOfExhaustPipe, i);
      EXPECT_TRUE(engine->theChild && exhaust->theChild);
    }
    for (int i = 0; i < 2; ++i) {
      auto* bottom = At(car, "Body/Bottoms/Bottom" + std::to_string(i))->GetComponent<SetMonsterBottom>();
      ASSERT_TRUE(bottom);
      EXPECT_EQ(bottom->LevelOfBottom, i);
    }
    for (const char* wheel : content::CarModel::kWheels) {
      SCOPED_TRACE(wheel);
      auto* tyre = At(car, std::string(wheel) + "/Model/Tyre")->GetComponent<ChangeTireAppearance>();
      ASSERT_TRUE(tyre);
      EXPECT_TRUE(tyre->BasicTire1 && tyre->AlternateTire1 && tyre->AlternateTire2);
      EXPECT_TRUE(tyre->spikesSmall && tyre->spikesSmallHeavy && tyre->spikesMid && tyre->spikesMidHeavy &&
                  tyre->spikesMonster)
          << "every spike model found by its name or tag";
      // A reference that is set may still point to the wrong spikes, so two of them are also
      // checked by name.
      EXPECT_EQ(tyre->spikesMid->name, "midsized_wheel_spikes");
      EXPECT_EQ(tyre->spikesMonster->name, "monster_spikes");
      EXPECT_TRUE(tyre->theWheelScript) << "the car's wheel";
      for (int k = 0; k < 3; ++k) {
        auto* rim = At(car, std::string(wheel) + "/Model/Rim" + std::to_string(k))->GetComponent<SetWheelVisible>();
        // Asserted before the level is read, as a wheel without its rim script would give a null
        // pointer.
        ASSERT_TRUE(rim);
        EXPECT_EQ(rim->LevelOfWheel, k);
      }
      auto* spring = At(car, std::string("Body/Springs/Spring") + wheel)->GetComponent<ChangeSuspensionAppearance>();
      ASSERT_TRUE(spring);
      EXPECT_TRUE(spring->suspension0 && spring->suspension1 && spring->suspension2);
    }
    auto* paint = At(car, "Body")->GetComponent<CarPaintHandler>();
    // The skin count decides what is expected: zero means no paint handler at all, otherwise one
    // texture for each skin.
    int skins = player().numberOfSkins[static_cast<size_t>(c.car)];
    if (skins == 0) {
      EXPECT_FALSE(paint) << "the bus has no paint jobs";
    } else {
      ASSERT_TRUE(paint);
      // The size is asserted first because the loop below indexes the list up to the skin count.
      ASSERT_EQ(static_cast<int>(paint->carTexture.size()), skins);
      for (int s = 0; s < skins; ++s) EXPECT_TRUE(paint->carTexture[static_cast<size_t>(s)].texture) << s;
    }
    // Destroyed and followed by a frame, so that the next prefab is not placed beside this car.
    world->Destroy(&car);
    Frames(1);
  }
}

// Police and opponent cars keep the look they were given: no part scripts follow the player.
TEST_F(AppearanceTest, PoliceAndOpponentCarsKeepTheirOwnLook) {
  EnterLevel();
  // Any engine but 0 would do: a car that followed the player would then show Engine7 and hide
  // Engine0, the reverse of what is checked.
  player().selectedEngine = 7;
  for (const char* prefab : {"cars/police", "cars/opponent"}) {
    SCOPED_TRACE(prefab);
    GameObject& car = PlaceCar(prefab, "policecar");
    Settle();
    EXPECT_FALSE(car.GetComponent<CarPartScripts>());
    EXPECT_TRUE(Shown(car, "Body/Engines/Engine0/Model"));
    EXPECT_FALSE(Shown(car, "Body/Engines/Engine7/Model"));
    world->Destroy(&car);
    Frames(1);
  }
}

// The look builds beside the colliders and wheels; only the race car is fitted to it, to the
// same places as before the part models existed.
TEST_F(AppearanceTest, TheLookMovesNoColliderUntilTheRaceCarIsFitted) {
  EnterLevel();
  GameObject& car = PlaceCar("cars/charger");
  Frames(1);
  // The placed prefab must keep these positions although the look has been built around them.
  EXPECT_EQ(At(car, "Body")->transform().localPosition, Vector3(0, 0.45f, 0));
  EXPECT_EQ(At(car, "WheelFL")->transform().localPosition.y, -0.05f);

  world->Destroy(&car);
  GameObject* placeholder = world->CreateObject("Start");
  placeholder->tag = "car";
  GameObject* raceCar = SpawnPlayerCar(*world, 1.25f, true);
  ASSERT_TRUE(raceCar);
  // The muscle body on its small wheels.
  EXPECT_EQ(At(*raceCar, "Body")->transform().localPosition, Vector3(0, 0.36f - 0.36f * 0.5f, 0));
  // Half the 1.6 track and half the 2.9 wheelbase put this wheel at (-0.8, 0.36, 1.45). The
  // diagonally opposite wheel is checked next, which covers both signs of x and z.
  EXPECT_EQ(At(*raceCar, "WheelFL")->transform().localPosition, Vector3(-0.5f * 1.6f, 0.36f, 0.5f * 2.9f));
  EXPECT_EQ(At(*raceCar, "WheelRR")->transform().localPosition, Vector3(0.5f * 1.6f, 0.36f, -0.5f * 2.9f));
}

// Building the look again, or copying a car, adds no second set of models or scripts.
TEST_F(AppearanceTest, RebuildingOrCopyingACarAddsNothing) {
  EnterLevel();
  GameObject& car = PlaceCar();
  Settle();
  // The look's objects and scripts: below the body and the wheels.
  auto count = [](GameObject& root) {
    size_t objects = 0, scripts = 0;
    // A stack of objects still to visit, started at the body and the wheels so that whatever else
    // hangs from the car's root is not counted. The order of the walk does not matter to the sums.
    std::vector<Transform*> open{root.transform().Find("Body")};
    for (const char* wheel : content::CarModel::kWheels) open.push_back(root.transform().Find(wheel));
    while (!open.empty()) {
      Transform* t = open.back();
      open.pop_back();
      ++objects;
      // Two script types are enough to notice doubling: one sits under the body, the other under
      // the wheels.
      scripts += t->gameObject().GetComponents<SetEngineVisible>().size() +
                 t->gameObject().GetComponents<ChangeTireAppearance>().size();
      for (Transform* c : t->Children()) open.push_back(c);
    }
    return std::pair{objects, scripts};
  };
  // The baseline, taken once the car has settled; the rebuilt car and the copy are both measured
  // against it.
  auto before = count(car);
  car.GetComponent<content::CarModel>()->Rebuild();
  EXPECT_EQ(count(car), before);
  GameObject* copy = world->Instantiate(car, {0, 1, 12}, Quaternion::Identity());
  Frames(2);
  EXPECT_EQ(count(*copy), before);
  // Equal counts do not show that the copy's scripts found their models, so its references are
  // checked as well.
  auto* tyre = At(*copy, "WheelFL/Model/Tyre")->GetComponent<ChangeTireAppearance>();
  EXPECT_TRUE(tyre->spikesSmall && tyre->spikesSmallHeavy) << "found on the copy's basic tyre";
}

}  // namespace
}  // namespace zx::test
