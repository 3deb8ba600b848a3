#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/manager_links.h"
#include "core/register.h"
#include "levels/level_data_manager.h"
#include "levels/level_select.h"
#include "levels/register.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/register.h"
#include "platform/scene/register.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/ads.h"
#include "platform/services/app_info.h"
#include "platform/services/random.h"
#include "platform/services/review.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "playerdata/register.h"
#include "support/test_support.h"

namespace zx::test {

// What the ad service was asked for; `ready` says whether it has an interstitial.
struct AdLog {
  bool ready = true;
  int interstitials = 0;
};

struct RecordingAds : AdService {
  AdLog* log;
  explicit RecordingAds(AdLog* l) : log(l) {}
  bool IsRewardedVideoReady() override { return false; }
  void ShowRewardedVideo(const std::string&, std::function<void(bool)> closed) override {
    if (closed) closed(false);
  }
  bool IsInterstitialReady() override { return log->ready; }
  void ShowInterstitial() override { ++log->interstitials; }
};

struct RecordingReview : ReviewFlow {
  int* launched;
  explicit RecordingReview(int* l) : launched(l) {}
  bool RequestReviewInfo() override { return true; }
  void LaunchReviewFlow() override { ++*launched; }
  void ForgetReviewInfo() override {}
};

// Keeps the numbers of the interface sounds played; the hub gets no sound players.
struct RecordingSounds : SoundLink {
  std::vector<int>* played;
  explicit RecordingSounds(std::vector<int>* p) : played(p) {}
  void AddSoundPlayers(GameData&) const override {}
  void InitEffects() const override {}
  void InitMusic() const override {}
  void StopMusic() const override {}
  void ResumeMusic() const override {}
  void PlaySound(int sound) const override { played->push_back(sound); }
};

// The level select's test scene (the hub, a canvas and the screen) on the game's own content,
// except that the loading scene is an empty stand-in: a level that starts loading is seen
// arriving there. 1280x720, stepped at 60 frames a second.
class LevelSelectTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    log::SetQuiet(true);
    RegisterSceneTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterCoreTypes();
    RegisterLevelTypes();
    RegisterPlayerDataTypes();
    previousSounds_ = SoundLink::current;
    SoundLink::current = &sounds_;
    paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
    std::filesystem::create_directories(dir.path() / "data");
    Prefs::Open(dir.path() / "config" / "prefs.json");
    MakeContent();
    AdService::Use(std::make_unique<RecordingAds>(&ads));
    ReviewFlow::Use(std::make_unique<RecordingReview>(&reviews));
    Random::Seed(5);
    Time::Reset();
    Input::Reset();
    AppInfo::SetScreenSize(1280, 720);
    Canvas::SetScreenSize({1280, 720});
    NewWorld();
  }

  // A fresh start of the program on the same folders.
  void NewWorld() {
    world.reset();
    Time::Reset();
    world = std::make_unique<World>();
    world->GetSystem<UiSystem>();
    world->Scenes().SetBuildList({"LoadingScene", "MainMenu", "_Scenes/Theme01", "_Scenes/Theme02", "_Scenes/Theme03",
                                  "_Scenes/Theme04", "_Scenes/Theme05", "ArenaLevel001"});
  }

  void TearDown() override {
    world.reset();
    AdService::Use(nullptr);
    ReviewFlow::Use(nullptr);
    SoundLink::current = previousSounds_;
    Prefs::Close();
    Input::Reset();
  }

  // Our content seen through links, with an empty loading scene.
  void MakeContent() {
    std::filesystem::path data = SourceDir() / "data";
    content = dir.path() / "content";
    std::filesystem::create_directories(content / "scenes" / "test");
    for (const char* folder : {"prefabs", "ui", "levels", "config"}) {
      std::filesystem::create_directory_symlink(data / folder, content / folder);
    }
    std::filesystem::create_symlink(data / "scenes" / "test" / "level_select.json",
                                    content / "scenes" / "test" / "level_select.json");
    WriteFile(content / "scenes" / "LoadingScene.json", R"({"objects": []})");
    paths::SetContentRoot(content);
    PrefabLibrary::Forget();
  }

  // Loads the scene; the hub wakes with it. `progress` runs once the hub is up and before the
  // screen starts, as a save loaded at start-up would.
  template <typename Fn>
  void Open(Fn progress) {
    Status loaded = world->Scenes().LoadNow("test/level_select");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_NE(LevelSelect::Instance, nullptr);
    progress();
    Frames(2);
  }
  void Open() {
    Open([] {});
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      world->Frame(kFrame);
    }
  }

  template <typename Done>
  int FramesUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frames(1);
    }
    return limit;
  }

  void Click(Vector2 p) {
    Input::BeginFrame();
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, true);
    world->Frame(kFrame);
    Input::BeginFrame();
    Input::SetMouseButton(0, false);
    world->Frame(kFrame);
  }
  void Click(GameObject* widget) {
    ASSERT_NE(widget, nullptr);
    Click(widget->GetComponent<RectTransform>()->ScreenRect().Center());
  }

  // Stars on the first `levels` Arizona levels, and the opening pass that follows a load.
  void GiveArizonaStars(int levels, int stars) {
    for (int i = 0; i < levels; ++i) this->levels().SetLevelStars(Theme::EArizona, i, stars);
    this->levels().GoThroughLevelsAndOpenIfNecessary();
  }

  LevelSelect& screen() { return *LevelSelect::Instance; }
  GameEngine& engine() { return *GameData::data->mGameEngine; }
  LevelDataManager& levels() { return *GameData::data->mLevelDataManager; }
  GameObject* Find(const std::string& path) { return world->Find(path); }
  // A level element of a theme panel, by level index.
  GameObject& Element(Theme theme, int level) { return *screen().LevelElements(static_cast<int>(theme)).at(static_cast<size_t>(level)); }

  TempDir dir;
  std::filesystem::path content;
  std::unique_ptr<World> world;
  AdLog ads;
  int reviews = 0;
  std::vector<int> played;

 private:
  RecordingSounds sounds_{&played};
  const SoundLink* previousSounds_ = nullptr;
};

}  // namespace zx::test
