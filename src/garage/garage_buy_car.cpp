/*
 * Sells the selected car for notes through a dialog that starts hidden. LaunchBuyCarCanvas shows
 * it with the price and the unlock hint, and a completed purchase or DismissBuyCarCanvas hides it.
 * The car is not remembered between calls: each step reads selectedCar from the player's data, so
 * the selection at the moment of the press decides what is bought.
 */
#include "garage/garage_buy_car.h"

#include <string>

#include "garage/garage_common.h"
#include "garage/part_rules.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

void BuyCarScript::Describe(TypeBuilder<BuyCarScript>& t) {
  t.Field("canvas", &BuyCarScript::canvas)
      .Field("carCostText", &BuyCarScript::carCostText)
      .Field("carOpenWithLevelText", &BuyCarScript::carOpenWithLevelText)
      .Field("carLockImage", &BuyCarScript::carLockImage)
      .Message("LaunchBuyCarCanvas", &BuyCarScript::LaunchBuyCarCanvas)
      .Message("BuyCar", &BuyCarScript::BuyCar)
      .Message("DismissBuyCarCanvas", &BuyCarScript::DismissBuyCarCanvas);
}

void BuyCarScript::Start() { garage::Show(canvas.Get(), false); }

void BuyCarScript::LaunchBuyCarCanvas() {
  const PlayerDataManager* player = run::Player();
  if (!player) return;
  garage::Show(canvas.Get(), true);
  garage::PushBack(canvas.Get());
  int car = player->selectedCar;
  if (Text* cost = carCostText.Get()) cost->text = "Unlock With \n" + std::to_string(PlayerDataManager::CarCostNotes(car));
  if (Text* hint = carOpenWithLevelText.Get()) hint->text = PlayerDataManager::CarOpenWithLevel(car);
}

void BuyCarScript::BuyCar() {
  PlayerDataManager* player = run::Player();
  if (!player) return;
  int car = player->selectedCar;
  // The range check covers the write to carsOpen below, and a car already owned is turned away
  // before any notes are asked for.
  if (car < 0 || car >= static_cast<int>(player->carsOpen.size()) || garage::CarOwned(*player, car)) return;
  int32_t price = PlayerDataManager::CarCostNotes(car);
  if (!player->TryNotesPurchase(price)) {
    // The dialog stays open after a refusal.
    garage::Refuse(gameObject().world(), "Not enough notes: this car costs " + std::to_string(price) + ".");
    return;
  }
  garage::PlaySound(garage::kPurchaseSound);
  // Marked before the save, so that the unlock is part of what is written.
  player->carsOpen[car] = true;
  garage::Save();
  garage::Show(canvas.Get(), false);
  garage::Show(carLockImage.Get(), false);
}

void BuyCarScript::DismissBuyCarCanvas() {
  garage::PlaySound(garage::kTapSound);
  garage::Show(canvas.Get(), false);
}

}  // namespace zx
