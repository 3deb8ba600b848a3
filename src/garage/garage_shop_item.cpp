/*
 * Runs the garage's small shop panels, from opening through purchase to closing, and keeps their
 * price labels and paint job buttons in step with the player data. Purchases check limits first,
 * then take payment, then change the player data and save. Paint jobs differ: pressing one puts it
 * on the car at once as a preview, and `skinWhenLaunched` in the engine holds the paint to go back
 * to. ShowShopItem must therefore record that value before a preview starts, and HideShopItem
 * restores it. The button scripts poll the player data in Update, so they need no call when
 * something is bought.
 */
#include "garage/garage_shop_item.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "content/textures/textures.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "garage/garage_common.h"
#include "garage/part_rules.h"
#include "platform/math/mathf.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// A car or skin number outside the lists counts as not owned, so callers can pass unchecked
// numbers.
bool SkinOwned(const PlayerDataManager& player, int car, int skin) {
  if (car < 0 || car >= static_cast<int>(player.skinsAvailable.size())) return false;
  const std::vector<bool>& owned = player.skinsAvailable[car];
  return skin >= 0 && skin < static_cast<int>(owned.size()) && owned[skin];
}

// "#rrggbb", as the paint jobs name their colours.
std::optional<Color> FromHex(const std::string& hex) {
  // Exactly six digits must follow the "#", so a short form such as "#fff" gives no colour.
  if (hex.size() != 7 || hex[0] != '#') return std::nullopt;
  char* end = nullptr;
  unsigned long rgb = std::strtoul(hex.c_str() + 1, &end, 16);
  // The parse stops at the first character that is not a hex digit: "#12g456" leaves `end` at the
  // "g" and is rejected rather than read as 0x12.
  if (*end != '\0') return std::nullopt;
  return Color::Hex(static_cast<uint32_t>(rgb));
}

// Walks depth first, adding a parent before its children; the root itself is not added.
void CollectBelow(GameObject& root, std::vector<GameObject*>& out) {
  for (Transform* child : root.transform().Children()) {
    out.push_back(&child->gameObject());
    CollectBelow(child->gameObject(), out);
  }
}

// Zero for an unknown car makes the range check in HandleSkinPressed turn down any skin number.
int SkinCount(const PlayerDataManager& player, int car) {
  if (car < 0 || car >= static_cast<int>(player.skinsAvailable.size())) return 0;
  return static_cast<int>(player.skinsAvailable[car].size());
}

}  // namespace

// HandleCarImprovementShop

void HandleCarImprovementShop::Describe(TypeBuilder<HandleCarImprovementShop>& t) {
  // "HideShopItem" and "CloseShopItem" are two message names for the same method, so a change to
  // HideShopItem affects senders of both.
  t.Field("shopItemType", &HandleCarImprovementShop::shopItemType)
      .Field("topic", &HandleCarImprovementShop::topic)
      .Field("selfPanel", &HandleCarImprovementShop::selfPanel)
      .Field("settingValSlider", &HandleCarImprovementShop::settingValSlider)
      .Field("paintButtons", &HandleCarImprovementShop::paintButtons)
      .Field("purchasePaintText", &HandleCarImprovementShop::purchasePaintText)
      .Field("GarageHandlerItem", &HandleCarImprovementShop::GarageHandlerItem)
      .Message("ShowShopItem", &HandleCarImprovementShop::ShowShopItem)
      .Message("HideShopItem", &HandleCarImprovementShop::HideShopItem)
      .Message("CloseShopItem", &HandleCarImprovementShop::HideShopItem)
      .Message("HandlePurchaseBtnPressed", &HandleCarImprovementShop::HandlePurchaseBtnPressed)
      .Message("HandleSellBtnPressed", &HandleCarImprovementShop::HandleSellBtnPressed)
      .Message("HandleSkinPressed", &HandleCarImprovementShop::HandleSkinPressed)
      .Message("HandleSkinPurchase", &HandleCarImprovementShop::HandleSkinPurchase)
      .Message("UpdateTiresIfNeeded", &HandleCarImprovementShop::UpdateTiresIfNeeded);
}

const char* HandleCarImprovementShop::Title(ShopItem item) {
  switch (item) {
    case ShopItem::ShopStrength: return "Purchase Strength";
    case ShopItem::ShopSuspension: return "Purchase Suspension";
    case ShopItem::ShopNitro: return "Purchase Nitro";
    case ShopItem::ShopTires: return "Purchase Tires";
    case ShopItem::ShopSkin: return "Paintjob";
    case ShopItem::ShopMagnet: return "Coin Magnet";
    case ShopItem::ShopEngine: return "Purchase Engine Power";
    case ShopItem::ShopExhaust: return "Purchase Exhaustpipe";
  }
  // Reached only by a value outside the cases above; the empty title keeps the result usable as a
  // string.
  return "";
}

// ShowShopItem sets the title again, because it can run before this does.
void HandleCarImprovementShop::Awake() {
  if (Text* title = topic.Get()) title->text = Title(shopItemType);
}

// The panel is asked to open before it has ever been active, so before its Awake.
GameObject* HandleCarImprovementShop::Self() { return selfPanel ? selfPanel.Get() : &gameObject(); }

void HandleCarImprovementShop::Update() { RefreshSlider(); }

// Nitro is stored as a fraction and goes to the slider as it is, while a magnet level is divided
// by its maximum: level 3 of 10 gives 0.3. The cast matters, as integer division would give 0 for
// each level below 10. Other items leave the slider alone.
void HandleCarImprovementShop::RefreshSlider() {
  Slider* slider = settingValSlider.Get();
  const PlayerDataManager* player = run::Player();
  if (!slider || !player) return;
  if (shopItemType == ShopItem::ShopNitro) slider->SetValue(player->nitroLevel);
  if (shopItemType == ShopItem::ShopMagnet) {
    slider->SetValue(mathf::Clamp01(static_cast<float>(player->selectedMagnet) / kMaxMagnet));
  }
}

void HandleCarImprovementShop::SetCostText(const std::string& cost) {
  if (Text* text = purchasePaintText.Get()) text->text = "Cost: " + cost;
}

bool HandleCarImprovementShop::Open() const {
  const GameObject* panel = selfPanel ? selfPanel.Get() : &gameObject();
  return panel && panel->ActiveSelf();
}

void HandleCarImprovementShop::ShowShopItem() {
  PlayerDataManager* player = run::Player();
  GameEngine* engine = run::Engine();
  if (!player || !engine) return;
  int car = player->selectedCar;
  if (!garage::CarOwned(*player, car)) {
    garage::Refuse(gameObject().world(), "Unlock this car first.");
    return;
  }
  // Unlike a car not owned, this case ends without a message, and before anything is shown or
  // recorded.
  if (shopItemType == ShopItem::ShopSkin && car == garage::kCarWithoutPaint) return;
  for (const Ref<GameObject>& button : paintButtons) garage::Show(button.Get(), true);
  // Has to be taken before the player can press a paint job, since a press overwrites the car's
  // skin value.
  engine->skinWhenLaunched = player->GetSkinValue();
  SetCostText("-");
  if (Text* title = topic.Get()) title->text = Title(shopItemType);
  garage::Show(Self(), true);
  SlideIn();
  RefreshSlider();
  garage::PushBack(Self());
}

void HandleCarImprovementShop::SlideIn() {
  GameObject* panel = Self();
  // The resting place is read once, on the first opening. Reading it each time would pick up a
  // half-finished slide if the panel were reopened early, and the panel would then settle in the
  // wrong place.
  if (!restKnown_) {
    rest_ = panel->transform().localPosition;
    restKnown_ = true;
  }
  // With a resting x of 100 the slide starts at -220 and eases back to 100.
  panel->transform().localPosition = rest_ + Vector3{kSlideFrom, 0, 0};
  Tween::MoveTo(panel, TweenArgs{}.Position(rest_).IsLocal().Time(kSlideSeconds).Ease(EaseType::EaseOutCubic));
}

void HandleCarImprovementShop::HideShopItem() {
  // Only an open panel has a paint job to give back: the menu tabs close it blind.
  if (!Open()) return;
  PlayerDataManager* player = run::Player();
  GameEngine* engine = run::Engine();
  // This comes before the save below, so that a paint job only tried on is not stored as the car's
  // paint. If one was bought or an owned one chosen, `skinWhenLaunched` already names it and it
  // stays.
  if (shopItemType == ShopItem::ShopSkin && player && engine) player->SetSkin(player->selectedCar, engine->skinWhenLaunched);
  garage::Show(Self(), false);
  garage::PlaySound(garage::kTapSound);
  garage::Save();
}

// Only the magnet and nitro are sold through this button; for other item types it does nothing.
// Paint jobs go through HandleSkinPurchase.
void HandleCarImprovementShop::HandlePurchaseBtnPressed() {
  PlayerDataManager* player = run::Player();
  if (!player) return;
  if (shopItemType == ShopItem::ShopMagnet) BuyMagnet(*player);
  if (shopItemType == ShopItem::ShopNitro) BuyNitro(*player);
}

// At the top level this returns without a message and without charging. The level rises only after
// payment succeeds, and the slider follows on the next Update.
void HandleCarImprovementShop::BuyMagnet(PlayerDataManager& player) {
  if (player.selectedMagnet >= kMaxMagnet) return;
  int32_t price = garage::CoinPrice(ShopItem::ShopMagnet);
  if (!player.TryCoinPurchase(price)) {
    garage::Refuse(gameObject().world(), "Not enough coins: the magnet costs " + std::to_string(price) + ".");
    return;
  }
  garage::PlaySound(garage::kPurchaseSound);
  ++player.selectedMagnet;
  garage::Save();
}

// One purchase adds a tenth of a tank, and a refused payment leaves the level as it was.
void HandleCarImprovementShop::BuyNitro(PlayerDataManager& player) {
  if (player.nitroLevel >= 1) {
    garage::Refuse(gameObject().world(), "The nitro tank is full.");
    return;
  }
  int32_t price = garage::CoinPrice(ShopItem::ShopNitro);
  if (!player.TryCoinPurchase(price)) {
    garage::Refuse(gameObject().world(), "Not enough coins: nitro costs " + std::to_string(price) + ".");
    return;
  }
  garage::PlaySound(garage::kPurchaseSound);
  player.nitroLevel += kNitroStep;
  garage::Save();
  RefreshSlider();
}

void HandleCarImprovementShop::HandleSellBtnPressed() {
  PlayerDataManager* player = run::Player();
  // The level must be strictly above one step: 0.3 can go down to 0.2, but 0.1 is not sold, which
  // keeps the level above zero.
  if (!player || shopItemType != ShopItem::ShopNitro || !(player->nitroLevel > kNitroStep)) return;
  player->coins += GameData::data ? GameData::data->GetSellCostCoins(ShopItem::ShopNitro) : 0;
  player->nitroLevel -= kNitroStep;
  garage::PlaySound(garage::kTapSound);
  garage::Save();
  RefreshSlider();
}

void HandleCarImprovementShop::HandleSkinPressed(int SkinNumber) {
  PlayerDataManager* player = run::Player();
  GameEngine* engine = run::Engine();
  if (!player || !engine) return;
  int car = player->selectedCar;
  // An invalid number is dropped before the sound and before the car's skin changes.
  if (SkinNumber < 0 || SkinNumber >= SkinCount(*player, car)) return;
  garage::PlaySound(garage::kTapSound);
  // The paint goes on whether or not it is owned; this is the preview.
  player->SetSkin(car, SkinNumber);
  bool owned = SkinOwned(*player, car, SkinNumber);
  SetCostText(owned ? "-" : std::to_string(player->GetSkinCostNotes(SkinNumber)));
  // An unowned paint job stops here, unsaved and not recorded, so closing the panel takes it off
  // again. An owned one becomes the paint that closing returns to.
  if (!owned) return;
  engine->skinWhenLaunched = SkinNumber;
  garage::Save();
}

void HandleCarImprovementShop::HandleSkinPurchase() {
  PlayerDataManager* player = run::Player();
  GameEngine* engine = run::Engine();
  if (!player || !engine) return;
  int car = player->selectedCar;
  // What is bought is the paint now on the car, which HandleSkinPressed put there; no number is
  // passed in. One already owned ends below without a second charge.
  int skin = player->GetSkinValue();
  if (skin >= SkinCount(*player, car) || SkinOwned(*player, car, skin)) return;
  int32_t price = player->GetSkinCostNotes(skin);
  if (!player->TryNotesPurchase(price)) {
    garage::Refuse(gameObject().world(), "Not enough notes: this paint job costs " + std::to_string(price) + ".");
    return;
  }
  garage::PlaySound(garage::kPurchaseSound);
  // Without this, closing the panel would put the former paint back over the one just paid for.
  engine->skinWhenLaunched = skin;
  player->skinsAvailable[car][skin] = true;
  SetCostText("-");
  garage::Save();
}

void HandleCarImprovementShop::UpdateTiresIfNeeded() {
  if (shopItemType == ShopItem::ShopTires) garage::UpdateCarTires(gameObject().world());
}

// PurchaseCarImprovementButton

void PurchaseCarImprovementButton::Describe(TypeBuilder<PurchaseCarImprovementButton>& t) {
  t.Field("shopItemType", &PurchaseCarImprovementButton::shopItemType).Field("sell", &PurchaseCarImprovementButton::sell);
}

void PurchaseCarImprovementButton::Update() {
  Text* text = GetComponent<Text>();
  if (!text || !GameData::data) return;
  const PlayerDataManager* player = run::Player();
  // A magnet at its top level has no next price.
  if (!sell && shopItemType == ShopItem::ShopMagnet && player && player->selectedMagnet >= HandleCarImprovementShop::kMaxMagnet) {
    text->text = "-";
    return;
  }
  // A selling price carries a plus sign, such as "+15", and a buying price is the bare number.
  text->text = sell ? "+" + std::to_string(GameData::data->GetSellCostCoins(shopItemType))
                    : std::to_string(GameData::data->GetImprovementCostCoins(shopItemType));
}

// PurchasePaintjob

void PurchasePaintjob::Describe(TypeBuilder<PurchasePaintjob>& t) {
  t.Field("paintjobNumber", &PurchasePaintjob::paintjobNumber);
}

void PurchasePaintjob::Update() {
  const PlayerDataManager* player = run::Player();
  Text* text = GetComponent<Text>();
  // The text is rewritten only when the selected car changes. `shownForCar_` starts at -1, so the
  // first car selected also counts as a change, and with no Text the car is not marked as shown
  // and the next Update tries again.
  if (!player || !text || player->selectedCar == shownForCar_) return;
  shownForCar_ = player->selectedCar;
  text->text = std::to_string(player->GetSkinCostNotes(paintjobNumber));
}

// PaintjobScript

void PaintjobScript::Describe(TypeBuilder<PaintjobScript>& t) {
  t.Field("belongsToCarNumber", &PaintjobScript::belongsToCarNumber).Field("button", &PaintjobScript::button);
}

void PaintjobScript::Start() {
  if (!button && transform().ChildCount() > 0) button = &transform().Child(0)->gameObject();
  // Must come before the colour lookup, which needs the paint job number found here. Without a
  // price label below the button the number stays 0.
  FindParts();
  // The swatch wears the paint job's own colour.
  GameObject* shown = button.Get();
  Image* swatch = shown ? shown->GetComponent<Image>() : nullptr;
  const content::PaintPreset* paint = content::FindCarSkin(belongsToCarNumber, paintjob_);
  // A missing image, an unknown paint job or a malformed colour leaves the swatch as it was.
  if (std::optional<Color> colour = paint ? FromHex(paint->base) : std::nullopt; swatch && colour) swatch->color = *colour;
}

// Searches once, and only when there is a button; `found_` stays false without one. If several
// objects match, the last one found is kept.
void PaintjobScript::FindParts() {
  if (found_ || !button) return;
  found_ = true;
  std::vector<GameObject*> parts;
  CollectBelow(*button, parts);
  for (GameObject* part : parts) {
    if (auto* price = part->GetComponent<PurchasePaintjob>()) {
      price_ = part;
      // The number is taken from the price label, so the button and the price it shows refer to
      // the same paint job.
      paintjob_ = price->paintjobNumber;
    }
    if (auto* image = part->GetComponent<Image>(); image && image->sprite == "note") note_ = part;
    if (part->name == "SelectedImage") selectedImage_ = part;
  }
}

void PaintjobScript::Update() {
  const PlayerDataManager* player = run::Player();
  if (!player) return;
  bool onShow = player->selectedCar == belongsToCarNumber;
  // The button is switched rather than this object, so by default a child is hidden and this
  // script stays active to show it again when its car is selected.
  garage::Show(button.Get(), onShow);
  if (!onShow) return;
  bool owned = SkinOwned(*player, belongsToCarNumber, paintjob_);
  garage::Show(price_.Get(), !owned);
  garage::Show(note_.Get(), !owned);
  // GetSkinValue takes no car number, which is fine here because the check above has established
  // that the selected car is this one. A preview counts too, so the mark moves as soon as a paint
  // job is pressed.
  garage::Show(selectedImage_.Get(), player->GetSkinValue() == paintjob_);
}

}  // namespace zx
