// The car prefabs show the player's parts: fitted, lent for a run or previewed in the garage.
#include <optional>

#include "appearance_fixture.h"
#include "content/car_model.h"
#include "garage/car_paint_handler.h"
#include "garage/part_rules.h"
#include "garage/part_scripts.h"
#include "garage/tire_appearance.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

namespace zx::test {
namespace {

// The positions in these two lists are the numbers WheelLook stores, so reordering an entry
// changes the meaning of the expected rows below.
const char* kTyreModels[] = {"BasicTire", "MidTire", "MonsterTire"};
const char* kSpikes[] = {"BasicTire/small_tire_saw_blade", "BasicTire/small_tire_spike", "MidTire/midsized_wheel_spikes",
                         "MidTire/midsized_wheel_heavy_spikes", "MonsterTire/Tread/monster_spikes"};

// A part that is not drawn leaves its number at -1, so a wheel with nothing visible differs from
// one showing model 0.
struct WheelLook {
  int rim = -1;      // which of Rim0..2 shows
  int tyre = -1;     // which of kTyreModels shows
  int spikes = -1;   // which of kSpikes shows, -1 none
  bool chains = false;
};

// Reads the look from what is active in the hierarchy, not from the scripts' own fields, so a
// spike under a hidden tyre does not count. If two models of a kind were shown at once, the later
// index would win.
WheelLook LookOf(GameObject& car, const std::string& wheel) {
  WheelLook look;
  std::string tyre = wheel + "/Model/Tyre/";
  for (int k = 0; k < 3; ++k) {
    if (Shown(car, wheel + "/Model/Rim" + std::to_string(k) + "/Model")) look.rim = k;
    if (Shown(car, tyre + kTyreModels[k])) look.tyre = k;
  }
  for (int s = 0; s < 5; ++s) {
    if (Shown(car, tyre + kSpikes[s])) look.spikes = s;
  }
  // Chains are a material on the tyre's mesh, not an object of their own. Only the mid and monster
  // tyres are told apart here; with a basic tyre the hidden monster tread is read, so the flag
  // means something only when tyre is above 0.
  const char* carrier = look.tyre == 1 ? "MidTire" : "MonsterTire/Tread";
  if (GameObject* o = At(car, tyre + carrier)) {
    look.chains = o->GetComponent<MeshRenderer>()->MaterialFor(0) == content::PartMaterials().tyreChains;
  }
  return look;
}

// Tyres fitted, lent and previewed: the wheel size and the tyre, on every wheel of the car.
TEST_F(AppearanceTest, WheelsAndTyresFollowTheFittedLentOrPreviewedTyres) {
  // An empty optional means nothing is previewed or lent. It is kept apart from 0, which is a real
  // part number.
  struct Case {
    const char* what;
    bool garage;
    int fitted;
    std::optional<int> previewed, lent;
    WheelLook want;
  };
  // The same part can look different by route. Part 6 previewed gives rim 1, but fitted or lent it
  // gives rim 2, with the mid tyre and spikes 3 each time. The rows that name two parts show which
  // one wins.
  const Case cases[] = {
      // 0.3 is the small wheel with the heavy small spikes.
      {"fitted 2", false, 2, {}, {}, {0, 0, 1, false}},
      {"fitted 1", false, 1, {}, {}, {0, 0, 0, false}},
      {"fitted 0", false, 0, {}, {}, {0, 0, -1, false}},
      {"fitted 4", false, 4, {}, {}, {1, 1, -1, true}},
      {"fitted 5", false, 5, {}, {}, {1, 1, 2, true}},
      // Fitted, 0.7 is past the mid wheel; the tyre is still the mid one.
      {"fitted 6", false, 6, {}, {}, {2, 1, 3, true}},
      {"fitted 8", false, 8, {}, {}, {2, 2, -1, true}},
      {"fitted 9", false, 9, {}, {}, {2, 2, 4, true}},
      // Previewed, parts 3 to 6 are mid wheels.
      {"previewed 6", true, 0, 6, {}, {1, 1, 3, true}},
      {"previewed 7 over 2", true, 2, 7, {}, {2, 2, -1, false}},
      {"previewed 3 over 9", true, 9, 3, {}, {1, 1, -1, false}},
      {"lent 9 over 0", false, 0, {}, 9, {2, 2, 4, true}},
      {"lent 6 over 9", false, 9, {}, 6, {2, 1, 3, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.garage) {
      EnterGarage();
    } else {
      EnterLevel();
    }
    // Everything the part scripts read is set before the car is placed, and both the loan and the
    // preview are rewritten for each case. Otherwise a part lent or previewed in one row would
    // still cover the fitted part in the next.
    player().selectedTires = c.fitted;
    player().useTemporaryPart = c.lent.has_value();
    player().temporaryPartType = c.lent ? garage::kTires : -1;
    player().temporaryPart = c.lent.value_or(0);
    hub().garageLevels.reset();
    // The preview array has one slot per kind of part: 0 is the engine, 2 the tyres and 3 the
    // suspension. A slot of -1 previews nothing, so that kind stays on its fitted part.
    if (c.previewed) hub().garageLevels = std::array<int32_t, 4>{-1, -1, *c.previewed, -1};
    GameObject& car = PlaceCar();
    Settle();
    for (const char* wheel : content::CarModel::kWheels) {
      SCOPED_TRACE(wheel);
      WheelLook got = LookOf(car, wheel);
      EXPECT_EQ(got.rim, c.want.rim);
      EXPECT_EQ(got.tyre, c.want.tyre);
      EXPECT_EQ(got.spikes, c.want.spikes);
      // LookOf has no meaningful chains answer for a basic tyre, so those rows skip the check.
      if (c.want.tyre > 0) {
        EXPECT_EQ(got.chains, c.want.chains);
      }
    }
    world->Destroy(&car);
    Frames(1);
  }
}

// The preview ends when the shop closes: the garage car is back on its fitted tyres.
TEST_F(AppearanceTest, ClosingTheShopShowsTheFittedTyresAgain) {
  EnterGarage();
  player().selectedTires = 2;
  hub().garageLevels = std::array<int32_t, 4>{-1, -1, 7, -1};
  GameObject& car = PlaceCar();
  Settle();
  // The preview has to be visible first, or the checks after the reset would pass on a car that
  // never changed.
  ASSERT_EQ(LookOf(car, "WheelRL").tyre, 2);
  // Only the preview is dropped. The fitted tyres were 2 all along, so the wheel must return to
  // the look of the "fitted 2" row: rim 0, basic tyre, spikes 1.
  hub().garageLevels.reset();
  Settle();
  WheelLook back = LookOf(car, "WheelRL");
  EXPECT_EQ(back.rim, 0);
  EXPECT_EQ(back.tyre, 0);
  EXPECT_EQ(back.spikes, 1);
}

// Returns the engine's index when exactly one is shown, and otherwise -10 times the count, so two
// engines give -20 and not a plausible index. None shown gives 0, so the tests fit engines
// numbered above 0.
int EnginesShown(GameObject& car) {
  int shown = -1, count = 0;
  for (int i = 0; i < 10; ++i) {
    if (Shown(car, "Body/Engines/Engine" + std::to_string(i) + "/Model")) {
      shown = i;
      ++count;
    }
  }
  return count == 1 ? shown : -10 * count;
}

// The effects are looked up by name among the root objects, so one parented to the car would not
// be counted.
std::vector<GameObject*> Effects(World& world) {
  std::vector<GameObject*> found;
  for (GameObject* o : world.RootObjects()) {
    if (o->name == "UpgradeEffect") found.push_back(o);
  }
  return found;
}

TEST_F(AppearanceTest, EnginesAndExhaustsFollowTheFittedLentOrPreviewedPart) {
  EnterLevel();
  player().selectedEngine = 3;
  player().selectedExhaust = 8;
  GameObject& car = PlaceCar();
  Settle();
  EXPECT_EQ(EnginesShown(car), 3);
  EXPECT_TRUE(Shown(car, "Body/Exhausts/Exhaust8/Model"));
  EXPECT_FALSE(Shown(car, "Body/Exhausts/Exhaust0/Model"));

  // A loan names one kind of part and one number, so it must leave the exhaust alone even though
  // both are drawn on the same body.
  player().useTemporaryPart = true;
  player().temporaryPartType = garage::kEngine;
  player().temporaryPart = 9;
  Settle();
  EXPECT_EQ(EnginesShown(car), 9) << "the engine lent for the run";
  EXPECT_TRUE(Shown(car, "Body/Exhausts/Exhaust8/Model")) << "the exhaust is not lent";

  // The player data lives on through the scene change: engine 3 and exhaust 8 are still fitted.
  // The loan is ended before the preview starts, so 6 can only come from the preview.
  EnterGarage();
  player().useTemporaryPart = false;
  hub().garageLevels = std::array<int32_t, 4>{6, -1, -1, -1};
  GameObject& garageCar = PlaceCar();
  Settle();
  EXPECT_EQ(EnginesShown(garageCar), 6) << "the engine on preview";
  EXPECT_TRUE(Shown(garageCar, "Body/Exhausts/Exhaust8/Model"));
}

TEST_F(AppearanceTest, BuyingAnEngineSpawnsTheUpgradeEffectOnceAtTheNewEngine) {
  EnterGarage();
  player().selectedEngine = 3;
  GameObject& car = PlaceCar();
  Settle();
  ASSERT_EQ(EnginesShown(car), 3);
  // With no effect present beforehand, the single one counted later must come from the purchase.
  ASSERT_TRUE(Effects(*world).empty());

  // What the shop does on a purchase: fit the part, ask for the effect.
  player().selectedEngine = 5;
  // The preview slot follows the purchase to 5, as a preview takes the place of the fitted engine
  // in the garage.
  hub().garageLevels = std::array<int32_t, 4>{5, -1, -1, -1};
  hub().shouldShowUpgradeEffect[garage::kEngine] = true;
  // At 60 frames a second, 31 frames are just over half a second, which is time for the engine
  // script to look again.
  Frames(31);
  EXPECT_EQ(EnginesShown(car), 5);
  std::vector<GameObject*> effects = Effects(*world);
  ASSERT_EQ(effects.size(), 1u);
  Vector3 engine = At(car, "Body/Engines/Engine5/Model")->transform().Position();
  // The effect must stand where engine 5 is drawn and be unrotated, although the car itself is
  // turned by 90 degrees.
  EXPECT_LT(Distance(effects[0]->transform().Position(), engine), 1e-4f);
  EXPECT_EQ(effects[0]->transform().Rotation(), Quaternion::Identity());
  EXPECT_FALSE(hub().shouldShowUpgradeEffect[garage::kEngine]);
  Frames(31);
  EXPECT_LE(Effects(*world).size(), 1u) << "no second effect on the next check";
}

// Tyres and springs keep spawning the effect until a timer clears it a quarter second later.
TEST_F(AppearanceTest, TyresAndSpringsShowTheUpgradeEffectUntilItIsCleared) {
  EnterGarage();
  PlaceCar();
  Settle();
  hub().shouldShowUpgradeEffect[garage::kSuspension] = true;
  Frames(31);
  EXPECT_EQ(Effects(*world).size(), 4u) << "one at each spring";
  // 16 frames are just over the quarter second after which the timer clears the flag.
  Frames(16);
  EXPECT_FALSE(hub().shouldShowUpgradeEffect[garage::kSuspension]);

  // Two seconds let the spring effects disappear, so the tyre count below starts from zero.
  Frames(120);
  ASSERT_TRUE(Effects(*world).empty()) << "the effect removes itself";
  hub().shouldShowUpgradeEffect[garage::kTires] = true;
  // Four wheels spawning on one check would give 4, so at least 8 within three frames proves that
  // the tyres spawn again while the flag is set.
  Frames(3);
  EXPECT_GE(Effects(*world).size(), 8u) << "every tyre, on every check";
  Frames(16);
  EXPECT_FALSE(hub().shouldShowUpgradeEffect[garage::kTires]);
  // The count is taken after the flag has cleared, and is compared over only three frames, so it
  // tests for new effects and not for old ones ending.
  size_t spawned = Effects(*world).size();
  Frames(3);
  EXPECT_EQ(Effects(*world).size(), spawned) << "none after the flag is cleared";
}

TEST_F(AppearanceTest, SuspensionsShowTheirModelSpringAndFrame) {
  const content::CarPartMaterials& m = content::PartMaterials();
  struct Case {
    int fitted;
    std::optional<int> previewed;
    int model;
    const Material& spring;
    const Material& frame;
  };
  // Numbers beyond the range take the nearest end: 12 looks like 9, and -3 looks like 0. The last
  // row fits 0 but previews 7, and gets the heavy model with a spring material of its own.
  const Case cases[] = {
      {9, {}, 2, m.springs[3], m.frames[5]},  // heavy, black chrome spring, heavy dark frame
      {0, {}, 0, m.springs[1], m.frames[0]},  {4, {}, 1, m.springs[0], m.frames[3]},
      {12, {}, 2, m.springs[3], m.frames[5]}, {-3, {}, 0, m.springs[1], m.frames[0]},
      {0, 7, 2, m.springs[0], m.frames[5]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fitted " + std::to_string(c.fitted) + (c.previewed ? ", previewed " + std::to_string(*c.previewed) : ""));
    if (c.previewed) {
      EnterGarage();
      hub().garageLevels = std::array<int32_t, 4>{-1, -1, -1, *c.previewed};
    } else {
      EnterLevel();
      hub().garageLevels.reset();
    }
    player().selectedSuspension = c.fitted;
    GameObject& car = PlaceCar();
    Settle();
    for (const char* wheel : content::CarModel::kWheels) {
      std::string spring = std::string("Body/Springs/Spring") + wheel + "/Suspension";
      // Checking all three models on each wheel also catches an old one left visible beside the
      // right one.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(Shown(car, spring + std::to_string(k)), k == c.model) << wheel << " " << k;
      // The suspension mesh has two material slots, 0 for the spring and 1 for the frame, so their
      // order matters.
      auto* r = At(car, spring + std::to_string(c.model))->GetComponent<MeshRenderer>();
      EXPECT_EQ(r->MaterialFor(0), c.spring) << wheel;
      EXPECT_EQ(r->MaterialFor(1), c.frame) << wheel;
    }
    world->Destroy(&car);
    Frames(1);
  }
}

TEST_F(AppearanceTest, TheFrameUnderTheBodyFollowsTheFittedTyresNotThePreview) {
  EnterGarage();
  // The fitted 4 and the previewed 9 call for different frames, so Bottom0 showing means the
  // preview was ignored.
  player().selectedTires = 4;
  hub().garageLevels = std::array<int32_t, 4>{-1, -1, 9, -1};
  GameObject& car = PlaceCar();
  Settle();
  EXPECT_TRUE(Shown(car, "Body/Bottoms/Bottom0/Model"));
  EXPECT_FALSE(Shown(car, "Body/Bottoms/Bottom1/Model"));
  player().selectedTires = 8;
  // Seven frames are enough here, far fewer than Settle waits, so this also holds the frame script
  // to a short interval.
  Frames(7);
  EXPECT_FALSE(Shown(car, "Body/Bottoms/Bottom0/Model"));
  EXPECT_TRUE(Shown(car, "Body/Bottoms/Bottom1/Model"));
}

// When the run fails a tyre comes off and rolls on; the level going on puts it back.
TEST_F(AppearanceTest, AFailedRunDropsATyreThatARestartPutsBack) {
  EnterLevel();
  player().selectedTires = 8;
  GameObject& car = PlaceCar();
  Settle();
  auto* body = car.GetComponent<Rigidbody>();
  // The car needs speed before the run fails, since the loose tyre takes its own from it. The
  // value is copied below before the failing frame can change it.
  body->SetVelocity({8, 0, 0});
  GameObject* own = At(car, "WheelFL/Model/Tyre/MonsterTire/Tread");
  ASSERT_TRUE(own && own->ActiveInHierarchy());
  Vector3 carVelocity = body->Velocity();

  engine().failreason = FailReason::EHealth;
  Frames(1);
  // The script stays on the car's Tyre object after the drop. It holds the loose tyre in
  // removeTire and marks the wheel with amIdead.
  auto* tyre = At(car, "WheelFL/Model/Tyre")->GetComponent<ChangeTireAppearance>();
  ASSERT_TRUE(tyre->amIdead);
  GameObject* loose = tyre->removeTire.Get();
  ASSERT_TRUE(loose);
  EXPECT_FALSE(own->ActiveInHierarchy()) << "the car's own tyre is hidden";
  EXPECT_EQ(loose->transform().Parent(), nullptr) << "off the car";
  // World scale is compared because the loose tyre no longer has the car's parents to scale it.
  EXPECT_LT(Distance(loose->transform().LossyScale(), own->transform().LossyScale()), 1e-4f) << "the same size";
  auto* looseBody = loose->GetComponent<Rigidbody>();
  auto* collider = loose->GetComponent<MeshCollider>();
  ASSERT_TRUE(looseBody && collider);
  EXPECT_FLOAT_EQ(looseBody->mass, 10);
  EXPECT_EQ(looseBody->collisionDetectionMode, CollisionDetectionMode::Continuous);
  EXPECT_TRUE(collider->convex);
  EXPECT_FALSE(collider->mesh.vertices.empty());
  EXPECT_EQ(collider->material.name, "Rubber");
  // The tyre leaves with three quarters of the car's velocity: about 6 along x from the 8 set
  // above, with 0.5 allowed for the physics step.
  EXPECT_LT(Distance(looseBody->Velocity(), carVelocity * 0.75f), 0.5f);
  // The run stays failed during these frames, so the same pointer afterwards shows that the drop
  // is not repeated on each one.
  Frames(5);
  EXPECT_EQ(tyre->removeTire.Get(), loose) << "one loose tyre per wheel";

  engine().LevelRestartPressed();
  // A Ref turns false when its object is destroyed, so it can be tested after the frames, when the
  // raw pointer may no longer be used.
  Ref<GameObject> looseRef = loose;
  Frames(2);
  EXPECT_FALSE(looseRef) << "the loose tyre is gone";
  EXPECT_FALSE(tyre->removeTire);
  EXPECT_TRUE(own->ActiveInHierarchy()) << "the car's own tyre is back";
  EXPECT_FALSE(tyre->amIdead);
}

// A recorded opponent in a racing level shows no engine, and keeps the paint it started with.
TEST_F(AppearanceTest, AGhostCarShowsNoEngineAndKeepsItsFirstPaint) {
  EnterLevel();
  // The theme is set before the cars are placed, because the ghost look needs both the racing
  // theme and the ghostcar tag.
  levels().CurrentTheme = Theme::ERacing;
  player().selectedEngine = 4;
  // The index is the car and the value is the skin it wears, so car 0 starts in skin 2.
  player().skinUpgradeStatus[0] = 2;
  GameObject& mine = PlaceCar();
  GameObject& ghost = PlaceCar("cars/charger", "ghostcar", {0, 1, 8});
  Settle();
  EXPECT_EQ(EnginesShown(mine), 4);
  EXPECT_EQ(EnginesShown(ghost), 0 * -10) << "no engine at all";

  // The body's paint is read from material slot 4, the slot the paint script writes on these
  // prefabs.
  auto paint = [](GameObject& car) {
    return car.transform().Find("Body")->gameObject().GetComponent<MeshRenderer>()->MaterialFor(4).mainTexture;
  };
  auto skin = [&](int i) { return mine.transform().Find("Body")->gameObject().GetComponent<CarPaintHandler>()->carTexture[i].texture; };
  EXPECT_EQ(paint(mine), skin(2));
  EXPECT_EQ(paint(ghost), skin(2)) << "the player's paint job at the start";

  player().skinUpgradeStatus[0] = 4;
  Frames(2);
  EXPECT_EQ(paint(mine), skin(4)) << "the player's car follows the paint job";
  EXPECT_EQ(paint(ghost), skin(2)) << "the ghost keeps its first";

  // The race is 0.2 seconds old when skin 1 is chosen. The player's car, which followed the change
  // to skin 4 before the start, must now stay on 4.
  engine().raceStarted = true;
  engine().secondsSinceRaceStart = 0.2f;
  player().skinUpgradeStatus[0] = 1;
  Frames(2);
  EXPECT_EQ(paint(mine), skin(4)) << "once the race is on the paint is set";
}

// The same car outside a racing level is not treated as a ghost: it shows its engine.
TEST_F(AppearanceTest, AGhostTaggedCarOutsideRacesShowsItsEngine) {
  EnterLevel();
  player().selectedEngine = 2;
  GameObject& ghost = PlaceCar("cars/charger", "ghostcar");
  Settle();
  EXPECT_EQ(EnginesShown(ghost), 2);
}

// The bus has no paint jobs: while it is the selected car, a body keeps the paint it has.
TEST_F(AppearanceTest, WhileTheBusIsSelectedNoBodyIsRepainted) {
  EnterLevel();
  // The car placed is still the default charger; it is the selected number 4 that stops the
  // painting, not the prefab.
  player().selectedCar = 4;
  GameObject& car = PlaceCar();
  auto* body = car.transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
  TexturePtr before = body->MaterialFor(4).mainTexture;
  Settle();
  EXPECT_EQ(body->MaterialFor(4).mainTexture, before);
  // Back on car 0 the same body is painted within one frame, which shows that the script was
  // waiting and had not switched itself off.
  player().selectedCar = 0;
  Frames(1);
  EXPECT_NE(body->MaterialFor(4).mainTexture, before);
}

// A body with no material at the paint slot is painted on its first instead of growing a slot
// that no part of it draws with.
TEST_F(AppearanceTest, ABodyWithoutThePaintSlotIsPaintedOnItsFirstMaterial) {
  EnterLevel();
  GameObject* body = world->CreateObject("Body");
  auto* renderer = body->AddComponent<MeshRenderer>();
  // Four materials fill slots 0 to 3, so the paint slot 4 is just past the end. The count is
  // checked again afterwards, because writing to slot 4 could have made the list longer.
  renderer->SetMaterials(std::vector<Material>(4, Material::Colored(Color::White())));
  auto* paint = body->AddComponent<CarPaintHandler>();
  TextureSource skin{"car_skin", Json{{"car", 0}, {"skin", 0}}, nullptr};
  skin.texture = TextureLibrary::Get("car_skin", skin.params).value();
  paint->carTexture = {skin};
  Frames(2);
  EXPECT_EQ(renderer->materials.size(), 4u);
  EXPECT_EQ(renderer->MaterialFor(0).mainTexture, skin.texture);
}

// A tyre without a basic model of its own shows its own renderer as the basic tyre.
TEST_F(AppearanceTest, ATyreWithoutABasicModelUsesItsOwnRenderer) {
  EnterLevel();
  GameObject* tyre = world->CreateObject("Tyre");
  auto* own = tyre->AddComponent<MeshRenderer>();
  GameObject* mid = world->CreateObject("MidTire", &tyre->transform());
  mid->AddComponent<MeshRenderer>();
  GameObject* monster = world->CreateObject("MonsterTire", &tyre->transform());
  world->CreateObject("Tread", &monster->transform())->AddComponent<MeshRenderer>();
  // The script is given the mid and monster models but no basic one, which is what makes it fall
  // back to the renderer on its own object.
  auto* script = tyre->AddComponent<ChangeTireAppearance>();
  script->AlternateTire1 = mid;
  script->AlternateTire2 = monster;
  // The renderer starts off, so the first step passes only if the script turns it on.
  own->SetEnabled(false);
  struct Step {
    int tyres;
    bool own, mid, monster;
  };
  // The last step goes from the monster tyre back to 0, so hiding a larger tyre is tested as well
  // as showing one.
  const Step steps[] = {{1, true, false, false}, {4, false, true, false}, {8, false, false, true}, {0, true, false, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tyres);
    player().selectedTires = s.tyres;
    Frames(2);
    EXPECT_EQ(own->Enabled(), s.own);
    EXPECT_EQ(mid->ActiveSelf(), s.mid);
    EXPECT_EQ(monster->ActiveSelf(), s.monster);
  }
  engine().failreason = FailReason::EHealth;
  Frames(2);
  EXPECT_FALSE(script->amIdead) << "no basic model: nothing to drop";
}

TEST_F(AppearanceTest, TheTyreBackgroundShowsForEveryCarButTheSecondAndTheBus) {
  EnterGarage();
  GameObject* holder = world->CreateObject("TireSettingBG");
  GameObject* background = world->CreateObject("Background", &holder->transform());
  holder->AddComponent<SetTireSettingBG>()->theChild = background;
  // The order alternates shown, hidden, shown, hidden, shown, so each step needs a real change and
  // none can pass on the state left by the one before.
  for (int car : {0, 1, 3, 4, 2}) {
    player().selectedCar = car;
    Frames(31);
    EXPECT_EQ(background->ActiveSelf(), car != 1 && car != 4) << car;
  }
}

}  // namespace
}  // namespace zx::test
