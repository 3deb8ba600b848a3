/*
 * Loads the part shop's scene into a fresh world for each test and offers helpers that drive it
 * and read it back. Ads and sounds are replaced by fakes that record what the shop asks for, and
 * saves go to a temporary folder. SetUp registers the component types and sets the folders before
 * it loads the scene, which needs both. Tests then act through Frames, Click and Tap, find widgets
 * by path below the shop, and change the live player data through the hub.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../vehicle/car_types.h"
#include "cameras/register.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/manager_links.h"
#include "garage/garage_shop.h"
#include "opponents/register.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/ads.h"
#include "platform/services/app_info.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_system.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "support/test_support.h"

namespace zx::test {

// A rewarded video that is there or not, and whether the player watches it to the end.
struct ShopAds : AdService {
  // There is no video unless a test says so.
  bool ready = false;
  bool watch = true;
  std::vector<std::string> shown;
  bool IsRewardedVideoReady() override { return ready; }
  // Records the placement even when the video is closed early, and runs the callback before
  // returning, so its effects are in place when the shop's call comes back.
  void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> closed) override {
    shown.push_back(placement);
    if (closed) closed(watch);
  }
  bool IsInterstitialReady() override { return false; }
  void ShowInterstitial() override {}
};

// The sound link is held through a pointer to const, so its methods are const; the played list is
// reached through a pointer and can still grow.
struct ShopSounds : SoundLink {
  std::vector<int>* played;
  explicit ShopSounds(std::vector<int>* p) : played(p) {}
  void AddSoundPlayers(GameData&) const override {}
  void InitEffects() const override {}
  void InitMusic() const override {}
  void StopMusic() const override {}
  void ResumeMusic() const override {}
  void PlaySound(int sound) const override { played->push_back(sound); }
};

// The part shop's test scene (build index 1, as the garage is) with its hub, on fresh data and
// config folders, 1280x720, stepped at 60 frames a second.
class ShopTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  // The order matters: the folders are set before the preferences open and before the scene can
  // read or save player data.
  void SetUp() override {
    log::SetQuiet(true);
    RegisterCarTypes();
    RegisterOpponentTypes();
    RegisterUiTypes();
    RegisterCameraTypes();
    // The link is shared by the whole program, so the previous one is kept for TearDown to put
    // back.
    previousSounds_ = SoundLink::current;
    SoundLink::current = &sounds_;
    paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
    std::filesystem::create_directories(dir.path() / "data");
    Prefs::Open(dir.path() / "config" / "prefs.json");
    paths::SetContentRoot(SourceDir() / "data");
    auto fake = std::make_unique<ShopAds>();
    // The service takes ownership in the next line but one; this plain pointer lets tests change
    // the fake while it is in use.
    ads = fake.get();
    AdService::Use(std::move(fake));
    Time::Reset();
    Input::Reset();
    AppInfo::SetScreenSize(1280, 720);
    // Set to the same size as the application's screen, so that a widget's centre is also the
    // right mouse position.
    Canvas::SetScreenSize({1280, 720});
    world = std::make_unique<World>();
    world->GetSystem<UiSystem>();
    world->Scenes().SetBuildList({"LoadingScene", "test/part_shop"});
    Status loaded = world->Scenes().LoadNow("test/part_shop");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // Lets the loaded objects run before the shop is looked up and tests touch it.
    Frames(2);
    shop = world->FindObjectOfType<GarageShop>();
    ASSERT_NE(shop, nullptr);
  }

  void TearDown() override {
    // The world goes first, while the ads, sounds and preferences its objects may use are still in
    // place.
    world.reset();
    AdService::Use(nullptr);
    SoundLink::current = previousSounds_;
    Prefs::Close();
    Input::Reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Input moves on before the world does, so a press set between the two calls is seen by
      // exactly that frame. Click and Tap keep the same order.
      Input::BeginFrame();
      world->Frame(kFrame);
    }
  }

  // A mouse click on a widget's centre, once what was just opened has been laid out.
  void Click(GameObject* widget) {
    // A failed assertion returns from this helper alone; the test that called it carries on.
    ASSERT_NE(widget, nullptr);
    Frames(1);
    ASSERT_TRUE(widget->ActiveInHierarchy()) << widget->name << " is not on screen";
    Vector2 p = widget->GetComponent<RectTransform>()->ScreenRect().Center();
    Input::BeginFrame();
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, true);
    world->Frame(kFrame);
    // The release needs a frame of its own, as a press and release within one frame would leave no
    // press to see.
    Input::BeginFrame();
    Input::SetMouseButton(0, false);
    world->Frame(kFrame);
  }

  // A press and release of an action, one frame each.
  void Tap(Action a) {
    Input::BeginFrame();
    Input::SetAction(a, true, PressSource::Script);
    world->Frame(kFrame);
    Input::BeginFrame();
    Input::SetAction(a, false, PressSource::Script);
    world->Frame(kFrame);
  }

  // An object of the shop by its path below the shop's root.
  GameObject* At(const std::string& path) {
    Transform* t = shop->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // A missing widget gives a text naming its path, so a failed comparison shows which one was not
  // found.
  std::string TextAt(const std::string& path) {
    GameObject* o = At(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
  // True only if the object and all its parents are active; a missing object counts as not shown.
  bool ShownAt(const std::string& path) {
    GameObject* o = At(path);
    return o && o->ActiveInHierarchy();
  }

  // The saved file, read back by a fresh store.
  SavingHelpers::Dictionary Saved() {
    auto pairs = LocalDataManager::Decode(ReadFile(dir.path() / "data" / "data.dat"));
    EXPECT_TRUE(pairs.ok());
    SavingHelpers::Dictionary d;
    if (pairs) for (auto& [k, v] : pairs.value()) d[k] = v;
    return d;
  }

  GameData& hub() { return *GameData::data; }
  GameEngine& engine() { return *GameData::data->mGameEngine; }
  PlayerDataManager& player() { return *GameData::data->mPlayerDataManager; }

  TempDir dir;
  std::unique_ptr<World> world;
  // Owned by the world, so it must not be used once TearDown has reset that.
  GarageShop* shop = nullptr;
  ShopAds* ads = nullptr;
  std::vector<int> played;

 private:
  // Holds the address of the list above; TearDown takes it out of SoundLink before the fixture is
  // destroyed.
  ShopSounds sounds_{&played};
  const SoundLink* previousSounds_ = nullptr;
};

}  // namespace zx::test
