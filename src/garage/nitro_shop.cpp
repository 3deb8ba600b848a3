/*
 * Sells nitro for coins or a rewarded video, in the garage and on the pause screen, and keeps the
 * related buttons in step with what the player holds. A purchase first takes the coins, then
 * raises the nitro level, saves, and clears the engine's bonus flag; a failed payment changes no
 * nitro and tells the player why. Both shops share one video path and one count format. The labels
 * and buttons are refreshed by polling the player data, so the purchase code does not touch them.
 */
#include "garage/nitro_shop.h"

#include "core/game_engine.h"
#include "garage/garage_common.h"
#include "garage/part_rules.h"
#include "levels/level_data_manager.h"
#include "platform/scene/world.h"
#include "platform/services/ads.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

bool RewardedVideoReady() { return AdService::Current().IsRewardedVideoReady(); }

void WatchNitroVideo() {
  AdService& ads = AdService::Current();
  if (!ads.IsRewardedVideoReady()) return;
  // The callback captures nothing and looks the player up again, so it does not depend on the shop
  // still existing when the video ends. A video not watched to the end gives nothing.
  ads.ShowRewardedVideo(NitroShop::kRewardPlacement, [](bool watched) {
    PlayerDataManager* player = run::Player();
    if (!watched || !player) return;
    player->nitroLevel += 1;
    garage::Save();
  });
}

// NitroShop

void NitroShop::Describe(TypeBuilder<NitroShop>& t) {
  t.Field("nitroCount", &NitroShop::nitroCount)
      .Field("notEnoughCoinsAnimation", &NitroShop::notEnoughCoinsAnimation)
      .Message("Init", &NitroShop::Init)
      .Message("Buy", &NitroShop::Buy)
      .Message("WatchAd", &NitroShop::WatchAd);
}

std::string NitroShop::CountText(float nitroLevel) {
  // Cuts to tenths instead of rounding: 0.99 shows as 0.9, so a level just under 1 does not read
  // as full.
  int tenths = static_cast<int>(nitroLevel * 10);
  int whole = tenths < 0 ? -tenths : tenths;
  // The sign is written separately because whole / 10 drops it for small values: -0.5 becomes -5
  // tenths, and 5 / 10 alone would read 0.
  return std::string(NITRO_COUNT_STRING) + (tenths < 0 ? "-" : "") + std::to_string(whole / 10) + "." +
         std::to_string(whole % 10);
}

void NitroShop::Update() {
  Text* count = nitroCount.Get();
  const PlayerDataManager* player = run::Player();
  if (count && player) count->text = CountText(player->nitroLevel);
}

void NitroShop::Buy(int amount) {
  PlayerDataManager* player = run::Player();
  // A zero or negative amount must stop here, as it would make the price zero or negative.
  if (!player || amount <= 0) return;
  int32_t price = amount * NITRO_TANK_COST;
  if (!player->TryCoinPurchase(price)) {
    garage::Refuse(gameObject().world(), "Not enough coins: " + std::to_string(price) + " coins for " +
                                             std::to_string(amount) + (amount == 1 ? " tank." : " tanks."));
    if (GameObject* shown = notEnoughCoinsAnimation.Get()) {
      garage::Show(shown, true);
      // The animator is expected on the first child of the shown object; without one the object
      // simply appears.
      Transform* first = shown->transform().ChildCount() > 0 ? shown->transform().Child(0) : nullptr;
      if (Animator* animator = first ? first->gameObject().GetComponent<Animator>() : nullptr) {
        // Lets the animation play even while game time stands still.
        animator->unscaledTime = true;
        animator->SetTrigger("animate");
      }
    }
    return;
  }
  garage::PlaySound(garage::kPurchaseSound);
  player->nitroLevel += static_cast<float>(amount);
  // Saved after both the payment and the new level, so the two are stored together.
  garage::Save();
  if (GameEngine* engine = run::Engine()) engine->nitroBonusAdded = false;
}

void NitroShop::WatchAd() {
  garage::PlaySound(garage::kTapSound);
  WatchNitroVideo();
}

// PauseNitroShopScript

void PauseNitroShopScript::Describe(TypeBuilder<PauseNitroShopScript>& t) {
  t.Field("buyButton", &PauseNitroShopScript::buyButton)
      .Field("adButton", &PauseNitroShopScript::adButton)
      .Field("nitroCount", &PauseNitroShopScript::nitroCount)
      .Message("Buy", &PauseNitroShopScript::Buy)
      .Message("WatchAd", &PauseNitroShopScript::WatchAd);
}

void PauseNitroShopScript::Start() {
  const LevelDataManager* levels = run::Levels();
  bool firstLevel = run::IsCurrentLevel(Theme::EArizona, 0);
  // Decided once at start. Missing level data hides the shop, just as a locked arena, a racing
  // level or the first Arizona level does.
  bool offered = levels && levels->IsArenaUnlocked() && !run::InRacingLevel() && !firstLevel;
  garage::Show(&gameObject(), offered);
}

void PauseNitroShopScript::Update() {
  const PlayerDataManager* player = run::Player();
  if (!player) return;
  bool room = player->nitroLevel < 1;
  // The button disappears when the coins run short, so the refusal in Buy covers calls that arrive
  // some other way.
  garage::Show(buyButton.Get(), room && player->coins >= kPrice);
  garage::Show(adButton.Get(), room && RewardedVideoReady());
  if (Text* count = nitroCount.Get()) count->text = NitroShop::CountText(player->nitroLevel);
}

void PauseNitroShopScript::Buy() {
  PlayerDataManager* player = run::Player();
  // The limit is tested before the purchase only; the step is then added whole, without a cap at
  // 1.
  if (!player || player->nitroLevel >= 1) return;
  if (!player->TryCoinPurchase(kPrice)) {
    garage::Refuse(gameObject().world(), "Not enough coins: nitro costs " + std::to_string(kPrice) + ".");
    return;
  }
  garage::PlaySound(garage::kPurchaseSound);
  player->nitroLevel += kStep;
  garage::Save();
  // Bought nitro is kept when the level restarts.
  if (GameEngine* engine = run::Engine()) engine->nitroBonusAdded = false;
}

void PauseNitroShopScript::WatchAd() {
  garage::PlaySound(garage::kTapSound);
  WatchNitroVideo();
}

// SetBuyButtonVisibility

void SetBuyButtonVisibility::Describe(TypeBuilder<SetBuyButtonVisibility>& t) {
  t.Field("isThisBuyBtn", &SetBuyButtonVisibility::isThisBuyBtn)
      .Field("isThisAdBtn", &SetBuyButtonVisibility::isThisAdBtn)
      .Field("thisItem", &SetBuyButtonVisibility::thisItem)
      .Field("child", &SetBuyButtonVisibility::child)
      .Field("origMin", &SetBuyButtonVisibility::origMin)
      .Field("origMax", &SetBuyButtonVisibility::origMax)
      .Field("newMin", &SetBuyButtonVisibility::newMin)
      .Field("newMax", &SetBuyButtonVisibility::newMax);
}

void SetBuyButtonVisibility::Awake() {
  if (!child) child = &gameObject();
  // Its children are not active yet while it wakes.
  if (const Text* label = child->GetComponentInChildren<Text>(true)) buyText_ = label->text;
}

void SetBuyButtonVisibility::Update() {
  const PlayerDataManager* player = run::Player();
  if (!player) return;
  // An ad button needs isThisBuyBtn set as well; with that flag off the child is hidden before any
  // rule is reached.
  if (!isThisBuyBtn) {
    garage::Show(child.Get(), false);
    return;
  }
  if (thisItem == ShopItem::ShopNitro) NitroRules(player->nitroLevel, RewardedVideoReady());
  if (thisItem == ShopItem::ShopMagnet) MagnetRules(player->selectedMagnet);
}

void SetBuyButtonVisibility::NitroRules(float nitroLevel, bool adReady) {
  GameObject* target = child.Get();
  if (!target) return;
  bool room = nitroLevel < 1;
  if (isThisAdBtn) {
    garage::Show(target, adReady && room);
    return;
  }
  // A real button stays visible and is only greyed out when there is no room; anything else is
  // hidden.
  if (Button* button = target->GetComponent<Button>()) {
    button->interactable = room;
  } else {
    garage::Show(target, room);
  }
  if (RectTransform* rt = target->GetComponent<RectTransform>()) {
    // The same condition that shows the ad button, so the buy button moves to its second position
    // exactly when the two share the space.
    bool beside = adReady && room;
    rt->anchorMin = beside ? newMin : origMin;
    rt->anchorMax = beside ? newMax : origMax;
  }
}

void SetBuyButtonVisibility::MagnetRules(int magnet) {
  GameObject* target = child.Get();
  if (!target) return;
  Button* button = target->GetComponent<Button>();
  Text* label = target->GetComponentInChildren<Text>(true);
  // With neither a button to disable nor a label to change, hiding is the only way to show that
  // the magnet is at its top level.
  if (!button && !label) {
    garage::Show(target, magnet < 10);
    return;
  }
  // Level 10 is the top: at 9 the original text stays and the button works, at 10 the maximum text
  // appears and the button is disabled.
  if (label) label->text = magnet > 9 ? kMaxMagnetText : buyText_;
  if (button) button->interactable = magnet < 10;
}

}  // namespace zx
