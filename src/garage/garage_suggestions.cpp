/*
 * Runs the pulsing badges that point at affordable shop items. Each decides at start whether it
 * shows; a shown one swells and shrinks through tweens that restart each other, and the badge for
 * a single item also polls until the item can no longer be paid for. A badge hidden here is not
 * shown again by this code.
 */
#include "garage/garage_suggestions.h"

#include "garage/garage_common.h"
#include "garage/part_rules.h"
#include "levels/level_data_manager.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// Nitro also needs the arena unlocked; without level data only the price check decides.
bool ItemAffordable(ShopItem item) {
  if (item == ShopItem::ShopNitro) {
    const LevelDataManager* levels = run::Levels();
    if (levels && !levels->IsArenaUnlocked()) return false;
  }
  return garage::Affordable(item);
}

}  // namespace

void AddSuggestionToUpgradeItem::Describe(TypeBuilder<AddSuggestionToUpgradeItem>& t) {
  t.Field("thisItem", &AddSuggestionToUpgradeItem::thisItem);
}

void AddSuggestionToUpgradeItem::Start() {
  originaScale = transform().localScale;
  couldYouAffordBefore = ItemAffordable(thisItem);
  if (!couldYouAffordBefore) {
    garage::Show(Hidden(), false);
    return;
  }
  Pulse(true);
  StartRoutine(Watch());
}

void AddSuggestionToUpgradeItem::Pulse(bool out) {
  // Both targets come from the scale stored at start, so repeated pulses do not drift. One full
  // cycle takes 0.9 seconds, delays included.
  Vector3 to = out ? originaScale * kPulseScale : originaScale;
  Tween::ScaleTo(&gameObject(), TweenArgs{}.Scale(to).Time(kPulseSeconds).Delay(kPulseDelay).OnComplete([this, out] {
    Pulse(!out);
  }));
}

Routine AddSuggestionToUpgradeItem::Watch() {
  for (;;) {
    co_await WaitSeconds{kCheckSeconds};
    if (couldYouAffordBefore && !ItemAffordable(thisItem)) {
      garage::Show(Hidden(), false);
      co_return;
    }
  }
}

void AddSuggestionToBuyItem2::Describe(TypeBuilder<AddSuggestionToBuyItem2>& t) {
  t.Field("theGameObject", &AddSuggestionToBuyItem2::theGameObject);
}

bool AddSuggestionToUpgrade::AnyUpgradeAffordable() {
  // Relies on the enum order: an item counts only if it lies between these two values.
  for (int i = static_cast<int>(ShopItem::ShopStrength); i <= static_cast<int>(ShopItem::ShopExhaust); ++i) {
    auto item = static_cast<ShopItem>(i);
    if (item != ShopItem::ShopNitro && garage::Affordable(item)) return true;
  }
  return false;
}

void AddSuggestionToUpgrade::Start() {
  originaScale = transform().localScale;
  if (!AnyUpgradeAffordable()) {
    garage::Show(&gameObject(), false);
    return;
  }
  Pulse(true);
}

}  // namespace zx
