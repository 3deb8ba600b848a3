/*
 * Small helpers that the garage screens share for sounds, saving, refusals, prices, ownership,
 * tyres and the back stack. They keep no state and look up the engine, player or price data at
 * each call. Without an engine the sound and the back stack are skipped, and without a player or
 * price data the answer is false or zero.
 */
#include "garage/garage_common.h"

#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/ui/notice.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/car_controller.h"
#include "vehicle/level_run.h"

namespace zx::garage {

void PlaySound(int sound) {
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(sound);
}

void Save() {
  if (Status saved = LocalDataManager::Instance().Save(); !saved) log::Error("garage: " + saved.error());
}

void Refuse(World& world, const std::string& why) {
  PlaySound(kRefusalSound);
  Notice::Show(world, why);
}

int32_t CoinPrice(ShopItem item) { return GameData::data ? GameData::data->GetImprovementCostCoins(item) : 0; }

bool Affordable(int32_t price, int32_t coins, int32_t notes) {
  if (price == 0) return false;
  // With 300 coins and 12 notes the limit is 300 + 2 * 500 = 1300, so 1299 passes and 1300 does
  // not.
  return price < coins + (notes / 5) * 500;
}

bool Affordable(ShopItem item) {
  const PlayerDataManager* player = run::Player();
  return player && Affordable(CoinPrice(item), player->coins, player->notes);
}

bool CarOwned(const PlayerDataManager& player, int car) {
  if (car < 0 || car >= player.KNumberOfCars) return false;
  // A new save lists no car as owned; the first car costs nothing and is everyone's.
  if (PlayerDataManager::CarCostNotes(car) == 0) return true;
  // carsOpen may be shorter than the number of cars; a car beyond its end counts as locked.
  return car < static_cast<int>(player.carsOpen.size()) && player.carsOpen[car];
}

bool UpgradeTutorialShowing() {
  const GameEngine* engine = run::Engine();
  return engine && engine->showingUpgradeTutorial;
}

void UpdateCarTires(World& world) {
  for (GameObject* car : world.FindAllWithTag("car")) {
    // Hidden cars are skipped, so a car shown later needs another call.
    if (!car->ActiveInHierarchy()) continue;
    if (auto* controller = car->GetComponent<CarController>()) controller->UpdateTires();
  }
}

void PushBack(GameObject* panel) {
  if (GameEngine* engine = run::Engine(); engine && panel) engine->backStack.emplace_back(panel);
}


}  // namespace zx::garage
