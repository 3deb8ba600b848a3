/*
 * Holds the car still in the menu and, on Play, settles on a scene number, gives it to the engine
 * and opens the loading scene. Car control comes back only once a level scene is found.
 */
#include "world/placeholder_menu.h"

#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "vehicle/level_run.h"

namespace zx {

void PlaceholderMenu::Describe(TypeBuilder<PlaceholderMenu>& t) {
  t.Message("PlayCurrentLevel", &PlaceholderMenu::PlayCurrentLevel);
}

void PlaceholderMenu::Start() {
  if (GameEngine* engine = run::Engine()) {
    engine->disableCarControl = true;
    engine->mainMenuLaunchToGarage = false;
  }
}

void PlaceholderMenu::PlayCurrentLevel() {
  GameEngine* engine = run::Engine();
  LevelDataManager* levels = run::Levels();
  if (!engine || !levels) return;
  int32_t scene = engine->launchToLevelFromGarage;
  // Cleared as it is read, so a later Play does not go to the same waiting level again.
  engine->launchToLevelFromGarage = -1;
  // Scenes 0 and 1 are not levels, so they count as nothing waiting, just like -1.
  if (scene <= 1) {
    if (engine->firstTimeLaunch) {
      levels->CurrentTheme = Theme::EArizona;
      levels->CurrentLevel = 0;
      engine->firstTimeLaunch = false;
    }
    // The current level's own theme scene, not a fixed one.
    scene = levels->GetSceneNumberToLoad();
  }
  if (scene <= 1) return;
  engine->currentSceneToLoad = scene;
  engine->disableCarControl = false;
  gameObject().world().Scenes().LoadScene("LoadingScene");
}

}  // namespace zx
