/*
 * Gathers the garage's behaviours in one function that enters each of them in the type registry,
 * then draws the garage shop's sprites. The type entries are made again on every call, while the
 * sprites are put in place on the first call alone.
 */
#include "garage/register.h"

#include "garage/car_paint_handler.h"
#include "garage/car_part_scripts.h"
#include "garage/exhaust_canvas.h"
#include "garage/garage_buy_car.h"
#include "garage/garage_handler_script.h"
#include "garage/garage_shop.h"
#include "garage/garage_shop_item.h"
#include "garage/garage_shop_sprites.h"
#include "garage/garage_suggestions.h"
#include "garage/garage_widgets.h"
#include "garage/nitro_shop.h"
#include "garage/part_scripts.h"
#include "garage/suspension_appearance.h"
#include "garage/suspension_panel.h"
#include "garage/tire_appearance.h"
#include "garage/upgrade_item.h"
#include "garage/upgrade_panel.h"
#include "platform/scene/type_info.h"

namespace zx {

// A new garage behaviour needs its header included above and a line of its own here. The sprites
// hang on a function-local static, which the language initialises once, the first time control
// reaches it. The comma expression calls PutGarageShopSprites for its effect and then yields true,
// merely to give the static a value; the cast to void keeps the compiler from warning that it goes
// unread.
void RegisterGarageTypes() {
  TypeRegistry::Register<SetEngineVisible>();
  TypeRegistry::Register<SetExhaustPipeVisible>();
  TypeRegistry::Register<SetWheelVisible>();
  TypeRegistry::Register<SetMonsterBottom>();
  TypeRegistry::Register<SetTireSettingBG>();
  TypeRegistry::Register<ChangeTireAppearance>();
  TypeRegistry::Register<ChangeSuspensionAppearance>();
  TypeRegistry::Register<CarPaintHandler>();
  TypeRegistry::Register<CarPartScripts>();
  TypeRegistry::Register<GarageHandlerScript>();
  TypeRegistry::Register<HandleCarImprovementShop>();
  TypeRegistry::Register<PurchaseCarImprovementButton>();
  TypeRegistry::Register<PurchasePaintjob>();
  TypeRegistry::Register<PaintjobScript>();
  TypeRegistry::Register<FingerprintControl>();
  TypeRegistry::Register<GarageCamera>();
  TypeRegistry::Register<SkinShopButton>();
  TypeRegistry::Register<GarageItemValueShow>();
  TypeRegistry::Register<GarageReturnToStageButton>();
  // This and the next two types come from the same header, nitro_shop.h, so there are more
  // registrations here than includes.
  TypeRegistry::Register<NitroShop>();
  TypeRegistry::Register<PauseNitroShopScript>();
  TypeRegistry::Register<SetBuyButtonVisibility>();
  TypeRegistry::Register<AddSuggestionToUpgradeItem>();
  TypeRegistry::Register<AddSuggestionToBuyItem2>();
  TypeRegistry::Register<AddSuggestionToUpgrade>();
  TypeRegistry::Register<BuyCarScript>();
  TypeRegistry::Register<GarageShop>();
  TypeRegistry::Register<CarUpgradePanel>();
  TypeRegistry::Register<CarUpgradableItem>();
  TypeRegistry::Register<CarUpgradeDetailsPanel>();
  TypeRegistry::Register<buyWithNotes>();
  TypeRegistry::Register<SuspensionPanel>();
  TypeRegistry::Register<ExhaustCanvas>();
  // Drawn once: registering again (every test sets the types up) keeps the pictures.
  static const bool sprites = (garage::PutGarageShopSprites(), true);
  (void)sprites;
}

}  // namespace zx
