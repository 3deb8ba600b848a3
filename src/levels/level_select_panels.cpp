/*
 * Keeps a level canvas on one view at a time: the theme chooser or a single theme's level panel.
 * Start closes the panels, ShowThemeLevels swaps the chooser for a panel, and Back reverses that.
 * Leaving for the main menu goes through the game engine's fields and the loading scene.
 */
#include "levels/level_select_panels.h"

#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"

namespace zx {

namespace {

GameEngine* Engine() { return GameData::data ? GameData::data->mGameEngine : nullptr; }

void Show(GameObject* obj, bool shown) {
  // SetActive is called only on a real change, so repeated requests for the same state do nothing.
  if (obj && obj->ActiveSelf() != shown) obj->SetActive(shown);
}

}  // namespace

void SelectLevelUIHandler::Describe(TypeBuilder<SelectLevelUIHandler>& t) {
  t.Field("themeLevelsPanel", &SelectLevelUIHandler::themeLevelsPanel)
      .Field("selectThemeCanvas", &SelectLevelUIHandler::selectThemeCanvas)
      .Message("ShowThemeLevels", &SelectLevelUIHandler::ShowThemeLevels)
      .Message("Back", &SelectLevelUIHandler::Back)
      .Message("ReturnToMainMenu", &SelectLevelUIHandler::ReturnToMainMenu);
}

void SelectLevelUIHandler::Start() {
  if (GameEngine* engine = Engine()) engine->isTestDriveGame = false;
  HideLevelPanels();
}

void SelectLevelUIHandler::HideLevelPanels() {
  for (const Ref<GameObject>& panel : themeLevelsPanel) Show(panel.Get(), false);
}

void SelectLevelUIHandler::ShowThemeLevels(int theme) {
  // An index without a panel leaves the current view as it was.
  if (theme < 0 || theme >= static_cast<int>(themeLevelsPanel.size())) return;
  // Closing all panels first means a switch from one theme straight to another leaves no second
  // panel open.
  HideLevelPanels();
  Show(themeLevelsPanel[static_cast<size_t>(theme)].Get(), true);
  Show(selectThemeCanvas.Get(), false);
}

void SelectLevelUIHandler::Back() {
  bool anyShown = false;
  for (const Ref<GameObject>& panel : themeLevelsPanel) anyShown = anyShown || (panel && panel->ActiveSelf());
  if (anyShown) HideLevelPanels();
  Show(selectThemeCanvas.Get(), true);
}

void SelectLevelUIHandler::ReturnToMainMenu() {
  GameEngine* engine = Engine();
  if (!engine) return;
  // The destination is written to the engine before the loading scene is requested; without an
  // engine no scene change happens.
  engine->mainMenuLaunchToGarage = true;
  engine->currentSceneToLoad = 1;
  gameObject().world().Scenes().LoadScene("LoadingScene");
}

}  // namespace zx
