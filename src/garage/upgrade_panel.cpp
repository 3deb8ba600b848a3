/*
 * Drives the upgrade screen around the list entries: the list panel, the details panel and the
 * dialog that pays for an upgrade with notes. An entry opens the details through the list panel;
 * the details panel keeps it as PanelItem, passes Buy on to it and redraws afterwards. The notes
 * dialog writes to the player data itself, then redraws the entry and the details and destroys
 * itself. Exhaust texts also depend on the selected engine, since an exhaust is rated by the gap
 * between its value and the engine's power.
 */
#include "garage/upgrade_panel.h"

#include <algorithm>
#include <cmath>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/manager_links.h"
#include "garage/garage_shop_rules.h"
#include "garage/part_rules.h"
#include "garage/upgrade_item.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/notice.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

const char* const NL = "\n";

void PushBack(GameObject* panel) {
  GameEngine* engine = run::Engine();
  if (engine && panel) engine->backStack.emplace_back(panel);
}

void SaveNow() {
  if (const PlayerLink* link = PlayerLink::ForHub()) link->Save();
}

std::string Num(float value) { return garage::OneDecimal(value); }
// Adds the plus alone, as a negative number brings its own minus. Zero counts as positive and
// reads "+".
std::string Sign(float value) { return value >= 0 ? "+" : ""; }

}  // namespace

void CarUpgradePanel::Describe(TypeBuilder<CarUpgradePanel>& t) {
  t.Field("disableableItems", &CarUpgradePanel::disableableItems)
      .Field("detailsPanel", &CarUpgradePanel::detailsPanel)
      .Message("AddToBackStack", &CarUpgradePanel::AddToBackStack)
      .Message("updateAllItems", &CarUpgradePanel::updateAllItems);
}

// The list holds the highlight objects, not the entries, so the entry is looked up on the
// highlight's parent. A number outside the list, an empty reference or a parent without the
// component gives null, which callers have to check.
CarUpgradableItem* CarUpgradePanel::Entry(int number) const {
  if (number < 0 || number >= static_cast<int>(disableableItems.size())) return nullptr;
  GameObject* highlight = disableableItems[static_cast<size_t>(number)].Get();
  Transform* parent = highlight ? highlight->transform().Parent() : nullptr;
  return parent ? parent->gameObject().GetComponent<CarUpgradableItem>() : nullptr;
}

void CarUpgradePanel::updateAllItems() {
  // The bound may exceed the list, because Entry answers null past its end.
  for (int i = 0; i < KItemListSize; ++i) {
    if (CarUpgradableItem* item = Entry(i)) item->UpdateItemData();
  }
}

void CarUpgradePanel::OpenDetailsPanel(CarUpgradableItem* item) {
  if (CarUpgradeDetailsPanel* details = detailsPanel.Get()) details->OpenDetailsPanel(item);
}

// Compares entries but hides highlights. An item that is not in the list would leave no highlight
// on.
void CarUpgradePanel::DisableOtherItemsThan(CarUpgradableItem* item) {
  for (int i = 0; i < static_cast<int>(disableableItems.size()); ++i) {
    if (Entry(i) != item) garage::Show(disableableItems[static_cast<size_t>(i)].Get(), false);
  }
}

void CarUpgradePanel::AddToBackStack() {
  if (const SoundLink* s = SoundLink::ForHub()) s->PlaySound(0);
  PushBack(&gameObject());
}

void CarUpgradeDetailsPanel::Describe(TypeBuilder<CarUpgradeDetailsPanel>& t) {
  t.Field("purchasePartHint", &CarUpgradeDetailsPanel::purchasePartHint)
      .Field("Items", &CarUpgradeDetailsPanel::Items)
      .Field("itemImage", &CarUpgradeDetailsPanel::itemImage)
      .Field("slider", &CarUpgradeDetailsPanel::slider)
      .Field("desc", &CarUpgradeDetailsPanel::desc)
      .Field("buyBtn", &CarUpgradeDetailsPanel::buyBtn)
      .Field("prizeTxt", &CarUpgradeDetailsPanel::prizeTxt)
      .Field("watchAdAndBuyButton", &CarUpgradeDetailsPanel::watchAdAndBuyButton)
      .Field("noAdAvailable", &CarUpgradeDetailsPanel::noAdAvailable)
      .Field("cashImgObj", &CarUpgradeDetailsPanel::cashImgObj)
      .Field("sliderMinTextObj", &CarUpgradeDetailsPanel::sliderMinTextObj)
      .Field("sliderMaxTextObj", &CarUpgradeDetailsPanel::sliderMaxTextObj)
      .Field("messageText", &CarUpgradeDetailsPanel::messageText)
      .Field("origMin", &CarUpgradeDetailsPanel::origMin)
      .Field("origMax", &CarUpgradeDetailsPanel::origMax)
      .Field("newMin", &CarUpgradeDetailsPanel::newMin)
      .Field("newMax", &CarUpgradeDetailsPanel::newMax)
      .Field("CarEnginePowerMin", &CarUpgradeDetailsPanel::CarEnginePowerMin)
      .Field("CarEngineStep", &CarUpgradeDetailsPanel::CarEngineStep)
      .Field("plusMinusHPEffects", &CarUpgradeDetailsPanel::plusMinusHPEffects)
      .Field("effectRange", &CarUpgradeDetailsPanel::effectRange)
      .Message("Buy", &CarUpgradeDetailsPanel::Buy)
      .Message("Close", &CarUpgradeDetailsPanel::Close);
}

// The item is stored first, because Buy works on PanelItem. The old message is cleared and the
// texts are filled before the panel is shown, so nothing of the previous part appears.
void CarUpgradeDetailsPanel::OpenDetailsPanel(CarUpgradableItem* item) {
  if (!item) return;
  PanelItem = item;
  Say("");
  UpdatePanelItems(item);
  garage::Show(buyBtn.Get(), !item->FullyBought());
  garage::Show(&gameObject(), true);
  PushBack(&gameObject());
}

// Redraws whether or not the purchase went through. If the notes dialog was opened instead, the
// panel shows the old level until the dialog calls UpdatePanelItems.
void CarUpgradeDetailsPanel::Buy() {
  CarUpgradableItem* item = PanelItem.Get();
  if (!item) return;
  Say(item->HandleItemBuyRequest());
  UpdatePanelItems(item);
}

void CarUpgradeDetailsPanel::Close() {
  if (const SoundLink* s = SoundLink::ForHub()) s->PlaySound(0);
  garage::Show(&gameObject(), false);
}

// An empty reason hides the message line. Without such a line the reason goes out as a notice, and
// an empty one raises none.
void CarUpgradeDetailsPanel::Say(const std::string& why) {
  if (Text* line = messageText.Get()) {
    line->text = why;
    garage::Show(&line->gameObject(), !why.empty());
    return;
  }
  if (!why.empty()) Notice::Show(gameObject().world(), why);
}

// The selected engine's power, built like the entry's Value but from this panel's own tables: a
// minimum of 370, a step of 6 and level 4 give 370 + 24 = 394. An engine not yet bought counts as
// level 0, and an engine number outside the table is moved to its nearest end.
int CarUpgradeDetailsPanel::EnginePower() const {
  PlayerDataManager* p = run::Player();
  if (!p || CarEnginePowerMin.empty() || CarEngineStep.empty()) return 0;
  size_t e = static_cast<size_t>(std::clamp(p->selectedEngine, 0, static_cast<int>(CarEnginePowerMin.size()) - 1));
  int level = std::max(p->UpgradeStatus(garage::kEngine, static_cast<int>(e)), 0);
  float step = CarEngineStep[std::min(e, CarEngineStep.size() - 1)];
  return static_cast<int>(CarEnginePowerMin[e]) + static_cast<int>(step * static_cast<float>(level));
}

// Turns the gap between exhaust and engine into horsepower, in proportion up to the range and flat
// beyond it. With a range of 100 and at most 20 Hp, a gap of 50 gives +10 and a gap of -150 gives
// -20. Empty tables, a zero range or no player give 0.
float CarUpgradeDetailsPanel::Effect(float difference) const {
  PlayerDataManager* p = run::Player();
  if (!p || effectRange.empty() || plusMinusHPEffects.empty()) return 0;
  size_t e = static_cast<size_t>(std::clamp(p->selectedEngine, 0, static_cast<int>(effectRange.size()) - 1));
  float range = effectRange[e];
  float most = static_cast<float>(plusMinusHPEffects[std::min(e, plusMinusHPEffects.size() - 1)]);
  return range == 0 ? 0 : std::clamp(difference / range, -1.0f, 1.0f) * most;
}

// Writes the exhaust's lines by where its present gap d and its gap at full level dmax fall
// against the range R. Outside the range the effect is at its limit P, so P is printed directly;
// inside it Effect supplies the number.
std::string CarUpgradeDetailsPanel::ExhaustLines(const CarUpgradableItem& item) const {
  PlayerDataManager* p = run::Player();
  size_t e = static_cast<size_t>(std::clamp(p ? p->selectedEngine : 0, 0, static_cast<int>(effectRange.size()) - 1));
  float R = effectRange.empty() ? 1 : effectRange[e];
  std::string P = std::to_string(plusMinusHPEffects.empty() ? 0 : plusMinusHPEffects[std::min(e, plusMinusHPEffects.size() - 1)]);
  float E = static_cast<float>(EnginePower());
  float v = static_cast<float>(item.Value()), m = static_cast<float>(item.MaxValue());
  float s = item.FullyBought() ? 0 : static_cast<float>(item.Step());
  float d = v - E, dmax = m - E;
  // The difference of two effects, so the part of a step that lies outside the range adds nothing.
  // With a range of 100 and 20 Hp at most, a step of 5 from -30 gives -5 - (-6) = 1.0, but from
  // -102 only -19.4 - (-20) = 0.6.
  std::string gain = Num(Effect(d + s) - Effect(d));
  const std::string current = "Current Effect on engine: ", maximum = "Maximum Effect on engine: ";
  if (item.FullyBought()) return current + Sign(Effect(d)) + Num(Effect(d)) + "Hp" + NL + "Exhaust Is Tuned To The Max!" + NL;
  if (std::abs(d) >= R) {
    // At or above the upper limit a higher value adds nothing more, so a stronger engine is the
    // way to gain.
    if (d >= 0) {
      return current + "+" + P + "Hp" + NL + maximum + "+" + P + "Hp" + NL + "Upgrade Gives: 0Hp" + NL +
             "HINT: Upgrade your engine first to get more horsepower!" + NL;
    }
    // Even at full level the exhaust stays below the lower limit, so both lines show the full
    // loss.
    if (std::abs(dmax) > R && dmax < 0) {
      return current + "-" + P + " Hp" + NL + maximum + "-" + P + " Hp" + NL + "Upgrade Gives: 0Hp" + NL +
             "HINT: Your engine is too strong for this exhaust pipe, upgrading don't give you any additional value!" + NL;
    }
    // The levels lead from below the range to above it, so the maximum is the full bonus.
    if (std::abs(dmax) > R) {
      return current + "-" + P + " Hp" + NL + maximum + "+" + P + " Hp" + NL + "Upgrade Gives: " + gain + "Hp" + NL;
    }
    // Full level ends inside the range, so the maximum is a share that may have either sign: with
    // a range of 100 and 20 Hp at most, dmax = -20 gives -4.0.
    return current + "-" + P + " Hp" + NL + maximum + Sign(Effect(dmax)) + Num(Effect(dmax)) + "Hp" + NL +
           "Upgrade Gives: " + gain + "Hp" + NL;
  }
  if (d >= 0) {
    std::string lines = current + "+" + Num(Effect(d)) + " Hp" + NL;
    lines += std::abs(dmax) >= R ? maximum + "+" + P + " Hp" + NL : maximum + Num(Effect(dmax)) + " Hp" + NL;
    return lines + "Upgrade Gives: " + gain + NL;
  }
  std::string lines = current + Num(Effect(d)) + " Hp" + NL;
  // Here d lies above -R and the maximum value is normally no lower than the present one, so a
  // dmax outside the range is taken as the upper end and gets a plus.
  lines += std::abs(dmax) >= R ? maximum + "+" + P + " Hp" + NL : maximum + Sign(Effect(dmax)) + Num(Effect(dmax)) + " Hp" + NL;
  return lines + "Upgrade Gives: " + gain + "Hp" + NL;
}

// Puts the text together from up to two pieces. An unbought part shows its values, with the hint
// added while it is locked; a bought one ends with either the tuned line or the gain of the next
// level.
std::string CarUpgradeDetailsPanel::Description(const CarUpgradableItem& item) const {
  std::string v = std::to_string(item.Value()), m = std::to_string(item.MaxValue());
  std::string s = std::to_string(item.FullyBought() ? 0 : item.Step());
  // Part numbers start at 0, so part 3 is announced with 4.
  std::string hint = purchasePartHint + std::to_string(item.ItemNumber + 1) + "!";
  bool locked = item.Status() == CarUpgradableItem::KItemLocked;
  bool bought = item.Bought(), fully = item.FullyBought();
  struct Words {
    std::string first, tuned, gives;
  };
  Words words;
  switch (item.ItemType) {
    case CarItemType::EEngine:
      words = {"Current Engine Power: " + v + " Hp" + NL + "Maximum Engine Power: " + m + " Hp" + NL,
               std::string("Engine Is Tuned To The Max!") + NL, "Upgrade Gives: +" + s + " Hp" + NL};
      break;
    case CarItemType::ETires:
      words = {"Current Friction: " + v + " f" + NL + "Maximum Friction: " + m + " f" + NL,
               std::string("Tires Are Tuned To The Max!") + NL, "Upgrade Gives: +" + s + " f" + NL};
      break;
    case CarItemType::ESuspension:
      words = {"Current Suspension Hardness: " + v + NL + "Maximum Suspension Hardness: " + m + NL,
               std::string("Suspension Is Tuned To The Max!") + NL, "Upgrade Gives: +" + s + "Hp" + NL};
      // Returns before the hint is added, so a locked suspension reads the same as an unlocked
      // one.
      if (!bought) return words.first;
      break;
    case CarItemType::EExhaus:
      // An unbought exhaust shows no effect lines, just the hint or nothing.
      if (!bought) return locked ? hint : "";
      return ExhaustLines(item);
    default:
      return "";
  }
  if (!bought) return locked ? words.first + hint : words.first;
  return words.first + (fully ? words.tuned : words.gives);
}

std::string CarUpgradeDetailsPanel::GiveExhaustCurrentValue(const CarUpgradableItem& item) const {
  return GiveExhaustCurrentValue(item.Value(), item.Bought(), item.FullyBought());
}

// Takes plain values, so it works without an entry. The gap is measured against the engine
// selected at the time of the call, so the text goes stale when the engine changes.
std::string CarUpgradeDetailsPanel::GiveExhaustCurrentValue(int value, bool bought, bool fully) const {
  if (!bought) return "";
  float d = static_cast<float>(value) - static_cast<float>(EnginePower());
  float eff = Effect(d);
  if (fully) return Sign(eff) + Num(eff) + " Hp";
  PlayerDataManager* p = run::Player();
  size_t e = static_cast<size_t>(std::clamp(p ? p->selectedEngine : 0, 0, static_cast<int>(effectRange.size()) - 1));
  float R = effectRange.empty() ? 1 : effectRange[e];
  if (std::abs(d) >= R) {
    int P = plusMinusHPEffects.empty() ? 0 : plusMinusHPEffects[std::min(e, plusMinusHPEffects.size() - 1)];
    // The limit is a whole number; ".0" is appended to match the one decimal of the other results,
    // as in "+20.0 Hp".
    return std::string(d < 0 ? "-" : "+") + std::to_string(P) + ".0 Hp";
  }
  return Sign(eff) + Num(eff) + " Hp";
}

// Fills the panel for opening, after Buy and after payment in the notes dialog. It reads
// everything afresh from the item, so it has to run after the player data has changed.
void CarUpgradeDetailsPanel::UpdatePanelItems(CarUpgradableItem* item) {
  if (!item) return;
  bool bought = item->Bought(), fully = item->FullyBought();
  if (Image* cash = cashImgObj.Get()) cash->sprite = bought ? item->coinImgObj : item->billImgObj;
  if (Image* image = itemImage.Get(); image && !item->imgObj.empty()) image->sprite = item->imgObj;
  if (Slider* s = slider.Get()) s->SetValue(item->SliderFraction(item->Level()));
  // Notes for an unbought part, coins for an upgrade, and 0 for a bought suspension, whose
  // upgrades are free.
  int price = !bought ? item->NotesPrice() : item->ItemType == CarItemType::ESuspension ? 0 : item->CoinPrice();
  if (Text* d = desc.Get()) d->text = Description(*item);
  if (Text* t = prizeTxt.Get()) t->text = std::to_string(price);
  GameObject* button = buyBtn.Get();
  Transform* holder = button ? button->transform().Parent() : nullptr;
  auto* holderRect = holder ? holder->gameObject().GetComponent<RectTransform>() : nullptr;
  // This method hides the two ad objects for an unbought or full part but does not show them again
  // for others.
  if (!bought || fully) {
    garage::Show(watchAdAndBuyButton.Get(), false);
    garage::Show(noAdAvailable.Get(), false);
  }
  if (holderRect) {
    // The button's parent is placed by its anchors: one pair for a bought part, the other for a
    // first purchase.
    holderRect->anchorMin = bought ? origMin : newMin;
    holderRect->anchorMax = bought ? origMax : newMax;
  }
  // The left text holds the present value, not the table's minimum.
  if (Text* t = sliderMinTextObj.Get()) t->text = std::to_string(item->Value());
  if (Text* t = sliderMaxTextObj.Get()) t->text = std::to_string(item->MaxValue());
  garage::Show(button, !fully);
}

// Converts coins to notes at 100 to 1, with at least one note. Under the default rounding mode
// halves go to the even number: 250 gives 2, 350 gives 4, and 40 gives 0, which is raised to 1.
// The dialog opens for a price below 100 times the notes, so the rounded cost does not exceed
// them.
int buyWithNotes::NotesFor(int price) {
  int notes = static_cast<int>(std::nearbyint(static_cast<float>(price) / 100.0f));
  return notes < 2 ? std::max(notes, 1) : notes;
}

void buyWithNotes::Describe(TypeBuilder<buyWithNotes>& t) {
  t.Field("partType", &buyWithNotes::partType)
      .Field("part", &buyWithNotes::part)
      .Field("cost", &buyWithNotes::cost)
      .Field("priceText", &buyWithNotes::priceText)
      .Field("messageText", &buyWithNotes::messageText)
      .Message("Buy", &buyWithNotes::Buy)
      .Message("Suicide", &buyWithNotes::Suicide);
}

// Sets the amount and its label together; writing cost alone would charge something other than
// what is shown.
void buyWithNotes::SetCost(int notes) {
  cost = notes;
  if (Text* t = priceText.Get()) t->text = std::to_string(cost);
}

// Takes the notes first and changes the player data after that. If the payment fails, the data
// stays as it was and the dialog stays open with the message.
void buyWithNotes::Buy() {
  PlayerDataManager* p = run::Player();
  if (!p) return;
  // The dialog opens only while the notes reach; should they not, nothing is raised.
  if (!p->TryNotesPurchase(cost)) {
    if (Text* t = messageText.Get()) {
      t->text = "Not enough notes: you have " + std::to_string(p->notes) + ", this costs " + std::to_string(cost);
      garage::Show(&t->gameObject(), true);
    }
    return;
  }
  CarUpgradableItem* item = script.Get();
  // Here 3 stands for the magnet counter and not for the suspension that KindIndex numbers 3. A
  // suspension does not come this way, as its upgrade returns before any coin price is asked.
  if (partType == 3) {
    ++p->selectedMagnet;
  } else if (partType >= 0 && partType < 3) {
    int& status = garage::StatusOf(*p, partType, part);
    // Written through the reference into the player data and held at the highest level.
    status = std::min(status + 1, garage::MAX_LEVEL);
    garage::SetEquippedPart(*p, partType, part);
  }
  SaveNow();
  // The item is checked because the entry may be gone by now. It is redrawn after the data has
  // changed, and so are the details, which can still be open beneath the dialog.
  if (item && partType != 3) {
    item->UpdateItemData();
    if (CarUpgradePanel* panel = item->UpgradePanel.Get()) {
      if (CarUpgradeDetailsPanel* details = panel->detailsPanel.Get()) details->UpdatePanelItems(item);
    }
  }
  Suicide();
}

void buyWithNotes::Suicide() { gameObject().world().Destroy(&gameObject()); }

}  // namespace zx
