/*
 * Carries the scene number held by the hub's engine into an asynchronous load, then picks the
 * layout to show in a theme scene. Start settles loadTheLevel, through FirstLaunch for a new
 * player, before it starts the LoadSequence routine that reads it. Update polls the resulting
 * operation and lets the new scene activate. LevelLoader does its work in Awake, from the current
 * level and the active scene's index.
 */
#include "core/loading_screen.h"

#include <algorithm>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/manager_links.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/app_info.h"
#include "platform/services/random.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace zx {

namespace {

constexpr int32_t kMainMenu = 1;
constexpr int32_t kTwentyLayoutScene = 6;
constexpr float kSpinDegreesPerSecond = 200;

GameEngine* Engine() { return GameData::data ? GameData::data->mGameEngine : nullptr; }

}  // namespace

void LoadingScreen::Describe(TypeBuilder<LoadingScreen>& t) {
  t.Field("progressSlider", &LoadingScreen::progressSlider)
      .Field("loadingLevelText", &LoadingScreen::loadingLevelText)
      .Field("hintText", &LoadingScreen::hintText)
      .Field("rotatingImage", &LoadingScreen::rotatingImage)
      .Field("hintStrings", &LoadingScreen::hintStrings)
      .Field("ArizonaBG", &LoadingScreen::ArizonaBG)
      .Field("loadTheLevel", &LoadingScreen::loadTheLevel);
}

void LoadingScreen::Start() {
  GameEngine* engine = Engine();
  if (loadingLevelText) loadingLevelText->text = "Loading...";
  // 0 means that no scene was asked for, so the menu is loaded; the same happens without an
  // engine.
  loadTheLevel = engine && engine->currentSceneToLoad != 0 ? engine->currentSceneToLoad : kMainMenu;
  if (ArizonaBG) {
    float aspect = static_cast<float>(AppInfo::ScreenWidth()) / static_cast<float>(std::max(1, AppInfo::ScreenHeight()));
    // Screens wider than 16:9 get a larger background: 2400x1080 is about 2.22 and scales by 1.1,
    // while 1280x720 stays at 1.
    float s = aspect > 1.7777778f ? 1.1f : 1.0f;
    ArizonaBG->transform().localScale = {s, s, 1};
  }
  // Runs after the target is chosen because it may replace loadTheLevel, and before the code below
  // that reads it.
  if (!Prefs::HasKey(kFirstLaunchKey)) FirstLaunch();
  if (hintText && !hintStrings.empty()) {
    hintText->text = hintStrings[static_cast<size_t>(Random::Range(0, static_cast<int>(hintStrings.size())))];
  }
  if (engine) engine->resetRacingTimers();
  if (const PlayerLink* player = PlayerLink::ForHub()) {
    // A reference into the player data, so the fallback to car 0 takes effect there at once;
    // nothing is saved here. With three entries in the list, a selection of 4 becomes 0.
    int32_t& selected = player->SelectedCar();
    const std::vector<bool>& open = player->CarsOpen();
    auto car = static_cast<size_t>(std::max(0, selected));
    if (car >= open.size() || !open[car]) selected = 0;
  }
  if (ArizonaBG) {
    ArizonaBG->gameObject().SetActive(false);
    ArizonaBG->gameObject().SetActive(true);
  }
  // A trip to the menu leaves the last level scene as it was: after loading 3 and then 1, it is
  // still 3.
  if (engine && loadTheLevel > kMainMenu) engine->lastOpenedLevelSceneNumber = loadTheLevel;
  StartRoutine(LoadSequence());
  if (const SoundLink* sound = SoundLink::ForHub()) {
    if (loadTheLevel == kMainMenu) {
      sound->ResumeMusic();
    } else {
      sound->StopMusic();
    }
  }
  startdone = true;
}

// Only the presence of the key marks a launch as done, so the stored 0 has no meaning. Without a
// level link, the target that Start chose stays in force.
void LoadingScreen::FirstLaunch() {
  Prefs::SetInt(kFirstLaunchKey, 0);
  const LevelLink* levels = LevelLink::ForHub();
  GameEngine* engine = Engine();
  if (levels) {
    levels->CurrentTheme() = Theme::EArizona;
    levels->CurrentLevel() = 0;
    // Asked for after the theme and level are set, since the call takes no arguments and works
    // from the live managers.
    loadTheLevel = levels->SceneNumberToLoad();
  }
  if (engine) {
    engine->currentSceneToLoad = loadTheLevel;
    engine->firstTimeLaunch = false;
  }
  if (const PlayerLink* player = PlayerLink::ForHub()) {
    player->SelectedMagnet() += 5;
    player->Save();
  }
}

// asyncLoading stays null during the short wait, which is why Update tests it before use.
Routine LoadingScreen::LoadSequence() {
  co_await WaitSeconds{0.1f};
  isrunning = true;
  asyncLoading = gameObject().world().Scenes().LoadSceneAsync(loadTheLevel);
}

void LoadingScreen::Update() {
  if (asyncLoading) {
    if (progressSlider) progressSlider->value = asyncLoading->Progress();
    if (asyncLoading->Progress() >= 0.9f) asyncLoading->allowSceneActivation = true;
  }
  // The first image drives the spin and the second is optional, turning the other way. At 0.02
  // seconds a frame, the step is 4 degrees.
  if (rotatingImage.empty() || !rotatingImage[0]) return;
  float step = kSpinDegreesPerSecond * Time::DeltaTime();
  rotatingImage[0]->transform().Rotate({0, 0, -step});
  if (rotatingImage.size() > 1 && rotatingImage[1]) rotatingImage[1]->transform().Rotate({0, 0, step});
}

// LevelLoader

LevelLoader::LayoutBuilder LevelLoader::buildLayout = nullptr;

void LevelLoader::Describe(TypeBuilder<LevelLoader>& t) {
  t.Field("LevelPrefabs", &LevelLoader::LevelPrefabs).Field("num", &LevelLoader::num);
}

// The remainder is taken twice because C++ keeps the sign of a negative operand: -3 in a
// ten-layout scene gives -3, then 7. Level 13 gives 3 there, but 13 in the twenty-layout scene.
int32_t LevelLoader::LayoutIndex(int32_t currentLevel, int32_t sceneIndex) {
  int32_t n = sceneIndex == kTwentyLayoutScene ? 20 : 10;
  return std::clamp(((currentLevel % n) + n) % n, 0, n - 1);
}

void LevelLoader::Awake() {
  int32_t scene = gameObject().world().Scenes().ActiveIndex();
  // A negative active index is replaced by a lookup of the scene's name, as the index decides
  // between ten and twenty layouts.
  if (scene < 0) scene = gameObject().world().Scenes().IndexOf(gameObject().world().Scenes().ActiveName());
  num = scene == kTwentyLayoutScene ? 20 : 10;
  const LevelLink* levels = LevelLink::ForHub();
  // A scene that names no layouts of its own shows the catalogue's.
  if (LevelPrefabs.empty() && levels) LevelPrefabs = levels->LayoutsOfScene(gameObject().world().Scenes().ActiveName());
  int32_t index = LayoutIndex(levels ? levels->CurrentLevel() : 0, scene);
  if (index >= static_cast<int32_t>(LevelPrefabs.size()) || LevelPrefabs[static_cast<size_t>(index)].empty()) {
    log::Error("LevelLoader: no layout " + std::to_string(index) + " in this scene");
    return;
  }
  const std::string& name = LevelPrefabs[static_cast<size_t>(index)];
  // An installed builder takes precedence, and the prefab path is then not tried.
  if (buildLayout) {
    shown_ = buildLayout(gameObject().world(), name);
    return;
  }
  auto made = InstantiatePrefab(gameObject().world(), name);
  if (!made) {
    log::Error("LevelLoader: " + made.error());
    return;
  }
  shown_ = made.value();
}

}  // namespace zx
