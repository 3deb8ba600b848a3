#include "playerdata/player_data_manager.h"
#include "props_fixture.h"
#include "vehicle/car_health_handler.h"
#include "world/coins.h"

namespace zx::test {
namespace {

using CoursePickupTest = PropsTest;

// The box from the courses, standing on the road in the car's way. A hard hit breaks it and
// the car goes on at nearly its speed; a slow one pushes it along unbroken. Each case drives
// in a lane of its own across one wide road.
TEST_F(CoursePickupTest, ABoxBreaksUnderAHardHitWithoutStoppingTheCar) {
  struct Case {
    float speed;
    bool breaks;
  };
  const Case cases[] = {{20, true}, {12, true}, {6, false}};
  GameObject* road = world->CreateObject("Road");
  road->transform().SetPosition({20, -0.5f, 10});
  road->AddComponent<BoxCollider>()->size = {80, 1, 30};
  std::vector<Ref<GameObject>> boxes;
  for (size_t i = 0; i < std::size(cases); ++i) boxes.push_back(Prefab("world/box", {8, 0, 5.0f * static_cast<float>(i)}));
  Steps(10);
  std::vector<GameObject*> cars;
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(boxes[i]);
    EXPECT_NEAR(boxes[i]->transform().Position().y, 0, 0.05f) << "stands on the road";
    cars.push_back(Car({0, 0.6f, 5.0f * static_cast<float>(i)}, cases[i].speed));
    cars.back()->AddComponent<CoinCollisionHandler>();
  }
  Seconds(2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("hit at " + std::to_string(cases[i].speed) + " m/s");
    EXPECT_EQ(!boxes[i]->ActiveSelf(), cases[i].breaks);
    EXPECT_GT(SpeedX(cars[i]), cases[i].speed * 0.9f) << "not stopped by the box";
    if (!cases[i].breaks) {
      EXPECT_GT(boxes[i]->transform().Position().x, 9) << "pushed along";
    }
  }
}

// Police cars are made of the same tagged parts as the player's car; the nitro canister
// is only the player's to take.
TEST_F(CoursePickupTest, OnlyThePlayersCarTakesTheNitroBonus) {
  PlayerDataManager& player = *GameData::data->mPlayerDataManager;
  player.nitroLevel = 1;
  Ref<GameObject> bonus = Prefab("world/nitro_bonus", {8, 0, 0});
  GameObject* police = Car({0, 0, 0}, 12, "policecar");
  Seconds(1.5f);
  ASSERT_GT(police->transform().Position().x, 12) << "drove through it";
  EXPECT_TRUE(bonus->ActiveSelf());
  EXPECT_FLOAT_EQ(player.nitroLevel, 1);
  EXPECT_FALSE(engine().nitroBonusAdded);
  world->Destroy(police);

  Car({0, 0, 0}, 12);
  Seconds(1.5f);
  EXPECT_FALSE(bonus->ActiveSelf());
  EXPECT_FLOAT_EQ(player.nitroLevel, 2);
  EXPECT_TRUE(engine().nitroBonusAdded);
}

}  // namespace
}  // namespace zx::test
