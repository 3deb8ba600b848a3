#pragma once

#include <cstdint>
#include <string>

#include "core/types.h"
#include "platform/scene/game_object.h"

namespace zx {
class PlayerDataManager;
}

namespace zx::garage {

// UI sounds of the garage.
inline constexpr int kTapSound = 0, kPurchaseSound = 1, kRefusalSound = 3;

// The car that has no paint jobs (the bus).
inline constexpr int kCarWithoutPaint = static_cast<int>(CarType::ECarMonsterBus);

void PlaySound(int sound);
// Writes the save now; a failure is logged and the game goes on with what it holds.
void Save();
// A purchase that cannot be paid: the refusal sound and a line on screen saying why.
void Refuse(World& world, const std::string& why);

// The coin price the hub gives an item (0: it has no coin price).
int32_t CoinPrice(ShopItem item);
// An item the badges may point at: it has a coin price, and that price is below the coins plus
// 500 for every full 5 notes.
bool Affordable(int32_t price, int32_t coins, int32_t notes);
bool Affordable(ShopItem item);

// Whether the player may drive the car of that number (false outside the list).
bool CarOwned(const PlayerDataManager& player, int car);
// Whether the upgrade tutorial is on screen.
bool UpgradeTutorialShowing();

// Every active object tagged "car" fits the tyres of the player's data again.
void UpdateCarTires(World& world);

// Puts a panel on the back stack, so the back key closes it.
void PushBack(GameObject* panel);

}  // namespace zx::garage
