#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "content/sounds/sounds.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/loading_screen.h"
#include "game_types.h"
#include "levels/level_data_manager.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/app_info.h"
#include "platform/services/random.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "platform/ui/focus.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "playerdata/player_data_manager.h"
#include "screens/main_menu.h"
#include "screens/main_menu_dialogs.h"
#include "screens/main_menu_tabs.h"
#include "support/test_support.h"

namespace zx::test {

// The game's own scenes and build list on a 1280x720 screen with the UI and focus navigation,
// fresh data and config folders, stepped at 60 frames a second. Input goes in between frames
// the way the platform loop feeds it.
class MenuTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;
  static constexpr int kWidth = 1280, kHeight = 720;

  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    log::SetQuiet(true);
    RegisterSceneGameTypes();
    RegisterSynthesizedClips();
    paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
    std::filesystem::create_directories(dir.path() / "data");
    std::filesystem::create_directories(dir.path() / "config");
    Prefs::Open(dir.path() / "config" / "prefs.json");
    paths::SetContentRoot(SourceDir() / "data");
    Random::Seed(3);
    Time::Reset();
    Input::Reset();
    AppInfo::SetScreenSize(kWidth, kHeight);
    NewWorld();
  }

  void TearDown() override {
    world.reset();
    Prefs::Close();
    Input::Reset();
    Time::SetTimeScale(1);
  }

  // A new start of the program on the same folders.
  void NewWorld() {
    world.reset();
    Prefs::Close();
    Prefs::Open(dir.path() / "config" / "prefs.json");
    world = std::make_unique<World>();
    ASSERT_TRUE(world->Scenes().LoadBuildList(SourceDir() / "data" / "config" / "build_list.json").ok());
    world->GetSystem<UiSystem>();
    world->GetSystem<FocusNavigation>();
  }

  // From the loading scene into the menu, as a player who has played before; `before` runs
  // once the hub is up.
  void OpenMenu(const std::function<void()>& before = {}) {
    Prefs::SetInt(LoadingScreen::kFirstLaunchKey, 0);
    ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
    if (before) before();
    ASSERT_TRUE(FramesUntilScene("MainMenu"));
  }

  // The menu settled: the garage area chosen and the first seconds of instant moves over.
  void OpenSettledMenu() {
    OpenMenu();
    Frames(static_cast<int>(AdjustElementPlace::kInstantSeconds * 60) + 5);
  }

  void Step(const std::function<void()>& feed = {}) {
    Input::BeginFrame();
    if (feed) feed();
    world->Frame(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  bool FramesUntilScene(const std::string& name, int limit = 600) {
    for (int i = 0; i < limit && world->Scenes().ActiveName() != name; ++i) Step();
    return world->Scenes().ActiveName() == name;
  }
  void Tap(Action a) {
    Step([a] { Input::SetAction(a, true, PressSource::Script); });
    Step([a] { Input::SetAction(a, false, PressSource::Script); });
  }
  // A mouse click on a widget's centre.
  void Click(const std::string& name) {
    GameObject* g = world->Find(name);
    ASSERT_NE(g, nullptr) << name;
    Vector2 at = g->GetComponent<RectTransform>()->ScreenRect().Center();
    Step([at] {
      Input::SetMousePosition(at);
      Input::SetMouseButton(0, true);
    });
    Step([] { Input::SetMouseButton(0, false); });
  }

  GameObject* Find(const std::string& name) const { return world->Find(name); }
  template <typename T>
  T* Get(const std::string& name) const {
    GameObject* g = world->Find(name);
    EXPECT_NE(g, nullptr) << name;
    return g ? g->GetComponent<T>() : nullptr;
  }
  AdjustElementPlace* Tab(const std::string& name) const { return Get<AdjustElementPlace>(name); }
  ControlCanvasHandler* Strip() const { return Get<ControlCanvasHandler>("ControlCanvas"); }
  MenuItems SelectedArea() const {
    AdjustElementPlace* tab = Strip() ? Strip()->Selected() : nullptr;
    return tab ? tab->myType : static_cast<MenuItems>(-1);
  }
  ExitScript* Exit() const { return Get<ExitScript>("ExitCanvas"); }
  // The screen width in canvas units (the canvas keeps the 1080 reference height): how far
  // apart the areas lie.
  static constexpr float kAreaWidth = kWidth * 1080.0f / kHeight;
  float PanelX(const std::string& area) const { return Get<RectTransform>(area)->AnchoredPosition().x; }

  GameEngine& engine() { return *GameData::data->mGameEngine; }
  PlayerDataManager& player() { return *GameData::data->mPlayerDataManager; }
  LevelDataManager& levels() { return *GameData::data->mLevelDataManager; }

  TempDir dir;
  std::unique_ptr<World> world;
};

}  // namespace zx::test
