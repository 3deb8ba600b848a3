/*
 * Drives the car's pick-up side through a real world, mostly by calling its handlers directly
 * instead of letting bodies collide. The fixture builds a hub holding the engine and player data,
 * then a bare car. Tests hand that car coins, bonuses, boxes or hand-filled collisions and read
 * the results back from the hub, the objects or the audio sources. Handler calls take effect
 * without a frame, so time moves only where a test waits or steps the world, which matters for
 * coin streaks, the magnet and spark lifetimes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../vehicle/car_types.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "content/sounds/sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/collider.h"
#include "platform/render/particles.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "playerdata/player_data_manager.h"
#include "support/test_support.h"
#include "vehicle/car_health_handler.h"
#include "world/coins.h"

namespace zx::test {
namespace {

// A hub and a stand-in car body: a health handler, the pick-up side and a collider.
class PickupTest : public ::testing::Test {
 protected:
  // The order matters: folders point into the temporary directory before prefs open, so a player's
  // own files stay untouched, and the hub gets a frame before the car exists.
  void SetUp() override {
    // The final 0 keeps a driver already chosen in the environment; otherwise OpenAL's null output
    // lets audio run without a sound device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    log::SetQuiet(true);
    RegisterCarTypes();
    RegisterSynthesizedClips();
    paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
    std::filesystem::create_directories(dir.path() / "data");
    Prefs::Open(dir.path() / "config" / "prefs.json");
    paths::SetContentRoot(SourceDir() / "data");
    Time::Reset();
    world = std::make_unique<World>();
    world->CreateObject("GameData")->AddComponent<GameData>();
    world->Frame(0.02f);
    car = world->CreateObject("Car");
    car->tag = "car";
    health = car->AddComponent<CarHealthHandler>();
    pickups = car->AddComponent<CoinCollisionHandler>();
    carCollider = car->AddComponent<BoxCollider>();
    world->Frame(0.02f);  // the car starts its run
  }
  void TearDown() override {
    // The world goes first, so prefs are still open while its components are torn down.
    world.reset();
    Prefs::Close();
  }

  Collider& Coin(Vector3 at) {
    GameObject* coin = world->CreateObject("Coin");
    coin->tag = "dollar";
    coin->transform().SetPosition(at);
    auto* c = coin->AddComponent<SphereCollider>();
    c->isTrigger = true;
    return *c;
  }
  void Wait(float seconds) {
    // The small slack absorbs rounding from adding up 0.02, which could otherwise cost an extra
    // frame: 0.4 s gives 20 frames and 0 gives none.
    for (float t = 0; t < seconds - 1e-4f; t += 0.02f) world->Frame(0.02f);
  }

  // An inactive one-shot template, as a car prefab carries it.
  GameObject* OneShot(const std::string& name) {
    // Being a child of the car keeps the template itself out of Copies, which looks at root
    // objects only.
    GameObject* o = world->CreateObject(name, &car->transform());
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.1f;
    ps->rateOverTime = 0;
    // With no continuous rate, this one burst is the whole effect: three particles at time zero,
    // gone by about 0.1 + 0.3 = 0.4 s.
    ps->bursts = {{0.0f, 3}};
    ps->startLifetime = 0.3f;
    ps->stopAction = ParticleStopAction::Destroy;
    return o;
  }
  std::vector<GameObject*> Copies(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : world->RootObjects()) {
      if (o->name == name + "(Clone)" && o->Alive()) out.push_back(o);
    }
    return out;
  }

  // Valid only once SetUp has created the hub, since it goes through the static GameData pointer.
  GameEngine& engine() { return *GameData::data->mGameEngine; }
  PlayerDataManager& player() { return *GameData::data->mPlayerDataManager; }

  TempDir dir;
  std::unique_ptr<World> world;
  // These pointers are borrowed from the world and dangle once TearDown resets it.
  GameObject* car = nullptr;
  CarHealthHandler* health = nullptr;
  CoinCollisionHandler* pickups = nullptr;
  Collider* carCollider = nullptr;
};

TEST_F(PickupTest, CoinsCountTowardTheRunAndRiseInPitchWhenTakenQuickly) {
  int walletBefore = player().coins;
  struct Step { float waitBefore; float pitch; };
  // Each quick coin adds 0.05: waits of 0.4 s and 0.2 s continue the streak to 1.05 and 1.10,
  // while 0.6 s breaks it and drops back to 1.00.
  const Step steps[] = {{0, 1.00f}, {0.4f, 1.05f}, {0.2f, 1.10f}, {0.6f, 1.00f}};
  int taken = 0;
  for (const Step& s : steps) {
    Wait(s.waitBefore);
    EXPECT_NEAR(pickups->NextCoinPitch(), s.pitch, 1e-4f) << "coin " << taken;
    Collider& coin = Coin({static_cast<float>(taken), 0, 0});
    pickups->OnTriggerEnter(coin);
    ++taken;
    EXPECT_FALSE(coin.gameObject().ActiveSelf());
    pickups->OnTriggerEnter(coin);  // an inactive coin is not taken twice
  }
  EXPECT_EQ(engine().singleRunCoins, taken);
  EXPECT_EQ(player().coins, walletBefore + taken);
}

TEST_F(PickupTest, AWreckedCarOrAPoliceCarTakesNoCoins) {
  health->carHealth = 0;
  Collider& first = Coin({});
  pickups->OnTriggerEnter(first);
  EXPECT_TRUE(first.gameObject().ActiveSelf());
  // Health is restored so that the tag alone can be what refuses the coin the second time.
  health->carHealth = 1;
  car->tag = "policecar";
  pickups->OnTriggerEnter(first);
  EXPECT_TRUE(first.gameObject().ActiveSelf());
  EXPECT_EQ(engine().singleRunCoins, 0);
}

TEST_F(PickupTest, TheMagnetPullsACoinWithinRangeAndNotBeyond) {
  // Magnet 0.3 reaches 0.3 x 10 + 5 = 8 units, so 7.9 is pulled by 0.15 and exactly 8.0 is not.
  // Magnet 0 leaves the coin still even at 1 unit, because its pull is zero.
  struct Case { float magnet; float gap; float step; };
  // Range is magnet x 10 + 5 units; the pull is magnet x 0.5 per physics step on x and y.
  const Case cases[] = {{0.3f, 7.9f, 0.15f}, {0.3f, 8.0f, 0}, {1.0f, 14.9f, 0.5f}, {0, 1, 0}};
  for (const Case& c : cases) {
    GameObject* holder = world->CreateObject("Coin");
    holder->tag = "dollar";
    holder->transform().SetPosition({0, 0, 0});
    // The script sits on the child, yet the position checked is the parent's: the pull has to move
    // the whole coin, not just its look.
    GameObject* look = world->CreateObject("Coin_Dollar", &holder->transform());
    auto* spin = look->AddComponent<AnimateCoin>();
    car->transform().SetPosition({c.gap, 0, 0});
    look->SendMessage("SetCarTarget", car);
    spin->magnetPower = c.magnet;
    // One 0.02 s frame must produce exactly one pull, or the expected step would be a multiple.
    world->Frame(0.02f);
    Vector3 p = holder->transform().Position();
    EXPECT_NEAR(p.x, c.step, 1e-4f) << "magnet " << c.magnet << " at " << c.gap;
    EXPECT_NEAR(p.y, c.step, 1e-4f) << "level with the car counts as below it";
    EXPECT_EQ(p.z, 0);
    world->Destroy(holder);
    world->Frame(0.02f);
  }
}

TEST_F(PickupTest, ANitroBonusLastsOneRunUnlessNitroIsBoughtMeanwhile) {
  auto bonus = [&] {
    GameObject* o = world->CreateObject("NitroBonus");
    auto* c = o->AddComponent<BoxCollider>();
    c->isTrigger = true;
    return o->AddComponent<HitBonusObject>();
  };
  player().nitroLevel = 2;
  HitBonusObject* first = bonus();
  first->OnTriggerEnter(*carCollider);
  EXPECT_FALSE(first->gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(player().nitroLevel, 3);
  first->OnTriggerEnter(*carCollider);
  EXPECT_FLOAT_EQ(player().nitroLevel, 3) << "taken once";
  engine().LevelRestartPressed();
  EXPECT_FLOAT_EQ(player().nitroLevel, 2) << "a restart takes the bonus back";

  // Starts from the 2 that the restart restored, so this bonus lifts the level to 3 again.
  bonus()->OnTriggerEnter(*carCollider);
  engine().nitroBonusAdded = false;  // what buying nitro does
  engine().LevelRestartPressed();
  EXPECT_FLOAT_EQ(player().nitroLevel, 3) << "bought since, so kept";
}

TEST_F(PickupTest, BodyHitsSparkAtEveryContactUpToACapAndTheSparksGoWhenDone) {
  pickups->groundHitSparks = OneShot("Sparks");  // no dust template: skipped
  GameObject* ground = world->CreateObject("Ground");
  Collision hit;
  hit.gameObject = ground;
  // Two contacts with upward normals, so each hit should leave two copies, whose forward axis must
  // point along +y.
  hit.contacts = {{{1, 0, 0}, {0, 1, 0}}, {{2, 0.5f, 0}, {0, 1, 0}}};
  pickups->OnCollisionEnter(hit);
  std::vector<GameObject*> sparks = Copies("Sparks");
  ASSERT_EQ(sparks.size(), 2u);
  for (GameObject* s : sparks) {
    EXPECT_TRUE(s->ActiveInHierarchy());
    EXPECT_EQ(s->GetComponent<ParticleSystem>()->ParticleCount(), 3);
    EXPECT_NEAR(s->transform().Forward().y, 1, 1e-4f) << "sprays out of the surface";
  }
  EXPECT_NEAR(sparks[1]->transform().Position().x, 2, 1e-4f);

  // No frame runs in this loop, so nothing expires: 2 + 40 x 2 would be 82 copies without the cap
  // of 16.
  for (int i = 0; i < 40; ++i) pickups->OnCollisionEnter(hit);  // scraping along the road
  EXPECT_EQ(Copies("Sparks").size(), 16u);
  Wait(0.5f);
  EXPECT_TRUE(Copies("Sparks").empty());
  pickups->OnCollisionEnter(hit);
  EXPECT_EQ(Copies("Sparks").size(), 2u) << "room again once the old ones are gone";

  // Clears the last two copies first, so an empty list afterwards proves the box hit made none.
  Wait(0.5f);
  ground->tag = "box";
  pickups->OnCollisionEnter(hit);
  EXPECT_TRUE(Copies("Sparks").empty()) << "a box shatters instead";
}

TEST_F(PickupTest, BodyImpactsThumpInTurnOnlyAboveTheGate) {
  ASSERT_TRUE(world->GetSystem<AudioSystem>().Ready()) << "no OpenAL null output";
  ASSERT_EQ(pickups->hitSource.size(), 2u) << "a light and a heavy thump by default";
  GameObject* ground = world->CreateObject("Ground");
  Collision hit;
  hit.gameObject = ground;
  auto playing = [&](int i) { return pickups->hitSource[static_cast<size_t>(i)]->IsPlaying(); };

  // The gate compares squared speed: 9 + 25 + 1 = 35, which must be exceeded, not just reached.
  hit.relativeVelocity = {3, 5, 1};
  pickups->OnCollisionEnter(hit);
  EXPECT_FALSE(playing(0) || playing(1)) << "exactly 35 m²/s² is silent";

  hit.relativeVelocity = {0, 6, 0};
  pickups->OnCollisionEnter(hit);
  EXPECT_TRUE(playing(0));
  // 36 / 150 x 0.3 + 0.1 = 0.172, while the next hit's 400 would give 0.9 and is held at 0.4.
  EXPECT_NEAR(pickups->hitSource[0]->volume, 36.0f / 150 * 0.3f + 0.1f, 1e-4f);
  hit.relativeVelocity = {20, 0, 0};
  pickups->OnCollisionEnter(hit);
  EXPECT_TRUE(playing(1));
  EXPECT_NEAR(pickups->hitSource[1]->volume, 0.4f, 1e-4f) << "loud hits cap the volume";
  EXPECT_EQ(pickups->currentHitSource, 0) << "back to the first";
}

TEST_F(PickupTest, BoxesShatterOnlyAboveTenMetresPerSecond) {
  GameObject* box = world->CreateObject("Box");
  box->tag = "box";
  pickups->ShatterTheBox(box, 10);
  EXPECT_TRUE(box->ActiveSelf());
  pickups->ShatterTheBox(box, 10.5f);
  EXPECT_FALSE(box->ActiveSelf());

  // A wheel with box-breaking tyres finds the handler on its car the same way.
  BoxShatterer* forWheels = car->GetComponent<BoxShatterer>();
  // The lookup by base type must return this same handler, so wheels need not know the concrete
  // class.
  ASSERT_EQ(forWheels, pickups);
  GameObject* second = world->CreateObject("Box");
  second->tag = "box";
  forWheels->ShatterTheBox(*second, 12);
  EXPECT_FALSE(second->ActiveSelf());
}

}  // namespace
}  // namespace zx::test
