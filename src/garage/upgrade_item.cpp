/*
 * Runs one entry of the upgrade list: it reads the part's status from the player data, draws
 * price, slider and lock from it, and carries out purchases. Status is -2 for locked, -1 for not
 * bought, and from 0 upward it is the level. A press on the entry's button opens the details
 * panel, whose own button comes back to HandleItemBuyRequest. There a successful purchase changes
 * the player data, redraws through UpdateItemData and then saves. When the coins fall short but
 * the notes would do, the upgrade is left to the notes dialog.
 */
#include "garage/upgrade_item.h"

#include <algorithm>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/manager_links.h"
#include "core/res.h"
#include "garage/garage_shop_rules.h"
#include "garage/part_rules.h"
#include "garage/upgrade_panel.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// The notes dialog when the scene's resource list names none.
constexpr const char* kNotesDialog = "ui/UpgradeNotesDialog";
constexpr int kSuspensions = 10;

// Reads a table with the part number held inside it: part 12 of a table of ten gives the last
// entry. A null or empty table gives 0.
float At(const std::vector<float>* table, int part) {
  if (!table || table->empty()) return 0;
  return (*table)[static_cast<size_t>(std::clamp(part, 0, static_cast<int>(table->size()) - 1))];
}

// Without a player link nothing is saved and nothing is reported.
void SaveNow() {
  if (const PlayerLink* link = PlayerLink::ForHub()) link->Save();
}

}  // namespace

void CarUpgradableItem::Describe(TypeBuilder<CarUpgradableItem>& t) {
  t.Field("ItemType", &CarUpgradableItem::ItemType)
      .Field("ItemNumber", &CarUpgradableItem::ItemNumber)
      .Field("CarEnginePowerMin", &CarUpgradableItem::CarEnginePowerMin)
      .Field("CarEnginePowerMax", &CarUpgradableItem::CarEnginePowerMax)
      .Field("CarEngineStep", &CarUpgradableItem::CarEngineStep)
      .Field("CarExhaustPowerMin", &CarUpgradableItem::CarExhaustPowerMin)
      .Field("CarExhaustPowerMax", &CarUpgradableItem::CarExhaustPowerMax)
      .Field("CarExhaustStep", &CarUpgradableItem::CarExhaustStep)
      .Field("CarSuspensionPowerMin", &CarUpgradableItem::CarSuspensionPowerMin)
      .Field("CarTirePowerMin", &CarUpgradableItem::CarTirePowerMin)
      .Field("CarTirePowerMax", &CarUpgradableItem::CarTirePowerMax)
      .Field("CarTireStep", &CarUpgradableItem::CarTireStep)
      .Field("itemImage", &CarUpgradableItem::itemImage)
      .Field("imgObj", &CarUpgradableItem::imgObj)
      .Field("billImgObj", &CarUpgradableItem::billImgObj)
      .Field("coinImgObj", &CarUpgradableItem::coinImgObj)
      .Field("SelectedObject", &CarUpgradableItem::SelectedObject)
      .Field("BuyButton", &CarUpgradableItem::BuyButton)
      .Field("BuyPrizeText", &CarUpgradableItem::BuyPrizeText)
      .Field("BuyDescText", &CarUpgradableItem::BuyDescText)
      .Field("BuyCoinImg", &CarUpgradableItem::BuyCoinImg)
      .Field("EntitySlider", &CarUpgradableItem::EntitySlider)
      .Field("CurrentPower", &CarUpgradableItem::CurrentPower)
      .Field("UpgradePanel", &CarUpgradableItem::UpgradePanel)
      .Field("LockedDark", &CarUpgradableItem::LockedDark)
      .Message("HandleItemBuyBtn", &CarUpgradableItem::HandleItemBuyBtn)
      .Message("HandleItemSelected", &CarUpgradableItem::HandleItemSelected);
}

// Every suspension reaches 400 + 45 per part in steps of 5.
void CarUpgradableItem::Awake() {
  // Cleared first, so that a second call would not append another ten entries. Start draws from
  // these tables, so they have to be filled by then.
  CarSuspensionPowerMax.clear();
  CarSuspensionStep.clear();
  for (int i = 0; i < kSuspensions; ++i) {
    // The last part is set apart: part 8 gets 400 + 360 = 760, while part 9 gets 800 where the
    // formula would give 805.
    CarSuspensionPowerMax.push_back(i == kSuspensions - 1 ? 800.0f : 400.0f + 45.0f * static_cast<float>(i));
    CarSuspensionStep.push_back(5);
  }
}

void CarUpgradableItem::Start() { UpdateItemData(); }

// The result is used as an array index, so callers have to rule out -1 first.
int CarUpgradableItem::KindIndex() const {
  switch (ItemType) {
    case CarItemType::EEngine: return garage::kEngine;
    case CarItemType::EExhaus: return garage::kExhaust;
    case CarItemType::ETires: return garage::kTires;
    case CarItemType::ESuspension: return garage::kSuspension;
    default: return -1;
  }
}

// With no player or no kind the part counts as not bought, so Bought is false and Level is 0.
int CarUpgradableItem::Status() const {
  PlayerDataManager* p = run::Player();
  int kind = KindIndex();
  return p && kind >= 0 ? p->UpgradeStatus(kind, ItemNumber) : KItemNotBought;
}

int CarUpgradableItem::Level() const { return std::max(Status(), 0); }

const std::vector<float>* CarUpgradableItem::Mins() const {
  switch (ItemType) {
    case CarItemType::EEngine: return &CarEnginePowerMin;
    case CarItemType::EExhaus: return &CarExhaustPowerMin;
    case CarItemType::ETires: return &CarTirePowerMin;
    default: return nullptr;
  }
}

const std::vector<float>* CarUpgradableItem::Maxes() const {
  switch (ItemType) {
    case CarItemType::EEngine: return &CarEnginePowerMax;
    case CarItemType::EExhaus: return &CarExhaustPowerMax;
    case CarItemType::ETires: return &CarTirePowerMax;
    case CarItemType::ESuspension: return &CarSuspensionPowerMax;
    default: return nullptr;
  }
}

const std::vector<float>* CarUpgradableItem::Steps() const {
  switch (ItemType) {
    case CarItemType::EEngine: return &CarEngineStep;
    case CarItemType::EExhaus: return &CarExhaustStep;
    case CarItemType::ETires: return &CarTireStep;
    case CarItemType::ESuspension: return &CarSuspensionStep;
    default: return nullptr;
  }
}

int CarUpgradableItem::Value(int level) const {
  if (ItemType == CarItemType::ESuspension) return level;
  if (!Mins()) return -999;
  return static_cast<int>(At(Mins(), ItemNumber)) + static_cast<int>(At(Steps(), ItemNumber) * static_cast<float>(level));
}

int CarUpgradableItem::MaxValue() const { return Maxes() ? static_cast<int>(At(Maxes(), ItemNumber)) : -999; }

// Cut to a whole number for display, while Value multiplies the uncut step. A step of 8.5 shows as
// 8, though single levels add 8 or 9.
int CarUpgradableItem::Step() const { return Steps() ? static_cast<int>(At(Steps(), ItemNumber)) : -999; }

// The share of the part's levels that is reached. The number of levels is the span divided by the
// step: (400 - 300) / 5 = 20, so level 5 gives 0.25. The minimum of a suspension is a single
// number and not a table, hence the choice. A step or span of zero gives 0 instead of a division
// by zero.
float CarUpgradableItem::SliderFraction(int level) const {
  if (!Maxes()) return 0;
  float min = ItemType == CarItemType::ESuspension ? CarSuspensionPowerMin : At(Mins(), ItemNumber);
  float step = At(Steps(), ItemNumber);
  float levels = step == 0 ? 0 : (At(Maxes(), ItemNumber) - min) / step;
  return levels == 0 ? 0 : static_cast<float>(level) / levels;
}

// The margin below 1 absorbs float rounding. With 20 levels, level 19 gives 0.95 and is not full,
// level 20 is. A part whose fraction stays 0 for lack of a step does not become full.
bool CarUpgradableItem::FullyBought() const { return Bought() && SliderFraction(Status()) >= 0.99f; }

// True when this part and the one before it are both locked, which leaves the first locked part of
// a row open to purchase. With part 3 bought and parts 4 and 5 locked, 4 gives false and 5 gives
// true. Parts below fromNumber are exempt, and part 0 has no predecessor to look up.
bool CarUpgradableItem::LockedBehindPrevious(int fromNumber) const {
  PlayerDataManager* p = run::Player();
  int kind = KindIndex();
  if (!p || kind < 0 || ItemNumber < fromNumber || ItemNumber < 1) return false;
  return Status() == KItemLocked && p->UpgradeStatus(kind, ItemNumber - 1) == KItemLocked;
}

// Depends on the current status, so a purchase has to read it before it changes the status. A base
// price of 30 is 60 while the part is locked. 999 stands in when there is no kind.
int CarUpgradableItem::NotesPrice() const {
  int kind = KindIndex();
  if (kind < 0) return 999;
  int price = PlayerDataManager::CarPartsPurchasePrices[static_cast<size_t>(kind)]
                                                       [static_cast<size_t>(std::clamp(ItemNumber, 0, 9))];
  return Status() == KItemLocked ? 2 * price : price;
}

int CarUpgradableItem::CoinPrice() const {
  PlayerDataManager* p = run::Player();
  int kind = KindIndex();
  if (!p || kind < 0 || kind >= PlayerDataManager::kPricedKinds) return 0;
  // The current level picks the price of the step to the next one. A part not yet bought reads
  // level 0, and a level past the table reads its last price.
  int level = std::clamp(Level(), 0, PlayerDataManager::kLevelsPerPart - 1);
  return p->CarPartsLevelPrices[static_cast<size_t>(kind)][static_cast<size_t>(std::clamp(ItemNumber, 0, 9))]
                               [static_cast<size_t>(level)];
}

void CarUpgradableItem::Lock() {
  if (Slider* s = EntitySlider.Get()) s->SetValue(0);
  if (Text* t = CurrentPower.Get()) t->text = "Unlocks\n At\n Arena " + std::to_string(ItemNumber);
  garage::Show(BuyButton.Get(), false);
  garage::Show(LockedDark.Get(), true);
}

// Redraws the whole entry from the player data and can be called at any time after Awake. It turns
// the highlight on but not off; that is done by the entry which becomes selected.
void CarUpgradableItem::UpdateItemData() {
  if (Image* image = itemImage.Get(); image && !imgObj.empty()) image->sprite = imgObj;
  bool suspension = ItemType == CarItemType::ESuspension;
  // A suspension is shown locked by its own status alone. Another kind is shown locked only when
  // its predecessor is locked too, so the next part in line keeps its button and its doubled
  // price.
  if (suspension ? Status() == KItemLocked : LockedBehindPrevious(1)) {
    Lock();
    return;
  }
  if (!suspension) {
    garage::Show(BuyButton.Get(), true);
    garage::Show(LockedDark.Get(), false);
  }
  // Level and not Status, as the -1 of an unbought part would give a negative fraction.
  if (Slider* s = EntitySlider.Get()) s->SetValue(SliderFraction(Level()));
  if (Text* t = CurrentPower.Get()) {
    t->text.clear();
    if (ItemType == CarItemType::EEngine) t->text = std::to_string(Value()) + " Hp";
    if (ItemType == CarItemType::ETires) t->text = std::to_string(Value()) + " f";
  }
  RefreshBuyButton();
  PlayerDataManager* p = run::Player();
  // Bought is asked as well, so that an equipped number pointing at an unbought part does not
  // light it up.
  if (p && Bought() && garage::EquippedPart(*p, KindIndex()) == ItemNumber) ShowSelected();
}

// Hides the price when there is nothing left to buy; otherwise the currency picture tells notes
// from coins. It does not show the button again, which UpdateItemData does beforehand for kinds
// other than the suspension.
void CarUpgradableItem::RefreshBuyButton() {
  Image* currency = BuyCoinImg.Get();
  if (FullyBought()) {
    if (currency) garage::Show(&currency->gameObject(), false);
    garage::Show(BuyButton.Get(), false);
    if (Text* price = BuyPrizeText.Get()) price->text.clear();
    return;
  }
  if (currency) garage::Show(&currency->gameObject(), true);
  std::string caption, price;
  // Tested before Bought, since an entry without a kind also reports as not bought.
  if (KindIndex() < 0) {
    price = "999";
  } else if (!Bought()) {
    if (currency) currency->sprite = billImgObj;
    caption = "Purchase";
    price = std::to_string(NotesPrice());
  } else {
    if (currency) currency->sprite = coinImgObj;
    caption = "Upgrade";
    // A suspension gets no price, because HandleItemBuyRequest raises its level without payment.
    if (ItemType != CarItemType::ESuspension) price = std::to_string(CoinPrice());
  }
  if (Text* t = BuyDescText.Get()) t->text = caption;
  if (Text* t = BuyPrizeText.Get()) t->text = price;
}

void CarUpgradableItem::ShowSelected() {
  garage::Show(SelectedObject.Get(), true);
  if (CarUpgradePanel* panel = UpgradePanel.Get()) panel->DisableOtherItemsThan(this);
}

// Equips a part that is already owned, suspensions included. An unbought part or an entry without
// a highlight ignores the press.
void CarUpgradableItem::HandleItemSelected() {
  if (!Bought() || !SelectedObject) return;
  ShowSelected();
  if (PlayerDataManager* p = run::Player()) garage::SetEquippedPart(*p, KindIndex(), ItemNumber);
  SaveNow();
}

// Buys nothing yet. Passing 2 exempts parts 0 and 1 from the rule about the previous part, and
// HandleItemBuyRequest applies the same limit.
void CarUpgradableItem::HandleItemBuyBtn() {
  if (FullyBought() || LockedBehindPrevious(2)) return;
  if (CarUpgradePanel* panel = UpgradePanel.Get()) panel->OpenDetailsPanel(this);
}

// Leaves suspensions out: buying or upgrading one does not equip it, a press on the entry does.
void CarUpgradableItem::Equip() {
  if (PlayerDataManager* p = run::Player(); p && ItemType != CarItemType::ESuspension) {
    garage::SetEquippedPart(*p, KindIndex(), ItemNumber);
  }
}

std::string CarUpgradableItem::HandleItemBuyRequest() {
  PlayerDataManager* p = run::Player();
  int kind = KindIndex();
  if (!p || kind < 0 || FullyBought()) return "";
  // A reference into the player data, so the assignments below are the purchase itself and need no
  // writing back.
  int& status = garage::StatusOf(*p, kind, ItemNumber);
  bool suspension = ItemType == CarItemType::ESuspension;
  auto noNotes = [&](int price) {
    return "Not enough notes: this part costs " + std::to_string(price) + ", you have " + std::to_string(p->notes);
  };
  // Each branch changes the player data completely before the one save.
  if (status == KItemLocked) {
    // A locked suspension cannot be bought here, and the refusal gives no message.
    if (LockedBehindPrevious(2) || suspension) return "";
    int price = NotesPrice();
    if (!p->TryNotesPurchase(price)) return noNotes(price);
    status = 0;
    // Equipped before the redraw, so that UpdateItemData finds this part equipped and moves the
    // highlight to it.
    Equip();
    UpdateItemData();
    SaveNow();
    // The next entry may have been shown locked because this one was. It is redrawn now that it
    // can be bought. The branch for an unlocked part needs no such step.
    if (ItemNumber < 9 && UpgradePanel) {
      if (CarUpgradableItem* next = UpgradePanel->Entry(ItemNumber + 1)) next->UpdateItemData();
    }
    return "";
  }
  if (status == KItemNotBought) {
    int price = NotesPrice();
    if (!p->TryNotesPurchase(price)) return noNotes(price);
    status = 0;
    Equip();
    UpdateItemData();
    SaveNow();
    return "";
  }
  // Free, and limited by the FullyBought test at the top alone.
  if (suspension) {
    ++status;
    UpdateItemData();
    SaveNow();
    return "";
  }
  int price = CoinPrice();
  // A watched ad pays for one upgrade and is used up at once. The coins still go down by the price
  // but stop at 0: 300 coins against a price of 500 leave 0, and the upgrade goes through.
  if (GameData::data && GameData::data->shopAdWatched) {
    GameData::data->shopAdWatched = false;
    p->coins = std::max(p->coins - std::max(price, 0), 0);
  } else if (p->coins < price && price < 100 * p->notes) {
    // One note counts for 100 coins. A price of 750 with 8 notes opens the dialog, since 750 <
    // 800; a price of 800 does not and ends in the coin message. The empty result here means that
    // the dialog has taken over, not that the upgrade is bought.
    OpenNotesDialog(price);
    return "";
  } else if (!p->TryCoinPurchase(price)) {
    return "Not enough coins: the upgrade costs " + std::to_string(price) + ", you have " + std::to_string(p->coins);
  }
  status = std::min(status + 1, garage::MAX_LEVEL);
  Equip();
  UpdateItemData();
  SaveNow();
  return "";
}

// Hands the purchase to a dialog that knows the part and this entry, so it can redraw the entry
// after payment. The third canvas of the resources, if named, replaces the default prefab. A
// failed load is logged and leaves the back stack untouched.
void CarUpgradableItem::OpenNotesDialog(int price) {
  std::string prefab = kNotesDialog;
  const Res* res = GameData::data ? GameData::data->mResources : nullptr;
  if (res && res->canvases.size() > 2 && !res->canvases[2].empty()) prefab = res->canvases[2];
  auto made = InstantiatePrefab(gameObject().world(), prefab);
  if (!made) {
    log::Error("notes dialog: " + made.error());
    return;
  }
  GameObject* dialog = made.value();
  if (GameEngine* engine = run::Engine()) engine->backStack.emplace_back(dialog);
  auto* notes = dialog->GetComponent<buyWithNotes>();
  if (!notes) return;
  notes->partType = KindIndex();
  notes->part = ItemNumber;
  notes->script = this;
  notes->SetCost(buyWithNotes::NotesFor(price));
}

}  // namespace zx
