/*
 * Runs the suspension chooser, whose items are the children of this object in part order. Pressing
 * an item that is already bought equips it at once; pressing one that can be bought fills and
 * opens the description panel and remembers the index in lastIndex. TryToBuy then works on that
 * index, so it relies on ButtonPressed having run before it. Both paths change the player data,
 * save, tell an open part shop above the panel and redraw the items from that data.
 */
#include "garage/suspension_panel.h"

#include <algorithm>

#include "core/game_engine.h"
#include "core/manager_links.h"
#include "garage/garage_shop.h"
#include "garage/garage_shop_rules.h"
#include "garage/part_rules.h"
#include "platform/ui/graphic.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// Child positions inside each item: reordering an item's children in the scene means changing
// these too.
constexpr int kShine = 0, kName = 3, kPrice = 4, kLock = 5;

void SaveNow() {
  if (const PlayerLink* link = PlayerLink::ForHub()) link->Save();
}

// The part shop the chooser sits in: it previews and lists the suspension equipped here.
GarageShop* ShopAbove(Transform& t) {
  // The search begins at the parent, and the nearest shop wins.
  for (Transform* up = t.Parent(); up; up = up->Parent()) {
    if (auto* shop = up->gameObject().GetComponent<GarageShop>()) return shop;
  }
  return nullptr;
}

}  // namespace

void SuspensionPanel::Describe(TypeBuilder<SuspensionPanel>& t) {
  t.Field("purchasePartHint", &SuspensionPanel::purchasePartHint)
      .Field("descString", &SuspensionPanel::descString)
      .Field("descText", &SuspensionPanel::descText)
      .Field("buyButtonText", &SuspensionPanel::buyButtonText)
      .Field("descPanel", &SuspensionPanel::descPanel)
      .Field("sprites", &SuspensionPanel::sprites)
      .Field("descImage", &SuspensionPanel::descImage)
      .Field("messageText", &SuspensionPanel::messageText)
      .Message("ButtonPressed", &SuspensionPanel::ButtonPressed)
      .Message("TryToBuy", &SuspensionPanel::TryToBuy)
      .Message("AddToBackStack", &SuspensionPanel::AddToBackStack);
}

void SuspensionPanel::Start() { UpdateItems(); }
void SuspensionPanel::OnEnable() { UpdateItems(); }

// Gives null for an item or child that isn't there, which Show ignores, so an item with fewer
// children still works.
GameObject* SuspensionPanel::Part(int index, int child) const {
  Transform& t = transform();
  if (index < 0 || index >= t.ChildCount()) return nullptr;
  Transform& item = *t.Child(index);
  return child < item.ChildCount() ? &item.Child(child)->gameObject() : nullptr;
}

int SuspensionPanel::PriceOf(int index) const {
  int price = PlayerDataManager::CarPartsPurchasePrices[garage::kSuspension][static_cast<size_t>(std::clamp(index, 0, 9))];
  PlayerDataManager* p = run::Player();
  // A part still marked locked costs double: a table price of 100 becomes 200. Without a player
  // the plain price is given.
  return p && p->UpgradeStatus(garage::kSuspension, index) == garage::PART_LOCKED ? 2 * price : price;
}

void SuspensionPanel::UpdateItems() {
  PlayerDataManager* p = run::Player();
  if (!p) return;
  // Stops at the shorter of the two, the children present or the parts that exist.
  for (int i = 0; i < transform().ChildCount() && i < garage::NUMBER_OF_PARTS; ++i) {
    int status = p->UpgradeStatus(garage::kSuspension, i);
    garage::Show(Part(i, kShine), i == p->selectedSuspension);
    if (GameObject* name = Part(i, kName)) {
      if (auto* text = name->GetComponent<Text>()) text->text = "Suspension " + std::to_string(i + 1);
    }
    // A locked item shows the lock and no price, a bought one neither, any other its price alone.
    bool locked = garage::LockedBehindPrevious(*p, garage::kSuspension, i);
    garage::Show(Part(i, kLock), locked);
    GameObject* price = Part(i, kPrice);
    garage::Show(price, !locked && !garage::Bought(status));
    if (price && price->transform().ChildCount() > 0) {
      if (auto* text = price->transform().Child(0)->gameObject().GetComponent<Text>()) text->text = std::to_string(PriceOf(i));
    }
  }
}

void SuspensionPanel::ButtonPressed(int index) {
  PlayerDataManager* p = run::Player();
  if (!p || index < 0 || index >= garage::NUMBER_OF_PARTS) return;
  // An item held back by the one before it doesn't react at all, so neither equipping nor the
  // description panel can be reached through it.
  if (garage::LockedBehindPrevious(*p, garage::kSuspension, index)) return;
  int status = p->UpgradeStatus(garage::kSuspension, index);
  if (garage::Bought(status)) {
    p->selectedSuspension = index;
    SaveNow();
    // Only an open shop is told; otherwise the new selection lives in the player data alone.
    if (GarageShop* shop = ShopAbove(transform()); shop && shop->IsOpen()) shop->SelectPart(index);
    UpdateItems();
    return;
  }
  if (Image* image = descImage.Get(); image && index < static_cast<int>(sprites.size())) {
    image->sprite = sprites[static_cast<size_t>(index)];
  }
  if (Text* t = descText.Get()) {
    // The hint is followed by the number as the player sees it, counted from 1: index 3 ends in
    // "4!".
    t->text = status == garage::PART_LOCKED ? purchasePartHint + std::to_string(index + 1) + "!" : descString;
  }
  if (Text* t = buyButtonText.Get()) t->text = std::to_string(PriceOf(index));
  // Hides a "not enough notes" message left from an earlier try, before the panel opens for this
  // item.
  if (Text* t = messageText.Get()) garage::Show(&t->gameObject(), false);
  lastIndex = index;
  garage::Show(descPanel.Get(), true);
  GameEngine* engine = run::Engine();
  if (engine && descPanel) engine->backStack.emplace_back(descPanel.Get());
}

void SuspensionPanel::TryToBuy() {
  PlayerDataManager* p = run::Player();
  if (!p) return;
  // Worked out while the status is still the old one, since marking the part bought would take
  // away the doubling for a locked part.
  int price = PriceOf(lastIndex);
  // On refusal the panel stays open with the message, and neither the status nor the selection is
  // changed.
  if (!p->TryNotesPurchase(price)) {
    if (Text* t = messageText.Get()) {
      t->text = "Not enough notes: Suspension " + std::to_string(lastIndex + 1) + " costs " + std::to_string(price) +
                ", you have " + std::to_string(p->notes);
      garage::Show(&t->gameObject(), true);
    }
    return;
  }
  // StatusOf gives a reference into the player data. Status and selection are both set before the
  // save, so the two are stored together.
  garage::StatusOf(*p, garage::kSuspension, lastIndex) = garage::PART_BOUGHT;
  p->selectedSuspension = lastIndex;
  SaveNow();
  if (const SoundLink* s = SoundLink::ForHub()) s->PlaySound(1);
  garage::Show(descPanel.Get(), false);
  if (GarageShop* shop = ShopAbove(transform()); shop && shop->IsOpen()) shop->SelectPart(lastIndex);
  // Comes last, so the items are drawn with the new status: the price goes and the shine moves to
  // this part.
  UpdateItems();
}

void SuspensionPanel::AddToBackStack() {
  Transform* holder = transform().Parent();
  // Starts at the parent and climbs two more levels, to the third ancestor. If the chain ends
  // sooner, holder is null and nothing is pushed.
  for (int up = 1; up < 3 && holder; ++up) holder = holder->Parent();
  GameEngine* engine = run::Engine();
  if (engine && holder) engine->backStack.emplace_back(&holder->gameObject());
}

}  // namespace zx
