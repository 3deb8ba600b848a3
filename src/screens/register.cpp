/*
 * Enters the screen components in the type registry, one Register call per class, and then calls
 * the setup for the HUD sprites and the menu icons. It all happens in a single function that keeps
 * no state of its own. The list takes in the race clock, the HUD labels, the result screens with
 * their widgets, the rating prompt, the main menu with its dialogs and tabs, the pause screen and
 * the settings. Callers see just the one declaration in register.h and need none of the component
 * headers.
 */
#include "screens/register.h"

#include "screens/checkpoint_text.h"
#include "screens/game_canvas_manager.h"
#include "screens/hud_labels.h"
#include "screens/hud_sprites.h"
#include "screens/main_menu.h"
#include "screens/main_menu_dialogs.h"
#include "screens/main_menu_icons.h"
#include "screens/main_menu_tabs.h"
#include "screens/pause_manager.h"
#include "screens/racing_timer.h"
#include "screens/rate_it.h"
#include "screens/result_screens.h"
#include "screens/result_widgets.h"
#include "screens/settings_display.h"
#include "screens/settings_script.h"

namespace zx {

void RegisterScreenTypes() {
  // Register is a template that takes the class itself, so a class added to this list also needs
  // its header among the includes above.
  TypeRegistry::Register<RacingTimer>();
  TypeRegistry::Register<GameCanvasManager>();
  TypeRegistry::Register<CoinsTextTotal>();
  TypeRegistry::Register<NotesTextTotal>();
  TypeRegistry::Register<PercentageText>();
  TypeRegistry::Register<StartTextScript>();
  TypeRegistry::Register<StartObjectivesFade>();
  TypeRegistry::Register<TapToStartVisibility>();
  TypeRegistry::Register<LevelNameScript>();
  TypeRegistry::Register<LevelCounter>();
  TypeRegistry::Register<UpdateLevelTimeThreeStars>();
  TypeRegistry::Register<GameSucceededScript>();
  TypeRegistry::Register<GameFailedScript>();
  TypeRegistry::Register<SuccessTime>();
  TypeRegistry::Register<SuccessCoinText>();
  TypeRegistry::Register<StarAction>();
  TypeRegistry::Register<StarsCollectedSlider>();
  TypeRegistry::Register<CompletedSlider>();
  TypeRegistry::Register<CoinRainAnimation>();
  TypeRegistry::Register<RateIt>();
  TypeRegistry::Register<MainMenuHandler>();
  TypeRegistry::Register<GarageLevelTitle>();
  TypeRegistry::Register<ControlCanvasHandler>();
  TypeRegistry::Register<AdjustElementPlace>();
  TypeRegistry::Register<AdjustMenuIcon>();
  TypeRegistry::Register<MenuTabHighlight>();
  TypeRegistry::Register<ExitScript>();
  TypeRegistry::Register<InfoScreen>();
  TypeRegistry::Register<InputNameHandler>();
  TypeRegistry::Register<SetPlayername>();
  TypeRegistry::Register<PauseManager>();
  TypeRegistry::Register<SettingsScript>();
  TypeRegistry::Register<SettingsOldScript>();
  TypeRegistry::Register<DisplayOptions>();
  TypeRegistry::Register<CheckpointTextScript>();
  screens::PutHudSprites();
  screens::PutMenuIcons();
}

}  // namespace zx
