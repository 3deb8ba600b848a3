// A car model built from its fields: every part model is there, the ones the fields name show.
#include <gtest/gtest.h>

#include "content/car_model.h"
#include "content/register.h"
#include "platform/render/register.h"
#include "platform/scene/register.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"

namespace zx {
namespace {

// Cars are built into one world per test, and a test may add several, so parts are looked up from
// a car's own transform rather than by name in the world.
class CarModelTest : public ::testing::Test {
 protected:
  // Types are registered once for the suite, before a car is built or a scene is loaded.
  static void SetUpTestSuite() {
    RegisterSceneTypes();
    RegisterRenderTypes();
    RegisterContentTypes();
  }
  void SetUp() override { log::SetQuiet(true); }

  // Body and tyre are set before the component is attached, so the tests can look at the parts
  // straight away. Fields changed later need a Rebuild. The object takes over the component, and
  // the returned reference lives no longer than it does.
  content::CarModel& Car(const std::string& body, const std::string& tyre) {
    GameObject* o = world.CreateObject(body);
    auto look = std::make_unique<content::CarModel>();
    look->body = body;
    look->tyre = tyre;
    return *static_cast<content::CarModel*>(o->AddComponent(std::move(look)));
  }
  // A path that is not found counts as not shown, so only a true result proves that the part
  // exists. Parents count too: studs under a hidden MidTire are hidden with it.
  static bool Shown(content::CarModel& car, const std::string& path) {
    Transform* t = car.transform().Find(path);
    return t && t->gameObject().ActiveInHierarchy();
  }

  World world;
};

TEST_F(CarModelTest, EachTyreNameShowsItsTyreAndSteel) {
  struct Case {
    const char* tyre;
    const char* model;
    const char* steel;  // null: none
  };
  const Case cases[] = {
      {"plain", "BasicTire", nullptr},
      {"saw", "BasicTire", "small_tire_saw_blade"},
      {"spikes", "BasicTire", "small_tire_spike"},
      {"chains", "MidTire", nullptr},
      {"heavy_studs", "MidTire", "MidTire/midsized_wheel_heavy_spikes"},
      {"monster_spikes", "MonsterTire", "MonsterTire/Tread/monster_spikes"},
      {"square", "BasicTire", nullptr},  // unknown: the plain tyre
  };
  const char* steel[] = {"small_tire_saw_blade", "small_tire_spike", "MidTire/midsized_wheel_spikes",
                         "MidTire/midsized_wheel_heavy_spikes", "MonsterTire/Tread/monster_spikes"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tyre);
    content::CarModel& car = Car("pony", c.tyre);
    for (const char* wheel : content::CarModel::kWheels) {
      std::string tyre = std::string(wheel) + "/Model/Tyre/";
      // All three models are checked on each wheel, so a second tyre left showing fails as well.
      // For "heavy_studs", MidTire must show while BasicTire and MonsterTire must not.
      for (const char* model : {"BasicTire", "MidTire", "MonsterTire"}) {
        EXPECT_EQ(Shown(car, tyre + model), std::string(model) == c.model) << wheel << " " << model;
      }
      // With a null steel name the expected value is false for all five, so "plain" and "chains"
      // must show none of them.
      for (const char* s : steel) EXPECT_EQ(Shown(car, tyre + s), c.steel && std::string(s) == c.steel) << wheel << " " << s;
    }
  }
}

// A parked car stands on its wheels: the look places its body and wheel objects itself.
TEST_F(CarModelTest, AParkedCarStandsOnItsWheels) {
  content::CarModel& car = Car("muscle", "plain");
  car.engine = 7;
  car.exhaust = 2;
  car.suspension = 1;
  // The part fields were changed after the car was attached, so the part objects follow them only
  // after this call.
  car.Rebuild();
  for (const char* wheel : content::CarModel::kWheels) {
    // No frame has run, so this height comes from the look itself and not from a simulated
    // suspension.
    EXPECT_FLOAT_EQ(car.transform().Find(wheel)->localPosition.y, 0.36f) << wheel;
  }
  // Exactly one engine and one exhaust out of ten may show: numbers 7 and 2 here.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Shown(car, "Body/Engines/Engine" + std::to_string(i) + "/Model"), i == 7) << i;
    EXPECT_EQ(Shown(car, "Body/Exhausts/Exhaust" + std::to_string(i) + "/Model"), i == 2) << i;
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Shown(car, "Body/Springs/SpringWheelRL/Suspension" + std::to_string(k)), k == 1);
  }
  EXPECT_FALSE(Shown(car, "Body/Bottoms/Bottom0/Model"));
  EXPECT_FALSE(Shown(car, "Body/Bottoms/Bottom1/Model"));
}

// The parts picture's scene keeps showing the first and the last of every part side by side.
TEST_F(CarModelTest, ThePartsPictureShowsTheFirstAndLastParts) {
  // The scene has to keep objects named Stock and Tuned, fitted with the two ends of the part
  // range, levels 0 and 9.
  Status loaded = world.Scenes().LoadNow("test/car_parts");
  ASSERT_TRUE(loaded) << loaded.error();
  GameObject* stock = world.Find("Stock");
  GameObject* tuned = world.Find("Tuned");
  ASSERT_TRUE(stock && tuned);
  auto* a = stock->GetComponent<content::CarModel>();
  auto* b = tuned->GetComponent<content::CarModel>();
  EXPECT_EQ(a->body, b->body);
  EXPECT_EQ(a->engine, 0);
  EXPECT_EQ(b->engine, 9);
  EXPECT_EQ(a->exhaust, 0);
  EXPECT_EQ(b->exhaust, 9);
  EXPECT_EQ(a->tyre, "plain");
  EXPECT_EQ(b->tyre, "monster_spikes");
  EXPECT_TRUE(Shown(*b, "Body/Engines/Engine9/Model"));
  EXPECT_TRUE(Shown(*b, "WheelFL/Model/Tyre/MonsterTire/Tread/monster_spikes"));
}

}  // namespace
}  // namespace zx
