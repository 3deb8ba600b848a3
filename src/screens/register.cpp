#include "screens/register.h"

#include "screens/checkpoint_text.h"
#include "screens/game_canvas_manager.h"
#include "screens/hud_labels.h"
#include "screens/hud_sprites.h"
#include "screens/racing_timer.h"
#include "screens/rate_it.h"
#include "screens/result_screens.h"
#include "screens/result_widgets.h"

namespace zx {

void RegisterScreenTypes() {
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
  TypeRegistry::Register<CheckpointTextScript>();
  screens::PutHudSprites();
}

}  // namespace zx
